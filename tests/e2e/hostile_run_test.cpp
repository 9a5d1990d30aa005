// Runs the built program against hostile inputs and failing surroundings: endless lines,
// stop signals, closed descriptors, memory and file-size limits, unwritable work files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "test_support.h"

namespace druv {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::RunDruv;
using testing::RunSetup;
using testing::ScratchDir;
using testing::WriteFileBytes;

constexpr std::string_view kEndLine = "-End Recipe Export-\r\n";
const std::string kOtherRecipe = "---Start\r\nSoup\r\n\r\n---End\r\n";

// The program under test is built with the same flags as this test.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// A folder with DRUV.CFG and `mail` as MAIL.TXT.
void PrepareRun(const ScratchDir& dir, const std::string& mail) {
  WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
  WriteFileBytes(dir.File("MAIL.TXT"), mail);
}

/// The last screen of the run's dumps, as 25 rows.
std::vector<std::string> LastScreen(const std::string& out) {
  std::vector<std::string> rows;
  size_t start = 0;
  for (size_t lf; (lf = out.find('\n', start)) != std::string::npos; start = lf + 1) {
    rows.push_back(out.substr(start, lf - start));
  }
  if (rows.size() < 25) return {};
  return std::vector<std::string>(rows.end() - 25, rows.end());
}

size_t Count(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Writes MAIL.TXT: `head`, a mail line of `bytes` with LF line ends only (so one line),
// then a CR and `tail`. Written piece by piece: this process never holds the line, so the
// child it forks starts small.
void WriteLongLfLine(const ScratchDir& dir, const std::string& head, size_t bytes,
                     const std::string& tail) {
  std::string piece;
  while (piece.size() < (size_t{1} << 20))
    piece += "mail text from a system that ends lines in LF\n";
  std::ofstream out(dir.File("MAIL.TXT"), std::ios::binary | std::ios::trunc);
  out << head;
  for (size_t written = 0; written < bytes; written += piece.size()) out << piece;
  out << "end\r" << tail;
  ASSERT_TRUE(out.good());
}

// This process's peak resident memory: a forked child counts it before its exec.
long OwnMaxRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(HostileRun, AStopSignalEndsALineThatNeverEnds) {
  for (int stop : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchDir dir;
    PrepareRun(dir, "");
    auto run =
        RunDruv(dir.path(), {"/dev/zero"}, "", {.stop_signal = stop, .signal_after_ms = 300});
    EXPECT_EQ(128 + stop, run.exit_status) << strsignal(stop);
  }
}

TEST(HostileRun, AStopSignalLeavesWholeRecipesAndRecords) {
  // A large input sorts, and large sort files convert, on worker threads. Stopped at any
  // moment, each sort file holds the recipes of a run that went on, from the first, and
  // each import file its records, ending with a whole one.
  std::string mail;
  for (int i = 0; i < 8000; ++i) {
    mail += ReadFileBytes(std::string(DRUV_SOURCE_DIR) + "/sample/MAIL.TXT");
  }
  ScratchDir free_run;
  PrepareRun(free_run, mail);
  ASSERT_EQ(0, RunDruv(free_run.path(), {"MAIL.TXT"}, " ").exit_status);
  const char* const kOutputs[] = {"CC2QBOUT", "MM2QBOUT", "MR2QBOUT",
                                  "OT2QBOUT", "SS2QBOUT", "VT2QBOUT"};
  const char* const kSortFiles[] = {"COMPCHEF", "IMPORT.MMF", "MEALMAST", "MRS-MAST",
                                    "OTHER",    "QUIKBOOK",   "STEVENS",  "VITTLES"};
  // Stops spread over the run, so that some fall in the conversion on any machine.
  for (int after_ms = 30; after_ms <= 600; after_ms += 30) {
    SCOPED_TRACE(after_ms);
    ScratchDir dir;
    PrepareRun(dir, mail);
    auto run = RunDruv(dir.path(), {"MAIL.TXT"}, " ",
                       {.stop_signal = SIGINT, .signal_after_ms = after_ms});
    if (run.exit_status == 0) break;  // it ended before the signal came: later ones would too
    EXPECT_EQ(128 + SIGINT, run.exit_status);
    for (const char* name : kSortFiles) {
      if (!FileExists(dir.File(name))) continue;
      const std::string stopped = ReadFileBytes(dir.File(name));
      EXPECT_TRUE(ReadFileBytes(free_run.File(name)).starts_with(stopped)) << name;
      EXPECT_TRUE(stopped.empty() || stopped.ends_with("\r\n")) << name;
    }
    for (const char* name : kOutputs) {
      if (!FileExists(dir.File(name))) continue;
      const std::string stopped = ReadFileBytes(dir.File(name));
      EXPECT_TRUE(ReadFileBytes(free_run.File(name)).starts_with(stopped)) << name;
      EXPECT_TRUE(stopped.empty() || stopped.ends_with(kEndLine)) << name;
    }
  }
}

TEST(HostileRun, ClosedStandardInputIsAnInputThatHasEnded) {
  ScratchDir dir;
  PrepareRun(dir, kOtherRecipe + "\r\n");
  auto run = RunDruv(dir.path(), {"MAIL.TXT"}, "", {.close_stdin = true});
  EXPECT_EQ(0, run.exit_status);
  EXPECT_EQ(kOtherRecipe.substr(0, 16) + " \r\n---End\r\n\r\r\n", ReadFileBytes(dir.File("OTHER")));
}

TEST(HostileRun, ALongMailLineIsPassedOverWithoutBeingHeld) {
  ScratchDir dir;
  const size_t kLine = size_t{96} << 20;
  PrepareRun(dir, "");
  WriteLongLfLine(dir, "", kLine, kOtherRecipe + "\r\n");
  auto run = RunDruv(dir.path(), {"MAIL.TXT"}, "");
  EXPECT_EQ(0, run.exit_status);
  EXPECT_NE(std::string::npos, ReadFileBytes(dir.File("OTHER")).find("---End\r\n"));
  // Holding the line would take all of it; without, the program stays near its own size.
  EXPECT_LT(run.max_rss_kb, OwnMaxRssKb() + static_cast<long>(kLine / 3 / 1024));
}

TEST(HostileRun, RunningOutOfMemoryIsReported) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer needs more address space than a limit";
  ScratchDir dir;
  PrepareRun(dir, "");
  WriteLongLfLine(dir, "---Start", size_t{160} << 20, "\r\n---End\r\n\r\n");
  auto run = RunDruv(dir.path(), {"MAIL.TXT"}, "", {.address_space_limit = 128ll << 20});
  EXPECT_EQ(2, run.exit_status);
  EXPECT_NE(std::string::npos, run.out.find("Out of memory\nHit any key to return to system\n"))
      << run.out.substr(0, 3000);
}

TEST(HostileRun, AFullDiskInTheSortPhaseLeavesWholeRecipes) {
  std::string mail;
  for (int i = 0; i < 60; ++i)
    mail += ReadFileBytes(std::string(DRUV_SOURCE_DIR) + "/sample/MAIL.TXT");
  // A file-size limit fills the disk at QUIKBOOK, the first sort file to be written out.
  ScratchDir limited;
  PrepareRun(limited, mail);
  auto run = RunDruv(limited.path(), {"MAIL.TXT"}, "", {.file_size_limit = 9000});
  EXPECT_EQ(2, run.exit_status);
  EXPECT_NE(std::string::npos, run.out.find("Disk full: QUIKBOOK\n"));
  const std::string quikbook = ReadFileBytes(limited.File("QUIKBOOK"));
  EXPECT_GT(quikbook.size(), 0u);
  EXPECT_TRUE(quikbook.ends_with(kEndLine)) << "QUIKBOOK ends inside a recipe";
  // The disk filled as the sort files were made complete: the screen counts no recipe
  // that did not reach them.
  const std::vector<std::string> screen = LastScreen(run.out);
  ASSERT_EQ(25u, screen.size());
  for (const std::string& row : screen) {
    EXPECT_EQ(std::string::npos, row.find("E.O.F. at Line")) << row;
    EXPECT_FALSE(std::regex_search(row, std::regex("^ *[0-9]+ +[A-Z]")))
        << "a count in front of a label: " << row;
  }
}

TEST(HostileRun, AFullDiskInTheConversionLeavesWholeRecordsAndTheirCount) {
  // Small files are written once, as they close; large ones a buffer at a time while the
  // next fills, on the write-behind thread until the limit is near.
  for (int copies : {60, 2000}) {
    SCOPED_TRACE(copies);
    std::string mail;
    for (int i = 0; i < copies; ++i)
      mail += ReadFileBytes(std::string(DRUV_SOURCE_DIR) + "/sample/MAIL.TXT");
    const std::string kEarlier = "records of an earlier run\r\n";
    // Where MM2QBOUT ends without a limit tells where a limit makes it fail halfway.
    ScratchDir free_run;
    PrepareRun(free_run, mail);
    ASSERT_EQ(0, RunDruv(free_run.path(), {"MAIL.TXT"}, "").exit_status);
    size_t largest_other = 0;
    for (const char* name : {"QUIKBOOK", "COMPCHEF", "MEALMAST", "MRS-MAST", "VITTLES", "OTHER",
                             "STEVENS", "IMPORT.MMF", "CC2QBOUT"}) {
      largest_other = std::max(largest_other, ReadFileBytes(free_run.File(name)).size());
    }
    const size_t mm_size = kEarlier.size() + ReadFileBytes(free_run.File("MM2QBOUT")).size();
    ASSERT_LT(largest_other + 1000, mm_size) << "the sample no longer fills MM2QBOUT last";

    ScratchDir dir;
    PrepareRun(dir, mail);
    WriteFileBytes(dir.File("MM2QBOUT"), kEarlier);
    auto run = RunDruv(dir.path(), {"MAIL.TXT"}, "",
                       {.file_size_limit = static_cast<long long>((largest_other + mm_size) / 2)});
    EXPECT_EQ(2, run.exit_status);
    const std::string mm = ReadFileBytes(dir.File("MM2QBOUT"));
    EXPECT_TRUE(mm.starts_with(kEarlier));
    EXPECT_TRUE(mm.ends_with(kEndLine)) << "MM2QBOUT ends inside a record";
    const size_t records = Count(mm, kEndLine);
    ASSERT_GT(records, 0u);
    const std::vector<std::string> screen = LastScreen(run.out);
    ASSERT_EQ(25u, screen.size());
    // The box shows the records the file holds (rows 7 and 9: both Meal-Master counts), and
    // the report stands below its frame.
    auto count_at = [&](int row) {
      const std::string text = screen[row - 1].substr(0, 28);  // "│" takes three bytes
      const size_t digit = text.find_first_of("0123456789");
      return digit == std::string::npos ? 0 : std::stoul(text.substr(digit));
    };
    EXPECT_EQ(records, count_at(7) + count_at(9)) << screen[6] << "\n" << screen[8];
    EXPECT_TRUE(screen[17].starts_with(std::string(19, ' ') + "└")) << screen[17];
    EXPECT_EQ("Disk full: MM2QBOUT", screen[18]);
  }
}

TEST(HostileRun, AFullDiskOnRecipesJsonIsReportedAndStopsTheConversion) {
  std::string mail;
  for (int i = 0; i < 3000; ++i)
    mail += ReadFileBytes(std::string(DRUV_SOURCE_DIR) + "/sample/MAIL.TXT");
  // RECIPES.JSON is by far the largest file: a limit of half its size fills the disk there
  // while the conversion runs, with megabytes of recipes still to convert.
  ScratchDir free_run;
  PrepareRun(free_run, mail);
  ASSERT_EQ(0, RunDruv(free_run.path(), {"--json", "MAIL.TXT"}, "").exit_status);
  const size_t json_size = ReadFileBytes(free_run.File("RECIPES.JSON")).size();

  ScratchDir dir;
  PrepareRun(dir, mail);
  auto run = RunDruv(dir.path(), {"--json", "MAIL.TXT"}, "",
                     {.file_size_limit = static_cast<long long>(json_size / 2)});
  EXPECT_EQ(2, run.exit_status);
  const std::vector<std::string> screen = LastScreen(run.out);
  ASSERT_EQ(25u, screen.size());
  EXPECT_EQ("Disk full: RECIPES.JSON", screen[18]);
  // RECIPES.JSON is made on threads of their own, which tell the failure a few batches of
  // records late: the conversion stops then. Every file holds whole records, and the
  // converters after that leave theirs unmade.
  EXPECT_TRUE(ReadFileBytes(dir.File("RECIPES.JSON")).ends_with("}"));
  size_t unmade = 0;
  for (const char* name :
       {"CC2QBOUT", "MM2QBOUT", "MR2QBOUT", "OT2QBOUT", "SS2QBOUT", "VT2QBOUT"}) {
    if (!FileExists(dir.File(name))) {
      ++unmade;
      continue;
    }
    const std::string records = ReadFileBytes(dir.File(name));
    EXPECT_TRUE(records.empty() || records.ends_with(kEndLine)) << name;
  }
  EXPECT_GT(unmade, 0u);
}

TEST(HostileRun, AWorkFileThatCannotBeWrittenIsFoundBeforeAnyIsTouched) {
  // A folder where a work file should be cannot be written, not even by root.
  ScratchDir sorting;
  PrepareRun(sorting, kOtherRecipe + "\r\n");
  WriteFileBytes(sorting.File("COMPCHEF"), "kept\r\n");
  ASSERT_EQ(0, mkdir(sorting.File("MRS-MAST").c_str(), 0755));
  auto sort_run = RunDruv(sorting.path(), {"MAIL.TXT"}, "");
  EXPECT_EQ(2, sort_run.exit_status);
  EXPECT_NE(std::string::npos, sort_run.out.find("Path/File access error: MRS-MAST\n"));
  EXPECT_EQ("kept\r\n", ReadFileBytes(sorting.File("COMPCHEF")));
  EXPECT_FALSE(FileExists(sorting.File("QUIKBOOK")));

  ScratchDir converting;
  PrepareRun(converting,
             std::string(ReadFileBytes(std::string(DRUV_SOURCE_DIR) + "/sample/MAIL.TXT")));
  WriteFileBytes(converting.File("CC2QBOUT"), "kept\r\n");
  WriteFileBytes(converting.File("MM2QBOUT"), "kept\r\n");
  ASSERT_EQ(0, mkdir(converting.File("OT2QBOUT").c_str(), 0755));
  auto convert_run = RunDruv(converting.path(), {"MAIL.TXT"}, "");
  EXPECT_EQ(2, convert_run.exit_status);
  EXPECT_NE(std::string::npos, convert_run.out.find("Path/File access error: OT2QBOUT\n"));
  EXPECT_EQ("kept\r\n", ReadFileBytes(converting.File("CC2QBOUT")));
  EXPECT_EQ("kept\r\n", ReadFileBytes(converting.File("MM2QBOUT")));
}

}  // namespace
}  // namespace druv
