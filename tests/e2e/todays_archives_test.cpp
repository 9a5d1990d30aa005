// Runs of the program on files as they come today: lines that end in line feeds alone,
// Meal-Master recipes with sections and of the later "MMMMM" form, with and without the
// options that read them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sorter/sort_files.h"
#include "test_support.h"

namespace druv {
namespace {

using testing::Fixture;
using testing::ReadFileBytes;
using testing::ScratchDir;

/// The rows of the last screen dump of a run.
std::vector<std::string> LastScreen(const std::string& out) {
  std::vector<std::string> rows;
  size_t start = 0;
  for (size_t lf; (lf = out.find('\n', start)) != std::string::npos; start = lf + 1) {
    rows.push_back(out.substr(start, lf - start));
  }
  if (rows.size() < 25) return rows;
  return std::vector<std::string>(rows.end() - 25, rows.end());
}

std::string WithCrLf(const std::string& lf_text) {
  std::string out;
  for (char c : lf_text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

struct ArchiveRun {
  ArchiveRun(const std::string& mail, const std::vector<std::string>& options,
             const std::string& name = "MAIL.TXT") {
    testing::WriteFileBytes(dir.File(name), mail);
    testing::WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
    std::vector<std::string> args = options;
    args.push_back(name);
    result = testing::RunDruv(dir.path(), args, "xy");
  }
  std::string File(const std::string& name) const { return ReadFileBytes(dir.File(name)); }
  ScratchDir dir;
  testing::RunResult result;
};

const std::string kArchiveMail = ReadFileBytes(Fixture("e2e/archive/MAIL.TXT"));

TEST(TodaysArchives, BothOptionsOnAMixedMailFile) {
  ArchiveRun run(kArchiveMail, {"--lf", "--mmmmm"});
  ASSERT_EQ(0, run.result.exit_status) << run.result.out;
  for (const std::string name : {"IMPORT.MMF", "MM2QBOUT", "OTHER", "OT2QBOUT"}) {
    EXPECT_EQ(ReadFileBytes(Fixture("e2e/archive/expected/" + name)), run.File(name)) << name;
  }
  const std::string& out = run.result.out;
  EXPECT_NE(std::string::npos, out.find("E.O.F. at Line  75")) << out;
  EXPECT_NE(std::string::npos, out.find(" 4   MealMast▄▄▄▄")) << out;
  EXPECT_NE(std::string::npos, out.find(" 1   Other   ▄")) << out;
  for (const std::string& row : LastScreen(out)) EXPECT_EQ("", row) << "no hint with --lf";
}

TEST(TodaysArchives, ALineFeedFileWithoutTheOptionIsOneLineAndTheRunSaysWhy) {
  ArchiveRun run(kArchiveMail, {}, "my mail.txt");
  ASSERT_EQ(0, run.result.exit_status);
  EXPECT_NE(std::string::npos, run.result.out.find("E.O.F. at Line  1\n"));
  for (std::string_view name : kSortFileNames) {
    EXPECT_EQ("\r\r\n", run.File(std::string(name))) << name;
  }
  const std::vector<std::string> screen = LastScreen(run.result.out);
  EXPECT_EQ("'my mail.txt' was read as one single line: its lines end in a line feed alone,",
            screen[0]);
  EXPECT_EQ("and DRUV ends a line only at a carriage return. To read its line feeds as line",
            screen[1]);
  EXPECT_EQ("ends, run: druv --lf 'my mail.txt'", screen[2]);
  for (size_t row = 3; row < screen.size(); ++row) EXPECT_EQ("", screen[row]);
}

TEST(TodaysArchives, CarriageReturnFilesReadAlikeWithAndWithoutTheLineFeedOption) {
  const std::string mail = WithCrLf(kArchiveMail);
  ArchiveRun plain(mail, {});
  ArchiveRun lf(mail, {"--lf"});
  ASSERT_EQ(0, plain.result.exit_status);
  EXPECT_EQ(plain.result.out, lf.result.out);
  for (std::string_view name : kSortFileNames) {
    EXPECT_EQ(plain.File(std::string(name)), lf.File(std::string(name))) << name;
  }
  for (const std::string& row : LastScreen(plain.result.out)) EXPECT_EQ("", row) << "no hint";
  // Without --mmmmm the two recipes of the later form are not seen; the dash-form recipe
  // that follows the second one is still found by its own start line.
  EXPECT_NE(std::string::npos, plain.result.out.find(" 2   MealMast▄▄\n")) << plain.result.out;
}

TEST(TodaysArchives, EachLineEndWithAndWithoutTheOption) {
  using namespace std::string_literals;
  const std::vector<std::string> kLines = {"mail", "---Start", "Oat Cakes", "", "---End", "x"};
  const std::string kOther = "---Start\r\nOat Cakes\r\n \r\n---End\r\n\r\r\n";
  const std::string kNone = "\r\r\n";
  const struct {
    std::string what;
    std::string end;    // after every line but the last
    std::string plain;  // OTHER without --lf
    std::string lf;     // OTHER with --lf
    bool hint;          // the closing screen explains a one-line file
    int lines[2];       // lines read without and with --lf
  } kCases[] = {
      {"CR", "\r", kOther, kOther, false, {6, 6}},
      {"CR LF", "\r\n", kOther, kOther, false, {6, 6}},
      {"LF", "\n", kNone, kOther, true, {1, 6}},
      // LF CR: without --lf both stay in the line; with it they are two line ends (and
      // "\n\r\n\r" is LF, CR LF, CR: three).
      {"LF CR",
       "\n\r",
       kNone,
       "---Start\r\n\r\nOat Cakes\r\n\r\n \r\n---End\r\n\r\r\n",
       true,
       {1, 10}},
      {"CR NUL LF", "\r\0\n"s, kOther, kOther, false, {6, 6}},
      {"LF NUL", "\n\0"s, kNone, kOther, true, {1, 6}},
  };
  for (const auto& c : kCases) {
    std::string mail;
    for (size_t i = 0; i < kLines.size(); ++i) {
      mail += kLines[i];
      if (i + 1 < kLines.size()) mail += c.end;  // the last line has no line end
    }
    for (bool with_lf : {false, true}) {
      ArchiveRun run(mail + "\x1a" + "---Start",
                     with_lf ? std::vector<std::string>{"--lf"} : std::vector<std::string>{});
      ASSERT_EQ(0, run.result.exit_status) << c.what;
      EXPECT_EQ(with_lf ? c.lf : c.plain, run.File("OTHER")) << c.what << " --lf " << with_lf;
      const std::vector<std::string> screen = LastScreen(run.result.out);
      const bool hint_shown = screen[0].find("was read as one single line") != std::string::npos;
      EXPECT_EQ(c.hint && !with_lf, hint_shown) << c.what << " --lf " << with_lf;
      // The text after the end mark is named in the note after the hint.
      const std::string note = "MAIL.TXT ends at an end mark (byte 26) after line " +
                               std::to_string(c.lines[with_lf]) + "; 8 bytes after it were";
      EXPECT_EQ(note, screen[hint_shown ? 3 : 0].substr(0, note.size()))
          << c.what << " --lf " << with_lf;
    }
  }
}

TEST(TodaysArchives, AMixOfLineEndsInOneFile) {
  ArchiveRun run("---Start\nOat Cakes\r\n 2 c oats\r\rwater\n\r---End\r\n", {"--lf"});
  EXPECT_EQ("---Start\r\nOat Cakes\r\n 2 c oats\r\n\r\nwater\r\n \r\n---End\r\n\r\r\n",
            run.File("OTHER"));
}

}  // namespace
}  // namespace druv
