// The bundled sample, run through the program end to end: every file it writes and the
// screens it shows, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"

namespace druv {
namespace {

using testing::ReadFileBytes;
using testing::RunDruv;
using testing::ScratchDir;
using testing::WriteFileBytes;

std::string Expected(const std::string& name) {
  return ReadFileBytes(testing::Fixture("e2e/sample/" + name));
}

class SampleRun : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(dir_.File("MAIL.TXT"), testing::SampleBytes("MAIL.TXT"));
    WriteFileBytes(dir_.File("DRUV.CFG"), testing::SampleBytes("DRUV.CFG"));
  }
  testing::RunResult Run() { return RunDruv(dir_.path(), {}, "MAIL.TXT\nab"); }

  ScratchDir dir_;
};

TEST_F(SampleRun, WritesEveryFileAndShowsBothScreens) {
  auto run = Run();
  ASSERT_EQ(0, run.exit_status);
  for (const auto& name : testing::kRunFiles) {
    EXPECT_EQ(Expected(name), ReadFileBytes(dir_.File(name))) << name;
  }
  // Three dumps: the wait after the sort, the wait after the conversion, the end.
  std::string cleared(25, '\n');
  EXPECT_EQ(Expected("sort_screen.txt") + Expected("conversion_screen.txt") + cleared, run.out);
  EXPECT_EQ(testing::SampleBytes("MAIL.TXT"),
            ReadFileBytes(dir_.File("MAIL.TXT")));  // input untouched
}

TEST_F(SampleRun, SecondRunRewritesAllButTheAppendedMealMasterOutput) {
  ASSERT_EQ(0, Run().exit_status);
  ASSERT_EQ(0, Run().exit_status);
  for (const auto& name : testing::kRunFiles) {
    std::string want = Expected(name);
    if (name == "MM2QBOUT") want += want;
    EXPECT_EQ(want, ReadFileBytes(dir_.File(name))) << name;
  }
}

TEST(ErrorScreenRun, KeepsRecipesWrittenBeforeAndConvertsNothing) {
  ScratchDir dir;
  std::string mail = "---Start\r\nSoup\r\nwater\r\n\r\n---End\r\n";  // lines 1-5
  mail += "=====< RECIPE EXTRACTED FROM VITTLES >=====\r\n";         // line 6
  for (int i = 0; i < 250; ++i) mail += "no tear line\r\n";
  WriteFileBytes(dir.File("MAIL.TXT"), mail);
  WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
  auto run = RunDruv(dir.path(), {"MAIL.TXT"}, "");
  EXPECT_EQ(1, run.exit_status);
  EXPECT_EQ("---Start\r\nSoup\r\nwater\r\n \r\n---End\r\n", ReadFileBytes(dir.File("OTHER")));
  EXPECT_EQ("", ReadFileBytes(dir.File("VITTLES")));
  EXPECT_FALSE(testing::FileExists(dir.File("VT2QBOUT")));
  EXPECT_FALSE(testing::FileExists(dir.File("MM2QBOUT")));
  // No key wait: the only dump is the one at the end.
  ASSERT_EQ(25u * 1, static_cast<size_t>(std::count(run.out.begin(), run.out.end(), '\n')));
  EXPECT_NE(std::string::npos,
            run.out.find("\n         │   This recipe starts on line 6  in your               │\n"))
      << run.out;
}

}  // namespace
}  // namespace druv
