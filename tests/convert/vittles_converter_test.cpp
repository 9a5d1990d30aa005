/*
 * Checks the title and keywords lines of the Vittles converter under different case settings,
 * including the fallback word for a blank list and the cut of a long one.
 */
#include "convert/vittles_converter.h"

#include <gtest/gtest.h>

#include <string>

namespace druv {
namespace {

TEST(VittlesConverter, TitleLines) {
  const std::string pie = "    RECIPE NAME: chicken pot-pie (easy)";
  struct {
    std::string line;
    CaseSettings settings;
    std::string want;
  } kCases[] = {
      {pie, {0, 1, 0}, "Title: Chicken Pot-Pie (Easy)"},
      {pie, {1, 0, 0}, "Title: CHICKEN POT-PIE (EASY)"},
      {pie, {1, 1, 1}, "Title: CHICKEN POT-PIE (EASY)"},
      {"    RECIPE NAME:    ", {0, 0, 0}, "Title: "},
  };
  std::string out;  // one for all cases: each line overwrites it
  for (const auto& c : kCases)
    EXPECT_EQ(c.want, VittlesTitleLine(c.line, c.settings, &out)) << c.line;
}

// Unlike a list parted by blanks, the text here keeps its own separators: "beef soup" stays one
// keyword, and only the commas already written part the items.
TEST(VittlesConverter, KeywordsLines) {
  const std::string peas = "KEY INGREDIENTS: Chicken, Peas";
  const std::string blank = "KEY INGREDIENTS:      ";
  // The marker takes 17 characters and the 68 letters fill columns 18 to 85, so "b" stands in
  // column 86, the last one kept, and "TAIL" starts right behind the cut.
  const std::string long_line = "KEY INGREDIENTS: " + std::string(68, 'a') + "bTAIL" +
                                std::string(10, 'x');  // 100 characters
  struct {
    std::string line;
    CaseSettings settings;
    std::string want;
  } kCases[] = {
      {peas, {0, 0, 0}, "Keywords: chicken, peas"},
      {peas, {1, 0, 0}, "Keywords: chicken, peas"},
      {peas, {0, 1, 0}, "Keywords: Chicken, Peas"},
      {peas, {1, 0, 1}, "Keywords: Chicken, Peas"},
      {peas, {1, 1, 4}, "Keywords: CHICKEN, PEAS"},
      {"KEY INGREDIENTS: beef soup", {0, 0, 0}, "Keywords: beef soup"},  // no separators added
      {"KEY INGREDIENTS: peas (", {0, 1, 0}, "Keywords: Peas ("},
      {"KEY INGREDIENTS: stir-", {0, 1, 0}, "Keywords: Stir-"},
      {blank, {0, 0, 0}, "Keywords: misc"},
      {blank, {0, 1, 0}, "Keywords: Misc"},
      {blank, {1, 1, 0}, "Keywords: MISC"},
      {"KEY INGREDIENTS: ", {1, 0, 1}, "Keywords: Misc"},
      // Only columns 18 to 86 are kept.
      {long_line, {0, 0, 0}, "Keywords: " + std::string(68, 'a') + "b"},
  };
  std::string out;  // one for all cases: each line overwrites it
  for (const auto& c : kCases) {
    EXPECT_EQ(c.want, VittlesKeywordsLine(c.line, c.settings, &out)) << c.line;
  }
  // "Keywords: " is 10 characters and columns 18 to 86 are 69, which makes 79.
  EXPECT_EQ(79u, VittlesKeywordsLine(long_line, {0, 0, 0}, &out).size());
}

}  // namespace
}  // namespace druv
