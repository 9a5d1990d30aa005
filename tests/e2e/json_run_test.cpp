// Runs with --json: RECIPES.JSON beside everything a run writes without it, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace druv {
namespace {

using testing::FileExists;
using testing::Fixture;
using testing::ReadFileBytes;
using testing::RunDruv;
using testing::ScratchDir;
using testing::WriteFileBytes;

TEST(JsonRun, AddsRecipesJsonAndChangesNothingElse) {
  ScratchDir plain, json;
  for (ScratchDir* dir : {&plain, &json}) {
    WriteFileBytes(dir->File("MAIL.TXT"), testing::SampleBytes("MAIL.TXT"));
    WriteFileBytes(dir->File("DRUV.CFG"), testing::SampleBytes("DRUV.CFG"));
  }
  const auto without = RunDruv(plain.path(), {}, "MAIL.TXT\nab");
  const auto with = RunDruv(json.path(), {"--json"}, "MAIL.TXT\nab");
  ASSERT_EQ(0, without.exit_status);
  ASSERT_EQ(0, with.exit_status);
  EXPECT_EQ(without.out, with.out);  // the option adds nothing to the screens
  for (const std::string& name : testing::kRunFiles) {
    EXPECT_EQ(ReadFileBytes(plain.File(name)), ReadFileBytes(json.File(name))) << name;
  }
  EXPECT_FALSE(FileExists(plain.File("RECIPES.JSON")));
  EXPECT_EQ(ReadFileBytes(Fixture("e2e/sample/RECIPES.JSON")),
            ReadFileBytes(json.File("RECIPES.JSON")));
}

// Every kind, a two-column Meal-Master list with sections and a continuation, UTF-8 and
// code page 437 text, quotes, a backslash, a tab and a control byte.
TEST(JsonRun, EveryKindAndEveryKindOfText) {
  ScratchDir dir;
  WriteFileBytes(dir.File("MAIL.TXT"), ReadFileBytes(Fixture("e2e/json/MAIL.TXT")));
  WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
  WriteFileBytes(dir.File("RECIPES.JSON"), "from an earlier run");
  ASSERT_EQ(0, RunDruv(dir.path(), {"MAIL.TXT", "--json"}, "ab").exit_status);
  EXPECT_EQ(ReadFileBytes(Fixture("e2e/json/RECIPES.JSON")),
            ReadFileBytes(dir.File("RECIPES.JSON")));
}

TEST(JsonRun, RecipesJsonIsAWorkFile) {
  ScratchDir dir;
  const std::string mail = "my only copy\r\n---Start\r\nx\r\n\r\n---End\r\n";
  WriteFileBytes(dir.File("RECIPES.JSON"), mail);
  WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0");
  const auto run = RunDruv(dir.path(), {"--json", "RECIPES.JSON"}, "");
  EXPECT_EQ(2, run.exit_status);
  EXPECT_NE(std::string::npos,
            run.out.find("Input file is a work file of this program: RECIPES.JSON"))
      << run.out;
  EXPECT_EQ(mail, ReadFileBytes(dir.File("RECIPES.JSON")));
  EXPECT_FALSE(FileExists(dir.File("OTHER")));
  // Without the option it is mail like any other.
  EXPECT_EQ(0, RunDruv(dir.path(), {"RECIPES.JSON"}, "ab").exit_status);
  EXPECT_EQ(mail, ReadFileBytes(dir.File("RECIPES.JSON")));
}

}  // namespace
}  // namespace druv
