// Whole archives run headless: many files in one run, -k with REJECTS.TXT, and the notes
// on the last screen about what was not sorted.
#include <gtest/gtest.h>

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

std::string Crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

/// A folder with DRUV.CFG and the given files, and a run of druv there.
struct ArchiveRun {
  // The whole run happens in the constructor, so a test only has to look at what it left: exit
  // status and output in result, the output cut into screens, and the folder's files through File.
  ArchiveRun(const std::vector<std::pair<std::string, std::string>>& files,
             const std::vector<std::string>& args) {
    WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
    for (const auto& [name, content] : files) WriteFileBytes(dir.File(name), content);
    result = RunDruv(dir.path(), args, "xy");
    screens = testing::SplitScreens(result.out);
  }
  // Reads the file when called, so the folder has to be there still; dir keeps it for as long as
  // the ArchiveRun lives.
  std::string File(const std::string& name) const { return ReadFileBytes(dir.File(name)); }
  ScratchDir dir;
  testing::RunResult result;
  std::vector<std::vector<std::string>> screens;
};

const std::string kFirst = Crlf({"mail", "---Start", "Cake", "", "---End", "---Start", "Open"});
// Five lines with one complete recipe, then the end mark, byte 26. The "old text" behind it with
// its CR LF makes the 10 bytes that the note counts as not read.
const std::string kSecond =
    Crlf({"=====< RECIPE Pie >=====", "crust", "", "--- ", "bye"}) + "\x1a" + "old text\r\n";

TEST(Archives, ManyFilesRunInTurnWithoutThePromptAndNoteWhatWasNotSorted) {
  ArchiveRun run({{"A.TXT", kFirst}, {"B.TXT", kSecond}}, {"A.TXT", "B.TXT"});
  ASSERT_EQ(0, run.result.exit_status) << run.result.out;
  ASSERT_EQ(3u, run.screens.size()) << run.result.out;
  EXPECT_EQ(std::string::npos, run.result.out.find("What is the name")) << run.result.out;
  // The count runs on through both files: 7 lines of A.TXT and the 5 of B.TXT before its end mark.
  EXPECT_EQ("                          E.O.F. at Line  12", run.screens[0][1]);
  // The empty line of the recipe comes out as one blank, and the "\r" entry stands for a closing
  // line of CR CR LF. The recipe "Open" must leave nothing here, since its file ended before it
  // did.
  EXPECT_EQ(Crlf({"---Start", "Cake", " ", "---End", "\r"}), run.File("OTHER"));
  EXPECT_EQ(Crlf({"=====< RECIPE Pie >=====", "crust", " ", "--- ", "\r"}), run.File("VITTLES"));
  const std::vector<std::string>& last = run.screens[2];
  const std::vector<std::string> notes = {
      "An Other recipe that starts on line 6 of A.TXT was cut off by the end of the",
      "file and was not sorted.",
      "B.TXT ends at an end mark (byte 26) after line 5; 10 bytes after it were not", "read."};
  // Goes over the rows of the screen, not the notes, so whatever stands below the four rows of
  // notes is compared as well.
  for (size_t row = 0; row < last.size(); ++row) {
    EXPECT_EQ(row < notes.size() ? notes[row] : "", last[row]) << row;
  }
}

// Holds a run over three files against a run over the same bytes in a single file, with the same
// option. Every file named in kRunFiles must come out the same byte for byte, so going from one
// input file to the next may not show in the output.
TEST(Archives, ManyFilesSortAndConvertAsTheirJoin) {
  const std::string sample = ReadFileBytes(std::string(DRUV_SOURCE_DIR) + "/sample/MAIL.TXT");
  const std::string extra = Crlf({"MRS: MASTER RECIPE Soup", "water", "", "--- ", "bye"});
  ArchiveRun many({{"1.TXT", sample}, {"2.TXT", extra}, {"3.TXT", sample}},
                  {"--mmmmm", "1.TXT", "2.TXT", "3.TXT"});
  ArchiveRun joined({{"ALL.TXT", sample + extra + sample}}, {"--mmmmm", "ALL.TXT"});
  ASSERT_EQ(0, many.result.exit_status);
  ASSERT_EQ(0, joined.result.exit_status);
  for (const std::string& name : testing::kRunFiles) {
    EXPECT_EQ(joined.File(name), many.File(name)) << name;
  }
  // The same screens but for the prompt, which a list of files does without.
  ASSERT_EQ(joined.screens.size(), many.screens.size());
  EXPECT_EQ(joined.screens[0], many.screens[0]);
  EXPECT_EQ(joined.screens.back(), many.screens.back());
}

TEST(Archives, AnErrorScreenNamesTheLineInItsFileAndTheFileBelowTheBox) {
  std::vector<std::string> endless = {"mail", "mail", "---Start"};
  for (int i = 0; i < 210; ++i) endless.push_back("no end " + std::to_string(i));
  ArchiveRun run({{"A.TXT", kFirst}, {"B.TXT", Crlf(endless)}}, {"A.TXT", "B.TXT"});
  EXPECT_EQ(1, run.result.exit_status);
  // A single screen: without -k the faulty recipe ends the run, and neither the conversion nor the
  // last screen follows.
  ASSERT_EQ(1u, run.screens.size()) << run.result.out;
  const std::vector<std::string>& screen = run.screens[0];
  EXPECT_NE(std::string::npos, screen[15].find("This recipe starts on line 3  in your"));
  EXPECT_EQ("                 INPUT text file: B.TXT", screen[20]);  // below the box
  EXPECT_EQ("", screen[21]);
  // The same recipe in a run of one file names no file.
  ArchiveRun one({{"B.TXT", Crlf(endless)}}, {"B.TXT"});
  EXPECT_EQ("", one.screens[0][20]);
}

TEST(Archives, KeepGoingSetsFaultyRecipesAsideAndEndsWithStatusOne) {
  std::vector<std::string> mail = {"mail", "---Start", "Other without its end"};
  mail.insert(mail.end(), {"=====< RECIPE Pie >=====", "crust", "", "--- "});
  for (int i = 0; i < 200; ++i) mail.push_back("mail " + std::to_string(i));
  ArchiveRun run({{"A.TXT", kFirst}, {"B.TXT", Crlf(mail)}}, {"-k", "A.TXT", "B.TXT"});
  EXPECT_EQ(1, run.result.exit_status);
  ASSERT_EQ(3u, run.screens.size()) << run.result.out;
  // Each recipe set aside follows a ">" line with its file, its line there and the reason. The
  // second stops after "Other without its end": the Vittles recipe that opens on the next line is
  // not swallowed with it but sorted as its own.
  EXPECT_EQ(Crlf({"> A.TXT, line 6: -=< RECIPE CUT OFF BY THE END OF THE FILE >=-", "---Start",
                  "Open", "> B.TXT, line 2: -=< ERROR IN OTHER TYPE RECIPE >=-", "---Start",
                  "Other without its end"}),
            run.File("REJECTS.TXT"));
  EXPECT_EQ("                Press ANY key to begin conversion to QuikBook", run.screens[0][22]);
  EXPECT_EQ("                2 recipes set aside in REJECTS.TXT", run.screens[0][23]);
  // The conversion runs as usual, and the last screen says how many were set aside.
  EXPECT_NE(std::string::npos, run.File("VT2QBOUT").find("-End Recipe Export-"));
  // The count covers both files and both reasons.
  EXPECT_EQ("2 recipes could not be sorted and were set aside in REJECTS.TXT.", run.screens[2][0]);
  EXPECT_EQ("", run.screens[2][1]);
}

TEST(Archives, KeepGoingWithNothingToSetAsideEmptiesRejectsAndEndsWithStatusZero) {
  ScratchDir dir;
  // Left over from an earlier run, to show that a run with the option clears the file even when it
  // has nothing to put there.
  WriteFileBytes(dir.File("REJECTS.TXT"), "from the last run\r\n");
  WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
  WriteFileBytes(dir.File("MAIL.TXT"), Crlf({"---Start", "Cake", "", "---End"}));
  // The long form of the option; the other tests use -k.
  auto run = RunDruv(dir.path(), {"--keep-going", "MAIL.TXT"}, "xy");
  EXPECT_EQ(0, run.exit_status);
  EXPECT_EQ("", ReadFileBytes(dir.File("REJECTS.TXT")));
  auto screens = testing::SplitScreens(run.out);
  ASSERT_EQ(3u, screens.size());
  EXPECT_EQ("                0 recipes set aside in REJECTS.TXT", screens[0][23]);
  EXPECT_EQ("No recipe was set aside: REJECTS.TXT is empty.", screens[2][0]);
  // Without -k the file is not touched.
  WriteFileBytes(dir.File("REJECTS.TXT"), "kept\r\n");
  EXPECT_EQ(0, RunDruv(dir.path(), {"MAIL.TXT"}, "xy").exit_status);
  EXPECT_EQ("kept\r\n", ReadFileBytes(dir.File("REJECTS.TXT")));
}

// REJECTS.TXT is written by a run with -k, so such a run may not read it too. A run without the
// option does not write it and takes it as ordinary input.
TEST(Archives, RejectsIsRefusedAsInputWithKeepGoingAndReadsBackWithoutIt) {
  ScratchDir dir;
  WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
  WriteFileBytes(dir.File("MAIL.TXT"), Crlf({"mail", "---Start", "Cake", "flour"}));
  ASSERT_EQ(1, RunDruv(dir.path(), {"-k", "MAIL.TXT"}, "xy").exit_status);
  // Kept to show below that the refused run has not emptied or changed the file, although a run
  // with -k otherwise starts it afresh.
  const std::string rejects = ReadFileBytes(dir.File("REJECTS.TXT"));
  auto refused = RunDruv(dir.path(), {"-k", "MAIL.TXT", "REJECTS.TXT"}, "xy");
  // A refused command line ends with status 2, while recipes set aside end with 1.
  EXPECT_EQ(2, refused.exit_status);
  EXPECT_NE(std::string::npos,
            refused.out.find("Input file is a work file of this program: REJECTS.TXT"))
      << refused.out;
  EXPECT_EQ(rejects, ReadFileBytes(dir.File("REJECTS.TXT")));
  // Mended, it is read like any mail, its ">" line passed over.
  WriteFileBytes(dir.File("REJECTS.TXT"), rejects + Crlf({"", "---End"}));
  EXPECT_EQ(0, RunDruv(dir.path(), {"REJECTS.TXT"}, "xy").exit_status);
  EXPECT_EQ(Crlf({"---Start", "Cake", "flour", " ", "---End", "\r"}),
            ReadFileBytes(dir.File("OTHER")));
}

// A.TXT comes first and holds a recipe that could be sorted, yet no run file may appear: all the
// names have to be checked before the first output file is made.
TEST(Archives, AMissingFileAmongManyEndsTheRunBeforeAnyFileIsTouched) {
  ArchiveRun run({{"A.TXT", kFirst}}, {"A.TXT", "NOPE.TXT"});
  EXPECT_EQ(2, run.result.exit_status);
  EXPECT_NE(std::string::npos, run.result.out.find("File not found: NOPE.TXT")) << run.result.out;
  for (const std::string& name : testing::kRunFiles)
    EXPECT_FALSE(FileExists(run.dir.File(name))) << name;
}

}  // namespace
}  // namespace druv
