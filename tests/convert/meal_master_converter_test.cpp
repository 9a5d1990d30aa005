#include "convert/meal_master_converter.h"

#include <gtest/gtest.h>

#include <string>

namespace druv {
namespace {

TEST(MealMasterConverter, TitleLines) {
  const std::string old_style = "     Title: CHICKEN-FRIED STEAK (OLD STYLE)";
  struct {
    std::string line;
    CaseSettings settings;
    std::string want;
  } kCases[] = {
      {old_style, {0, 0, 0}, "Title: Chicken-Fried Steak (Old Style)"},
      {old_style, {1, 0, 7}, "Title: CHICKEN-FRIED STEAK (OLD STYLE)"},
      {old_style, {1, 1, 0}, "Title: CHICKEN-FRIED STEAK (OLD STYLE)"},
      {old_style, {1, 2, 0}, "Title: Chicken-Fried Steak (Old Style)"},
      // Cut before the first "+"; the blank in front of it stays.
      {"     Title: CHICKEN SOUP + DUMPLINGS + MORE", {0, 0, 0}, "Title: Chicken Soup "},
      {"     Title: +Everything", {0, 0, 0}, "Title: "},
      {"     Title:    ", {0, 0, 0}, "Title: "},
  };
  std::string out;  // one for all cases: each line overwrites it
  for (const auto& c : kCases) {
    EXPECT_EQ(c.want, MealMasterTitleLine(c.line, c.settings, &out)) << c.line;
  }
}

TEST(MealMasterConverter, KeywordsLines) {
  const std::string main_dish = "Categories: Main dish Beef Soups";
  struct {
    std::string line;
    CaseSettings settings;
    std::string want;
  } kCases[] = {
      {main_dish, {0, 0, 0}, "Keywords: main dish, beef, soups"},
      {main_dish, {0, 1, 0}, "Keywords: Main Dish, Beef, Soups"},
      {main_dish, {1, 0, 1}, "Keywords: Main Dish, Beef, Soups"},
      {main_dish, {1, 1, 9}, "Keywords: MAIN DISH, BEEF, SOUPS"},
      // A two-word category keeps its blank only at the head of the list.
      {"Categories: Beef Main dish", {0, 0, 0}, "Keywords: beef, main, dish"},
      {"Categories:   Side dish  Meat loaf ", {0, 0, 0}, "Keywords: side dish, , meat, loaf"},
      {"Categories: Meat loaf", {0, 0, 0}, "Keywords: meat loaf"},
      {"Categories: Ground beef Chili", {0, 0, 0}, "Keywords: ground beef, chili"},
      {"Categories: Ground beefy Chili", {0, 0, 0}, "Keywords: ground beefy, chili"},
      {"Categories: Main dishes Beef", {0, 0, 0}, "Keywords: main dishes, beef"},
      // The head is compared whatever the case of its letters.
      {"Categories: MEAT LOAF Beef", {0, 0, 0}, "Keywords: meat loaf, beef"},
      {"Categories: gROUND bEEF", {1, 1, 0}, "Keywords: GROUND BEEF"},
      {"Categories: Main", {0, 0, 0}, "Keywords: main"},
      // Commas already there get a blank too, and the blank after them a comma.
      {"Categories: Main dish, Beef", {0, 0, 0}, "Keywords: main dish, , beef"},
      {"Categories: Soups,Beef", {0, 0, 0}, "Keywords: soups, beef"},
      {"Categories: a b c d e f", {0, 0, 0}, "Keywords: a, b, c, d, e, f"},
      // An empty list becomes "misc" before the style.
      {"Categories: ", {0, 0, 0}, "Keywords: misc"},
      {"Categories:    ", {0, 1, 0}, "Keywords: Misc"},
      {"Categories: ", {1, 1, 0}, "Keywords: MISC"},
      {"Categories: ", {1, 0, 0}, "Keywords: misc"},
  };
  std::string out;  // one for all cases: each line overwrites it
  for (const auto& c : kCases) {
    EXPECT_EQ(c.want, MealMasterKeywordsLine(c.line, c.settings, &out)) << c.line;
  }
}

}  // namespace
}  // namespace druv
