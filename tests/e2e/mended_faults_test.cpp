// Runs of the program on inputs that used to lose recipes or files: each case is one of
// the faults mended, and holds in every run.
#include <gtest/gtest.h>

#include <string>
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

}  // namespace
}  // namespace druv
