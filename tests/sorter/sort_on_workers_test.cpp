// A large input file is sorted on worker threads, a stretch at a time. Whatever the mail
// holds, the sort files, the count, the fault, the notes and the screen (colours and
// cursor too) must be what one thread makes of it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "sort_run.h"
#include "sorter/sort_jobs.h"
#include "test_support.h"

namespace druv {
namespace {

using testing::Fixture;
using testing::ReadFileBytes;
using testing::RunSort;
using testing::RunSortFiles;
using testing::SampleBytes;
using testing::SortRun;

std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// Recipes of every kind and both Meal-Master forms among mail and quoted lines.
std::vector<std::string> MailLines() {
  std::vector<std::string> lines = LinesOf(SampleBytes("MAIL.TXT"));
  const std::vector<std::string> more = LinesOf(ReadFileBytes(Fixture("sorter/mixed_mail.txt")));
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// About `size` bytes of `lines` over and over, roughened: lines dropped (a recipe's end
// among them), doubled or put elsewhere, empty lines, lines that the reader has to rebuild
// (a NUL, a lone LF or CR, CR NUL LF), lines longer than a worker's buffer, and `ends` as
// the line end of all the others; with `faults`, a shifted CompuChef start now and then,
// which no recipe can be collected from.
std::string RoughMail(size_t size, unsigned seed, std::string_view ends = "\r\n",
                      bool faults = false, size_t long_line = 1000) {
  const std::vector<std::string> lines = MailLines();
  std::mt19937 random(seed);
  const auto chance = [&](int per_thousand) {
    return static_cast<int>(random() % 1000) < per_thousand;
  };
  std::string mail;
  while (mail.size() < size) {
    for (const std::string& line : lines) {
      if (chance(15)) continue;
      if (chance(15)) mail += lines[random() % lines.size()] + std::string(ends);
      if (chance(30)) mail += ends;
      if (chance(3))
        mail += line + std::string(1, "\0\n\r"[random() % 3]) + "x" + std::string(ends);
      if (chance(2)) mail += line + "\r" + std::string(1, '\0') + "\n";
      if (chance(1)) mail += std::string(long_line + random() % long_line, 'w') + std::string(ends);
      if (faults && chance(2)) mail += "     *********" + std::string(ends);
      mail += line + std::string(ends);
    }
  }
  return mail;
}

void ExpectSameScreen(const Screen& alone, const Screen& on_workers) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      ASSERT_TRUE(alone.At(row, col) == on_workers.At(row, col)) << "row " << row << " col " << col;
    }
  }
  EXPECT_TRUE(alone.cursor() == on_workers.cursor());
  EXPECT_EQ(alone.fg(), on_workers.fg());
  EXPECT_EQ(alone.bg(), on_workers.bg());
}

void ExpectSameRun(const SortRun& alone, const SortRun& on_workers) {
  ASSERT_EQ(alone.fault.has_value(), on_workers.fault.has_value());
  if (alone.fault) {
    EXPECT_EQ(alone.fault->screen, on_workers.fault->screen);
    EXPECT_EQ(alone.fault->line, on_workers.fault->line);
    EXPECT_EQ(alone.fault->file, on_workers.fault->file);
  }
  EXPECT_EQ(alone.lines, on_workers.lines);
  for (int i = 0; i < kSortFileCount; ++i) {
    EXPECT_TRUE(alone.files[i] == on_workers.files[i]) << kSortFileNames[i];
  }
  EXPECT_EQ(alone.notes.cut_off.size(), on_workers.notes.cut_off.size());
  EXPECT_EQ(alone.notes.end_marks.size(), on_workers.notes.end_marks.size());
  EXPECT_EQ(alone.notes.set_aside, on_workers.notes.set_aside);
  EXPECT_TRUE(alone.rejects == on_workers.rejects);
  ExpectSameScreen(alone.screen, on_workers.screen);
}

// Sorts as RunSort does, by one thread and then on the workers with `stretches`.
template <class Sort>
void ExpectWorkersSortAsOneThread(const SortStretches& stretches, Sort&& sort) {
  SortJobs::Use({.on_workers = false});
  const SortRun alone = sort();
  SortJobs::Use(stretches);
  const SortRun on_workers = sort();
  SortJobs::Use({});
  ExpectSameRun(alone, on_workers);
}

// Stretches as a run cuts them, on a file large enough for them, and tiny ones read
// through a tiny buffer: there many a start line falls where one worker's reader refills
// and another's does not, so stretches fail to meet and are sorted again from where the
// last good one stopped.
const struct {
  const char* what;
  SortStretches stretches;
  size_t size;  // of the mail
} kCuts[] = {
    {"as a run cuts them", {}, 3 << 20},
    {"tiny", {.bytes = 700, .least_file_bytes = 0, .read_buffer = 613}, 120 << 10},
    {"one byte, held little", {.bytes = 1, .least_file_bytes = 0, .most_held = 2000}, 60 << 10},
};

TEST(SortOnWorkers, SortsWhatOneThreadSortsOfAnyMail) {
  for (const auto& cut : kCuts) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::string(cut.what) + " seed " + std::to_string(seed));
      const std::string mail = RoughMail(cut.size, seed);
      ExpectWorkersSortAsOneThread(cut.stretches, [&] { return RunSort(mail); });
      if (seed != 1) continue;
      // Without empty lines stretches hardly ever meet at a start: each stops after a
      // recipe, once it holds enough, and the next begins right there.
      std::string packed;
      for (size_t at = 0; at < mail.size(); ++at) {
        if (mail.compare(at, 4, "\r\n\r\n") == 0) {
          ++at;  // past the CR LF of the line before the empty one
          continue;
        }
        packed += mail[at];
      }
      ExpectWorkersSortAsOneThread(cut.stretches, [&] { return RunSort(packed); });
    }
  }
}

TEST(SortOnWorkers, TodaysArchiveFormsAndCaseSettings) {
  const CaseSettings settings{.setting1 = 2, .setting2 = 1, .setting3 = 0};
  for (const auto& cut : kCuts) {
    SCOPED_TRACE(cut.what);
    const std::string lf_mail = RoughMail(cut.size, 11, "\n");
    ExpectWorkersSortAsOneThread(cut.stretches, [&] {
      return RunSort(lf_mail, settings,
                     SortOptions{.mmmmm_form = true, .line_ends = LineEnds::kAny});
    });
    const std::string mail = RoughMail(cut.size, 12);
    ExpectWorkersSortAsOneThread(
        cut.stretches, [&] { return RunSort(mail, settings, SortOptions{.mmmmm_form = true}); });
  }
}

TEST(SortOnWorkers, FaultsEndMarksAndTheEndOfTheFile) {
  const auto& cut = kCuts[1];
  std::string mail = RoughMail(cut.size, 21);
  struct {
    const char* what;
    std::string mail;
  } kCases[] = {
      // The shifted CompuChef start is a fault: the run ends there, naming its line.
      {"fault",
       mail.substr(0, mail.size() / 2) + "\r\n     *********\r\n" + mail.substr(mail.size() / 2)},
      // Nothing after a byte 26 is read, though the stretches after it could be.
      {"end mark", mail.substr(0, mail.size() / 3) + "\x1a" + mail.substr(mail.size() / 3)},
      // A recipe the file's end cuts off.
      {"cut off", mail + "\r\n---Start\r\nOpen\r\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ExpectWorkersSortAsOneThread(cut.stretches, [&] { return RunSort(c.mail); });
  }
  const SortRun run = RunSort(kCases[0].mail);
  EXPECT_TRUE(run.fault.has_value());
}

TEST(SortOnWorkers, ManyFilesInTurn) {
  const auto& cut = kCuts[1];
  const std::vector<std::string> files = {RoughMail(cut.size, 31), RoughMail(cut.size / 2, 32), "",
                                          RoughMail(cut.size, 33) + "\r\n---Start\r\n"};
  ExpectWorkersSortAsOneThread(cut.stretches, [&] { return RunSortFiles(files); });
}

TEST(SortOnWorkers, KeepGoingSetsAsideWhatOneThreadSetsAside) {
  // Each recipe set aside is left to the file's own reader, and the workers take over again
  // past it; a recipe ended by the start of one set aside is collected again over its lines.
  for (const auto& cut : kCuts) {
    SCOPED_TRACE(cut.what);
    const std::vector<std::string> files = {RoughMail(cut.size, 41, "\r\n", true),
                                            RoughMail(cut.size / 3, 42, "\r\n", true)};
    ExpectWorkersSortAsOneThread(cut.stretches,
                                 [&] { return RunSortFiles(files, {}, /*keep_going=*/true); });
    const SortRun run = RunSortFiles(files, {}, /*keep_going=*/true);
    EXPECT_GT(run.notes.set_aside, 10);
  }
  // A Meal-Master recipe ended by the start of one too long to collect, an empty line
  // before that start: the stretches must not meet there.
  const std::string header =
      "------------- Recipe Extracted from Meal-Master (tm) v6.15 --------------------\r\n";
  std::string too_long = header + "     Title: Long\r\n";
  for (int i = 0; i < 210; ++i) too_long += "  1 ea line\r\n";
  std::string mail;
  for (int i = 0; mail.size() < (60 << 10); ++i) {
    // Of lengths that vary, so that the stretches fall differently on each.
    mail += "mail\r\n\r\n" + header + "     Title: Ended\r\n";
    for (int j = 0; j <= i % 13; ++j) mail += "  1 ea carrot\r\n";
    mail += "\r\n" + too_long + "\r\n-----\r\n\r\n";
  }
  for (const auto& cut : kCuts) {
    SCOPED_TRACE(cut.what);
    ExpectWorkersSortAsOneThread(cut.stretches,
                                 [&] { return RunSortFiles({mail}, {}, /*keep_going=*/true); });
  }
}

}  // namespace
}  // namespace druv
