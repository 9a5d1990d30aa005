// Runs with --json: RECIPES.JSON beside everything a run writes without it, byte for byte.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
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

// The names in a folder, sorted.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  DIR* const folder = opendir(dir.c_str());
  if (folder == nullptr) return names;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(folder);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Origins(const std::string& json) {
  static const std::regex kOrigin(R"re("isBasedOn":"([^"]*)")re");
  std::vector<std::string> origins;
  for (std::sregex_iterator it(json.begin(), json.end(), kOrigin), end; it != end; ++it) {
    origins.push_back((*it)[1]);
  }
  return origins;
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Each object names the file and line its recipe starts on, though the sort files hold
// neither: with -k across files, a Meal-Master recipe held back while the one its last
// line starts is collected, another held back while that one is set aside and then
// collected again, and recipes after the one set aside.
TEST(JsonRun, EachObjectNamesTheFileAndLineItsRecipeStartsOn) {
  // A Meal-Master recipe that the next one's start line ends.
  const std::vector<std::string> open_dash_form = {"---------- Recipe via Meal-Master (tm) v8.02",
                                                   "",
                                                   "      Title: Scones",
                                                   " Categories: Breads",
                                                   "      Yield: 6",
                                                   "",
                                                   "  2 c flour",
                                                   ""};
  std::vector<std::string> a = {"mail", "---Start", "Good Other", "", "---End", "more mail"};
  std::vector<std::string> b = {"filler", "filler"};
  b.insert(b.end(), open_dash_form.begin(), open_dash_form.end());  // line 3: held back
  b.insert(b.end(), open_dash_form.begin(), open_dash_form.end());  // line 11
  b.insert(b.end(), {"-----", "mail"});
  std::vector<std::string> c = {"filler", "filler", "filler"};
  c.insert(c.end(), open_dash_form.begin(), open_dash_form.end());  // line 4: held back
  c.insert(c.end(),
           {"------------- Recipe Extracted from Meal-Master (tm) v6.15 --------------------",
            "     Title: Soup", "Not in its columns", "-----"});        // line 12: set aside
  c.insert(c.end(), {"mail", "---Start", "Late Other", "", "---End"});  // line 17

  ScratchDir dir, temp;
  WriteFileBytes(dir.File("A.TXT"), CrLfLines(a));
  WriteFileBytes(dir.File("B.TXT"), CrLfLines(b));
  WriteFileBytes(dir.File("C.TXT"), CrLfLines(c));
  WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
  setenv("TMPDIR", temp.path().c_str(), 1);
  const auto run = RunDruv(dir.path(), {"-k", "--json", "A.TXT", "B.TXT", "C.TXT"}, "ab");
  unsetenv("TMPDIR");
  ASSERT_EQ(1, run.exit_status) << run.out;  // one recipe set aside
  EXPECT_NE(std::string::npos, ReadFileBytes(dir.File("REJECTS.TXT")).find("Not in its columns"));
  // In conversion order: IMPORT.MMF, then OTHER.
  EXPECT_EQ((std::vector<std::string>{"B.TXT, line 3", "B.TXT, line 11", "C.TXT, line 4",
                                      "A.TXT, line 2", "C.TXT, line 17"}),
            Origins(ReadFileBytes(dir.File("RECIPES.JSON"))));
  EXPECT_TRUE(Listing(temp.path()).empty());  // the notes of the origins had no name
}

// Neither with the option nor without it is anything but the program's own files left in
// the folder.
TEST(JsonRun, LeavesNoOtherFileInTheFolder) {
  std::vector<std::string> expected = testing::kRunFiles;
  expected.insert(expected.end(), {"DRUV.CFG", "MAIL.TXT"});
  std::sort(expected.begin(), expected.end());
  for (const bool json : {false, true}) {
    ScratchDir dir;
    WriteFileBytes(dir.File("MAIL.TXT"), testing::SampleBytes("MAIL.TXT"));
    WriteFileBytes(dir.File("DRUV.CFG"), testing::SampleBytes("DRUV.CFG"));
    setenv("TMPDIR", dir.path().c_str(), 1);  // even when told to put temporary files there
    const auto run = RunDruv(dir.path(),
                             json ? std::vector<std::string>{"--json", "MAIL.TXT"}
                                  : std::vector<std::string>{"MAIL.TXT"},
                             "ab");
    unsetenv("TMPDIR");
    ASSERT_EQ(0, run.exit_status);
    std::vector<std::string> files = expected;
    if (json) files.push_back("RECIPES.JSON");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, Listing(dir.path())) << (json ? "--json" : "without --json");
  }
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
