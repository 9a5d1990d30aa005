// Runs the built program headless, the way scripts drive it, and checks what it leaves:
// exit status, screen dumps and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace druv {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::RunDruv;
using testing::ScratchDir;
using testing::WriteFileBytes;

const std::vector<std::string> kSortFiles = {"QUIKBOOK", "COMPCHEF", "MEALMAST", "MRS-MAST",
                                             "VITTLES",  "OTHER",    "STEVENS",  "IMPORT.MMF"};
const std::vector<std::string> kOutputFiles = {"CC2QBOUT", "MM2QBOUT", "MR2QBOUT",
                                               "OT2QBOUT", "SS2QBOUT", "VT2QBOUT"};

TEST(CommandLine, HelpVersionAndUsageErrors) {
  ScratchDir dir;
  auto help = RunDruv(dir.path(), {"--help"}, "");
  EXPECT_EQ(0, help.exit_status);
  EXPECT_TRUE(help.out.starts_with("Usage: druv [OPTION]... [--] [FILE]...\n")) << help.out;
  auto version = RunDruv(dir.path(), {"--version"}, "");
  EXPECT_EQ(0, version.exit_status);
  EXPECT_EQ("DRUV 4.1\nCopyright (c) 2026 The DRUV authors. Licensed under the MIT License.\n",
            version.out);
  auto unknown = RunDruv(dir.path(), {"--frobnicate"}, "");
  EXPECT_EQ(2, unknown.exit_status);
  EXPECT_EQ("druv: unknown option: --frobnicate\nTry 'druv --help'.\n", unknown.err);
  EXPECT_EQ(2, RunDruv(dir.path(), {"A.TXT", "B.TXT"}, "").exit_status);
}

TEST(CommandLine, AWriteErrorOnStandardOutputIsAFailure) {
  ScratchDir dir;
  for (const char* option : {"--help", "--version"}) {
    auto run = RunDruv(dir.path(), {option}, "", {.stdout_path = "/dev/full"});
    EXPECT_EQ(1, run.exit_status) << option;
    EXPECT_TRUE(run.err.starts_with("druv: write error")) << option << ": " << run.err;
  }
  // A run goes on without its screens, as its files are what counts, and says once that
  // the screens were lost.
  WriteFileBytes(dir.File("MAIL.TXT"), "---Start\r\nTitle\r\n\r\n---End\r\n");
  WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0");
  auto run = RunDruv(dir.path(), {"MAIL.TXT"}, "", {.stdout_path = "/dev/full"});
  EXPECT_EQ(0, run.exit_status);
  EXPECT_EQ("druv: write error: No space left on device\n", run.err);
  EXPECT_NE("", ReadFileBytes(dir.File("OT2QBOUT")));
}

/// The report on `screen`: its rows from the one that starts with `first` up to the key
/// prompt, joined by blanks, so that a word cut at a row's end would show as two. Fails
/// the test where a row is wider than the screen.
std::string ReportText(const std::vector<std::string>& screen, const std::string& first) {
  std::string text;
  bool in_report = false;
  for (const std::string& row : screen) {
    if (!in_report && !row.starts_with(first)) continue;
    if (row == "Hit any key to return to system") return text;
    EXPECT_LE(row.size(), 80u) << row;
    text += (in_report ? " " : "") + row;
    in_report = true;
  }
  return "(no key prompt after the report)";
}

TEST(FailureReports, NameTheFileWaitForAKeyAndExit2) {
  const std::string settings_hint =
      "DRUV.CFG holds three numbers, such as 0,1,0, that choose the letter case of titles and "
      "keywords, and must be in the current folder. A default one to copy: " +
      std::string(DRUV_SOURCE_DIR) + "/sample/DRUV.CFG";
  struct {
    std::string what;
    std::string input;     // standard input: the answer, then keys
    bool with_mail;        // MAIL.TXT present (one line)
    const char* settings;  // DRUV.CFG's content; nullptr: none
    std::string report;    // every line of it, joined by blanks
  } cases[] = {
      {"missing input", "NOPE.TXT\n", false, "0,0,0\r\n", "File not found: NOPE.TXT"},
      {"missing folder", "NOWHERE/MAIL.TXT\n", false, "0,0,0\r\n",
       "Path not found: NOWHERE/MAIL.TXT"},
      {"empty answer", "\n", false, "0,0,0\r\n", "Bad file name"},
      {"missing settings", "MAIL.TXT\n", true, nullptr,
       "File not found: DRUV.CFG " + settings_hint},
      {"long name", "recipes from the spring swap of the kitchen club mailing list of 1994.txt\n",
       false, "0,0,0\r\n",
       "File not found: recipes from the spring swap of the kitchen club mailing list of 1994.txt"},
      // A name is shown as typed, a character as its glyph.
      {"UTF-8 name", "M\xC3\xBCsli.txt\n", false, "0,0,0\r\n", "File not found: M\xC3\xBCsli.txt"},
      {"bad settings value", "MAIL.TXT\n", true, "0,1,zero\r\n",
       "Bad value in settings file: DRUV.CFG (\"zero\" is not a whole number from -32768 to "
       "32767)"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    if (c.with_mail) WriteFileBytes(dir.File("MAIL.TXT"), "hello\r\n");
    if (c.settings) WriteFileBytes(dir.File("DRUV.CFG"), c.settings);
    // What the last run left, QUIKBOOK a finished import file: a run that fails before it
    // reads its input touches none of it.
    for (const auto& name : kSortFiles) WriteFileBytes(dir.File(name), "last run's " + name);
    auto run = RunDruv(dir.path(), {}, c.input);
    EXPECT_EQ(2, run.exit_status) << c.what;
    // Scripts get the report's first line once on standard error.
    EXPECT_EQ("druv: " + c.report.substr(0, c.report.find(" DRUV.CFG holds")) + "\n", run.err)
        << c.what;
    auto screens = testing::SplitScreens(run.out);
    ASSERT_EQ(2u, screens.size()) << c.what << "\n" << run.out;  // the key wait, the end
    EXPECT_EQ(c.report, ReportText(screens[0], c.report.substr(0, c.report.find(':'))))
        << c.what << "\n"
        << run.out;
    for (const auto& name : kSortFiles) {
      EXPECT_EQ("last run's " + name, ReadFileBytes(dir.File(name))) << c.what << " " << name;
    }
  }
}

TEST(FailureReports, InputWithoutASingleLine) {
  for (const std::string& content : {std::string(), std::string("\x1a"), std::string("\0\0", 2)}) {
    ScratchDir dir;
    WriteFileBytes(dir.File("EMPTY.TXT"), content);
    WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0");
    auto run = RunDruv(dir.path(), {"EMPTY.TXT"}, "");
    EXPECT_EQ(2, run.exit_status);
    EXPECT_NE(std::string::npos, run.out.find("Input past end of file: EMPTY.TXT\n"));
  }
}

TEST(FailureReports, InputThatIsAWorkFileIsRefusedBeforeAnythingIsTouched) {
  // The last name makes a report longer than a line.
  for (std::string name : {"QUIKBOOK", "IMPORT.MMF", "VT2QBOUT", "./COMPCHEF", "MM2QBOUT",
                           "kitchen/../kitchen/../COMPCHEF"}) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.File("kitchen"));
    std::string mail = "my only copy\r\n---Start\r\nx\r\n\r\n---End\r\n";
    WriteFileBytes(dir.File(name), mail);
    WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0");
    auto run = RunDruv(dir.path(), {name}, "");
    EXPECT_EQ(2, run.exit_status) << name;
    const std::string work_file = name.substr(name.rfind('/') + 1);
    EXPECT_EQ("Input file is a work file of this program: " + name + " (the run would " +
                  (work_file == "MM2QBOUT" ? "append to " : "empty ") + work_file + ")",
              ReportText(testing::SplitScreens(run.out).at(0), "Input file"))
        << run.out;
    EXPECT_EQ(mail, ReadFileBytes(dir.File(name)));
    EXPECT_FALSE(FileExists(dir.File("OTHER"))) << name;
  }
}

TEST(Run, InputWithoutRecipesStillRunsEveryConverter) {
  ScratchDir dir;
  WriteFileBytes(dir.File("NOTES.TXT"), "Just mail.\r\n> quoted\r\n--- tear\r\n");
  WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
  WriteFileBytes(dir.File("MM2QBOUT"), "kept from before\r\n");
  auto run = RunDruv(dir.path(), {}, "NOTES.TXT\nxy");
  EXPECT_EQ(0, run.exit_status);
  for (const auto& name : kSortFiles) EXPECT_EQ("\r\r\n", ReadFileBytes(dir.File(name))) << name;
  for (const auto& name : kOutputFiles) {
    EXPECT_EQ(name == "MM2QBOUT" ? "kept from before\r\n" : "", ReadFileBytes(dir.File(name)))
        << name;
  }
  auto screens = testing::SplitScreens(run.out);
  ASSERT_EQ(3u, screens.size()) << run.out;
  EXPECT_EQ("                        Input File Line # 3", screens[0][0]);
  EXPECT_EQ("                          E.O.F. at Line  3", screens[0][1]);
  EXPECT_EQ(" 0   Other", screens[0][2]);
  EXPECT_EQ(" 0   Vittles", screens[0][20]);
  EXPECT_EQ("                Press ANY key to begin conversion to QuikBook", screens[0][22]);
  EXPECT_EQ("                         Press any key to Exit to DOS", screens[1][18]);
  EXPECT_EQ(std::string(19, ' ') + "│" + std::string(7, ' ') + "CompuChef recipes converted" +
                std::string(6, ' ') + "│",
            screens[1][4]);
  for (const auto& row : screens[2]) EXPECT_EQ("", row);  // the closing screen is cleared
}

TEST(Run, AnswerWithACommaIsAskedAgain) {
  ScratchDir dir;
  WriteFileBytes(dir.File("NOTES.TXT"), "Just mail.\r\n");
  WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
  auto run = RunDruv(dir.path(), {}, "A,B\nNOTES.TXT\n");
  EXPECT_EQ(0, run.exit_status);
  EXPECT_EQ("\r\r\n", ReadFileBytes(dir.File("OTHER")));
}

}  // namespace
}  // namespace druv
