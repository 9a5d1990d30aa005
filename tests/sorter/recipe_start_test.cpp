#include "sorter/recipe_start.h"

#include <gtest/gtest.h>

#include <string>

namespace druv {
namespace {

std::string Spaces(int n) {
  return std::string(static_cast<size_t>(n), ' ');
}

// "Recipe Ext" placed so that it starts at column `col`.
std::string RecipeExtAt(int col) {
  return std::string(col - 1, '-') + "Recipe Extracted from";
}

TEST(DetectRecipeStart, TheLaterMealMasterFormOnlyWhenAskedFor) {
  const struct {
    std::string line;
    RecipeStart with_option;
  } kCases[] = {
      {"MMMMM----- Recipe via Meal-Master (tm) v8.05", RecipeStart::kMealMasterMmmmm},
      {"MMMMM-----Meal-Master", RecipeStart::kMealMasterMmmmm},
      {"MMMMM-----" + std::string(200, ' ') + "Meal-Master", RecipeStart::kMealMasterMmmmm},
      {"MMMMM---- Recipe via Meal-Master", RecipeStart::kNone},  // four dashes
      {"MMMMM----- Recipe via meal-master", RecipeStart::kNone},
      {"MMMMM-----SAUCE-----", RecipeStart::kNone},
      {"MMMMM", RecipeStart::kNone},
      {" MMMMM----- Recipe via Meal-Master", RecipeStart::kNone},
      {"MRS: MASTER RECIPE", RecipeStart::kMrs},  // the other test on an "M" line holds still
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.with_option, DetectRecipeStart(c.line, true).start) << c.line;
    if (c.with_option != RecipeStart::kNone) {
      EXPECT_TRUE(StartPrefilter(true).MayStart(c.line)) << c.line;
    }
    const RecipeStart without =
        c.with_option == RecipeStart::kMealMasterMmmmm ? RecipeStart::kNone : c.with_option;
    EXPECT_EQ(without, DetectRecipeStart(c.line).start) << c.line;
    EXPECT_EQ(IsMealMasterStart(c.with_option), IsMealMasterStartLine(c.line, true)) << c.line;
    EXPECT_EQ(IsMealMasterStart(without), IsMealMasterStartLine(c.line, false)) << c.line;
  }
}

// A line whose first byte begins no marker meets the Meal-Master header test alone, which
// has a quick way of its own to rule a line out.
TEST(DetectRecipeStart, LinesOnlyTheHeaderTestMeets) {
  auto at = [](int col, std::string_view tail) {
    return std::string(col - 1, 'x') + std::string(tail);
  };
  const struct {
    std::string line;
    int column;  // 0: no start
  } kCases[] = {
      {at(11, "Recipe Ext"), 0},
      {at(12, "Recipe Ext"), 12},  // 21 characters, the shortest line that holds it
      {at(12, "Recipe Ex"), 0},
      {at(16, "Recipe Extracted"), 16},
      {at(18, "Recipe Ext"), 18},
      {at(19, "Recipe Ext"), 0},
      {at(12, "Recipe ext"), 0},
      {at(14, "RRecipe Ext"), 15},  // a first letter that leads nowhere comes before
      {"x" + std::string(20, 'R'), 0},
  };
  for (const auto& c : kCases) {
    const StartMatch match = DetectRecipeStart(c.line);
    EXPECT_EQ(c.column != 0 ? RecipeStart::kMealMasterHeader : RecipeStart::kNone, match.start)
        << c.line;
    if (c.column != 0) {
      EXPECT_EQ(c.column, match.marker_column) << c.line;
    }
    EXPECT_EQ(match.start, ExamineLineBetweenRecipes(c.line, false).start) << c.line;
    if (c.column != 0) {
      EXPECT_TRUE(StartPrefilter(false).MayStart(c.line)) << c.line;
    }
  }
}

TEST(DetectRecipeStart, MarkersAndNearMisses) {
  struct {
    std::string line;
    RecipeStart want;
    int column;  // checked where the start reports one
  } cases[] = {
      {RecipeExtAt(11), RecipeStart::kNone, 0},
      {RecipeExtAt(12), RecipeStart::kMealMasterHeader, 12},
      {RecipeExtAt(15), RecipeStart::kMealMasterHeader, 15},
      {RecipeExtAt(18), RecipeStart::kMealMasterHeader, 18},
      {RecipeExtAt(19), RecipeStart::kNone, 0},
      {Spaces(11) + "Recipe Ex", RecipeStart::kNone, 0},  // line ends inside the marker
      {Spaces(11) + "recipe ext", RecipeStart::kNone, 0},
      // The lowest column wins.
      {Spaces(11) + "Recipe ExtRecipe Ext", RecipeStart::kMealMasterHeader, 12},
      {"-----Meal-Master", RecipeStart::kMealMasterDashes, 6},
      {"---------- Recipe via Meal-Master (tm) v8.05", RecipeStart::kMealMasterDashes, 23},
      {"-----" + std::string(63, '-') + "Meal-Master", RecipeStart::kMealMasterDashes, 69},
      {"-----" + std::string(64, '-') + "Meal-Master", RecipeStart::kNone, 0},
      {"---- Meal-Master", RecipeStart::kNone, 0},  // four dashes
      {"----- meal-master", RecipeStart::kNone, 0},
      {"-----", RecipeStart::kNone, 0},
      {"-Begin Recipe Export", RecipeStart::kQuikBook, 1},
      {"-Begin", RecipeStart::kQuikBook, 1},
      {" -Begin Recipe Export", RecipeStart::kQuikBook, 1},
      {"  -Begin Recipe Export", RecipeStart::kNone, 0},
      {"-BEGIN RECIPE EXPORT", RecipeStart::kNone, 0},
      {"-begin recipe export- QuikBook", RecipeStart::kQuikBookLowerCase, 1},
      {"-begin Recipe Export-", RecipeStart::kNone, 0},
      {"-begin recipe export", RecipeStart::kNone, 0},
      {"    ********** Recipe", RecipeStart::kCompuChef, 1},
      {"    *********", RecipeStart::kNone, 0},
      {"     *********", RecipeStart::kCompuChefShifted, 1},
      {"     **********", RecipeStart::kCompuChefShifted, 1},
      {"   **********", RecipeStart::kNone, 0},
      {"MRS: MASTER RECIPE", RecipeStart::kMrs, 1},
      {"MRS: MASTER", RecipeStart::kNone, 0},
      {"mrs: master recipe", RecipeStart::kNone, 0},
      {"=====< RECIPE >=====", RecipeStart::kVittles, 1},
      {"=====< Recipe >=====", RecipeStart::kNone, 0},
      {"---Start", RecipeStart::kOther, 1},
      {"---start", RecipeStart::kNone, 0},
      {"%%%%%%%%%%%%", RecipeStart::kStevens, 1},
      {"%%%%%%%%%%%", RecipeStart::kNone, 0},
      {"", RecipeStart::kNone, 0},
      {"Just some mail text", RecipeStart::kNone, 0},
  };
  const StartPrefilter prefilter(false);
  for (const auto& c : cases) {
    StartMatch got = DetectRecipeStart(c.line);
    EXPECT_EQ(c.want, got.start) << c.line;
    if (c.want != RecipeStart::kNone) {
      EXPECT_TRUE(prefilter.MayStart(c.line)) << c.line;
    }
    if (c.want != RecipeStart::kNone) {
      EXPECT_EQ(c.column, got.marker_column) << c.line;
    }
  }
}

TEST(DetectRecipeStart, EarlierTestWins) {
  // A Meal-Master header that also begins with dashes and names Meal-Master is a header.
  EXPECT_EQ(RecipeStart::kMealMasterHeader,
            DetectRecipeStart("------------- Recipe Extracted from Meal-Master (tm) v6.14").start);
  EXPECT_EQ(RecipeStart::kMealMasterHeader, DetectRecipeStart("---Start   Recipe Ext").start);
}

TEST(IsQuotedLine, QuoteMarksInTheFirstNineColumns) {
  struct {
    std::string line;
    bool quoted;
  } cases[] = {
      {">", true},
      {"> quoted", true},
      {Spaces(8) + ">", true},   // column 9
      {Spaces(9) + ">", false},  // column 10
      {"JB>" + Spaces(20), true},
      {"::", true},
      {Spaces(8) + "::", true},   // columns 9 and 10
      {Spaces(9) + "::", false},  // columns 10 and 11
      {Spaces(8) + ":", false},
      {"a:b:c:d:e:", false},
      {"", false},
      {"    ********** Recipe", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.quoted, IsQuotedLine(c.line)) << c.line;
}

// The tests look at a line's first bytes in blocks; lines built of the bytes that matter,
// of every length around the blocks' edges, must get what the plain rules give. The
// Meal-Master tests made alone must tell what the whole row of tests tells.
TEST(ExamineLineBetweenRecipes, AgreesWithThePlainRules) {
  auto plainly_quoted = [](std::string_view line) {
    for (size_t i = 0; i < 9 && i < line.size(); ++i) {
      if (line[i] == '>' || (line[i] == ':' && i + 1 < line.size() && line[i + 1] == ':')) {
        return true;
      }
    }
    return false;
  };
  const std::string_view kPieces[] = {">",
                                      ":",
                                      "::",
                                      " ",
                                      "x",
                                      "-----",
                                      "-Begin",
                                      "Recipe Ext",
                                      "    **********",
                                      "%%%%%%%%%%%%",
                                      "Meal-Master",
                                      "MMMMM-----"};
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245 + 12345) >> 16; };
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    const size_t pieces = next() % 8;
    for (size_t p = 0; p < pieces; ++p) line += kPieces[next() % std::size(kPieces)];
    // A view cut out of a longer text: what stands behind its end must not count.
    line += ">::-Begin";
    const std::string_view view = std::string_view(line).substr(0, next() % line.size());
    const bool quoted = plainly_quoted(view);
    ASSERT_EQ(quoted, IsQuotedLine(view)) << line;
    for (bool mmmmm : {false, true}) {
      const StartMatch alone = DetectRecipeStart(view, mmmmm);
      const StartMatch both = ExamineLineBetweenRecipes(view, mmmmm);
      if (alone.start != RecipeStart::kNone) {
        ASSERT_TRUE(StartPrefilter(mmmmm).MayStart(view)) << line;
      }
      ASSERT_EQ(quoted ? RecipeStart::kNone : alone.start, both.start) << line;
      ASSERT_EQ(IsMealMasterStart(alone.start) ? alone.start : RecipeStart::kNone,
                MealMasterStartOf(view, mmmmm))
          << line;
      ASSERT_EQ(quoted ? 0 : alone.marker_column, both.marker_column) << line;
    }
  }
}

// The prefilter is what lets mail pass quickly: the lines of a message's head and foot and
// of its text are ruled out, and so are lines that only begin like a marker.
TEST(StartPrefilter, RulesOutOrdinaryMailLines) {
  const std::string_view kMail[] = {
      "Msg  : 123 of 456",
      "From : John Smith                 1:123/456       Sun 12 Jan 97 10:12",
      "--- Blue Wave/DOS v2.30",
      " * Origin: Kitchen Table BBS (1:123/456)",
      " BK> Does anyone have a good chicken soup?",
      "Hi everybody, I tried the soup last night and it was great.",
      "",
      "-",
      "MR",
      "-Bed",
      "=== rule",
      "%%% rule",
      "xxxxxxxxxxRecipe Ext",          // the header marker a column early
      "xxxxxxxxxxxxxxxxxxRecipe Ext",  // a column late
      "    3/4 c  Sugar",              // indented as a CompuChef marker is
      "     * a note",
      "MMMMM",
  };
  for (bool mmmmm : {false, true}) {
    const StartPrefilter prefilter(mmmmm);
    for (std::string_view line : kMail) EXPECT_FALSE(prefilter.MayStart(line)) << line;
  }
  EXPECT_TRUE(StartPrefilter(true).MayStart("MMMMM-----"));
  EXPECT_FALSE(StartPrefilter(false).MayStart("MMMMM-----"));
}

TEST(AppendStandardQuikBookStart, KeepsAtMost57CharactersFromColumn22) {
  std::string out;
  AppendStandardQuikBookStart("-begin recipe export- QuikBook v1", &out);
  EXPECT_EQ("-Begin Recipe Export- QuikBook v1", out);

  out.clear();
  AppendStandardQuikBookStart("-begin recipe export-", &out);
  EXPECT_EQ("-Begin Recipe Export-", out);

  out.clear();
  std::string tail(70, 'x');
  AppendStandardQuikBookStart("-begin recipe export-" + tail, &out);
  EXPECT_EQ("-Begin Recipe Export-" + std::string(57, 'x'), out);
}

}  // namespace
}  // namespace druv
