// Runs of the program on inputs that used to lose recipes or files: each case is one of
// the faults mended, and holds in every run.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace druv {
namespace {

using testing::ReadFileBytes;
using testing::ScratchDir;
using testing::WriteFileBytes;

struct MailRun {
  explicit MailRun(const std::string& mail, const std::vector<std::string>& options = {}) {
    WriteFileBytes(dir.File("MAIL.TXT"), mail);
    WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
    std::vector<std::string> args = options;
    args.push_back("MAIL.TXT");
    result = testing::RunDruv(dir.path(), args, "xy");
  }
  std::string File(const std::string& name) const { return ReadFileBytes(dir.File(name)); }
  ScratchDir dir;
  testing::RunResult result;
};

TEST(MendedFaults, AByteOrderMarkBeforeTheFirstLineIsNoText) {
  const std::string recipe = "---Start\r\nPear Tart\r\npears\r\n\r\n---End\r\n";
  MailRun run("\xEF\xBB\xBF" + recipe);
  ASSERT_EQ(0, run.result.exit_status) << run.result.out;
  EXPECT_EQ("---Start\r\nPear Tart\r\npears\r\n \r\n---End\r\n\r\r\n", run.File("OTHER"));
  EXPECT_NE(std::string::npos, run.result.out.find("E.O.F. at Line  5\n")) << run.result.out;

  // At the start of each file of many, and nowhere else.
  ScratchDir dir;
  WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
  WriteFileBytes(dir.File("A.TXT"), "mail\r\n\xEF\xBB\xBF" + recipe);
  WriteFileBytes(dir.File("B.TXT"), "\xEF\xBB\xBF" + recipe);
  testing::RunResult two = testing::RunDruv(dir.path(), {"A.TXT", "B.TXT"}, "xy");
  ASSERT_EQ(0, two.exit_status) << two.out;
  EXPECT_EQ("---Start\r\nPear Tart\r\npears\r\n \r\n---End\r\n\r\r\n",
            ReadFileBytes(dir.File("OTHER")));
}

TEST(MendedFaults, HeaderFormRecipesEndedByFiveDashesAreEachARecord) {
  // Two recipes end with a short line of dashes, as the later forms do: the next header
  // ends each of them, and the dashes take the closing line's place.
  const std::string fixture = "e2e/header_form/";
  MailRun run(ReadFileBytes(testing::Fixture(fixture + "MAIL.TXT")));
  ASSERT_EQ(0, run.result.exit_status) << run.result.out;
  for (const std::string name : {"MEALMAST", "IMPORT.MMF", "MM2QBOUT"}) {
    EXPECT_EQ(ReadFileBytes(testing::Fixture(fixture + "expected/" + name)), run.File(name))
        << name;
  }
  EXPECT_NE(std::string::npos, run.result.out.find(" 3   MealMast▄▄▄\n")) << run.result.out;
  EXPECT_NE(std::string::npos, run.result.out.find("    2  MealMaster Recipes LESS than 6.2"));
}

TEST(MendedFaults, StartAndEndLinesReadTheSameInBothPhases) {
  // An Other recipe begun at "---Start " and ended at "---End ", and one whose end line is
  // the last line of its file and ends in an LF: each the one record the sort phase counted.
  ScratchDir dir;
  WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
  WriteFileBytes(dir.File("A.TXT"),
                 "---Start \r\nPear Tart\r\npears\r\n\r\n---End \r\n"
                 "---Start\r\nPlum Jam\r\nplums\r\n\r\n---End\n");
  WriteFileBytes(dir.File("B.TXT"), "---Start\r\nFig Roll\r\nfigs\r\n\r\n---End\r\n");
  testing::RunResult run = testing::RunDruv(dir.path(), {"A.TXT", "B.TXT"}, "xy");
  ASSERT_EQ(0, run.exit_status) << run.out;
  EXPECT_EQ(
      "---Start \r\nPear Tart\r\npears\r\n \r\n---End \r\n"
      "---Start\r\nPlum Jam\r\nplums\r\n \r\n---End\n\r\n"
      "---Start\r\nFig Roll\r\nfigs\r\n \r\n---End\r\n\r\r\n",
      ReadFileBytes(dir.File("OTHER")));
  std::string want;
  for (const auto& [title, body] : {std::pair{"Pear Tart", "pears"}, std::pair{"Plum Jam", "plums"},
                                    std::pair{"Fig Roll", "figs"}}) {
    want += std::string("-Begin Recipe Export- QuikBook version 0.96 Beta A\r\n \r\nTitle: ") +
            title + "\r\nKeywords: misc\r\n" + body + "\r\n \r\n-End Recipe Export-\r\n";
  }
  EXPECT_EQ(want, ReadFileBytes(dir.File("OT2QBOUT")));
  EXPECT_NE(std::string::npos, run.out.find("   3  OTHER recipes converted")) << run.out;
}

}  // namespace
}  // namespace druv
