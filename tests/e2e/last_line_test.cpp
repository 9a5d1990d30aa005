// Runs of the program on recipes of every kind that writes a blank line before its end
// line, through both phases: a recipe's last line of text reaches its sort file, its
// import file and RECIPES.JSON, and a blank last line is written as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace druv {
namespace {

using testing::ReadFileBytes;
using testing::ScratchDir;
using testing::WriteFileBytes;

constexpr std::string_view kClosing = "\r\r\n";
constexpr std::string_view kRecordEnd = "-End Recipe Export-";

std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

size_t Count(const std::string& text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// One row per kind: its recipe up to the line before the end line, its end line and the
// files it goes to.
struct Kind {
  std::string name;
  std::vector<std::string> head;  // the start line, the lines the converter reads, a body line
  std::string end;
  bool empty_after_end;  // CompuChef writes an empty line after the end line
  bool may_stand_alone;  // its start line and end line alone make a recipe
  std::string sort_file;
  std::string output_file;  // "" : the sort file is already the import file
};
// clang-format off
const Kind kKinds[] = {
    {"Other", {"---Start", "Rice Pilaf", "1 cup rice"},
     "---End", false, true, "OTHER", "OT2QBOUT"},
    {"QuikBook", {"-Begin Recipe Export- QuikBook version 0.96 Beta A", "", "Title: Rice Pilaf",
                  "Keywords: grains", "1 cup rice"},
     "-End Recipe Export-", false, true, "QUIKBOOK", ""},
    {"CompuChef", {"    ***************************************", "    ***** Rice Pilaf *****", "",
                   "", "    Categories: GRAINS", "1 cup rice"},
     "    *** Recipe Via Compu-Chef", true, true, "COMPCHEF", "CC2QBOUT"},
    {"MRS", {"MRS: MASTER RECIPE SYSTEM", "TITLE:     Rice Pilaf", "KEYWORDS:  grains",
             "1 cup rice"},
     "--- ", false, true, "MRS-MAST", "MR2QBOUT"},
    {"Stevens", {"%%%%%%%%%%%%%%%", "%%%%%  Rice Pilaf  %%%%%", "", "1 cup rice"},
     "--- ", false, false, "STEVENS", "SS2QBOUT"},
    {"Vittles", {"=====< RECIPE EXTRACTED FROM VITTLES >=====", "", "", "",
                 "    RECIPE NAME: Rice Pilaf", "KEY INGREDIENTS: rice", "1 cup rice"},
     "--- ", false, true, "VITTLES", "VT2QBOUT"},
};
// clang-format on

enum class Last { kEmpty, kBlanks, kText, kMarkerOnly };
struct Case {
  const char* name;
  Last last;
};
constexpr Case kCases[] = {
    {"empty last line", Last::kEmpty},
    {"blanks only", Last::kBlanks},
    {"text", Last::kText},
    {"start and end line alone", Last::kMarkerOnly},
};
const std::string kTextLine = "Cook 25 minutes.";

TEST(LastLine, ReachesTheSortFileAndTheImportFileOrIsTheBlankAsBefore) {
  for (const Kind& k : kKinds) {
    for (const Case& c : kCases) {
      if (c.last == Last::kMarkerOnly && !k.may_stand_alone) continue;
      SCOPED_TRACE(k.name + ", " + c.name);
      std::vector<std::string> recipe = k.head;
      if (c.last == Last::kMarkerOnly) recipe.resize(1);
      if (c.last == Last::kEmpty) recipe.push_back("");
      if (c.last == Last::kBlanks) recipe.push_back("   ");
      if (c.last == Last::kText) recipe.push_back(kTextLine);

      ScratchDir dir;
      WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
      WriteFileBytes(dir.File("MAIL.TXT"),
                     Crlf({"Hello all,"}) + Crlf(recipe) + Crlf({k.end, "Bye"}));
      testing::RunResult run = testing::RunDruv(dir.path(), {"--json", "MAIL.TXT"}, "xy");
      ASSERT_EQ(0, run.exit_status) << run.out;

      // The blank takes the place of a blank last line and follows a line of text; the
      // start line alone is such a line.
      std::vector<std::string> kept = recipe;
      if (c.last == Last::kEmpty || c.last == Last::kBlanks) kept.pop_back();
      kept.insert(kept.end(), {" ", k.end});
      if (k.empty_after_end) kept.push_back("");
      const std::string sorted = ReadFileBytes(dir.File(k.sort_file));
      EXPECT_EQ(Crlf(kept) + std::string(kClosing), sorted);

      // One record, whose body ends in the line kept, then the blank and the end line.
      const std::string output =
          k.output_file.empty() ? sorted : ReadFileBytes(dir.File(k.output_file));
      EXPECT_EQ(1u, Count(output, "-Begin Recipe Export- ")) << output;
      std::string tail = std::string(kRecordEnd) + "\r\n";
      if (c.last == Last::kText) {
        tail = Crlf({kTextLine, " "}) + tail;
      } else if (c.last != Last::kMarkerOnly) {
        tail = Crlf({"1 cup rice", " "}) + tail;
      }
      EXPECT_NE(std::string::npos, output.find(tail)) << output;
      if (k.output_file.empty()) continue;

      // The line of text is a direction of the recipe's one JSON object.
      const std::string json = ReadFileBytes(dir.File("RECIPES.JSON"));
      EXPECT_EQ(1u, Count(json, "\"@type\":\"Recipe\"")) << json;
      EXPECT_EQ(c.last == Last::kText ? 1u : 0u,
                Count(json, "{\"@type\":\"HowToStep\",\"text\":\"" + kTextLine + "\"}"))
          << json;
    }
  }
}

}  // namespace
}  // namespace druv
