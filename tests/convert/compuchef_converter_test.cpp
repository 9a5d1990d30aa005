#include "convert/compuchef_converter.h"

#include <gtest/gtest.h>

#include <string>

namespace druv {
namespace {

std::string TitleLine(std::string_view title) {
  return "    ***** " + std::string(title) + " *****";
}

// A categories line with its three fields padded to 16 columns.
std::string Categories(std::string f1, std::string f2 = "", std::string f3 = "") {
  f1.resize(16, ' ');
  if (!f3.empty()) f2.resize(16, ' ');
  return "    Categories: " + f1 + f2 + f3;
}

TEST(CompuChefConverter, TitleLines) {
  struct {
    std::string line;
    CaseSettings settings;
    std::string want;
  } kCases[] = {
      {TitleLine("CHICKEN-FRIED STEAK"), {0, 0, 0}, "Title: Chicken-Fried Steak"},
      {TitleLine("CHICKEN-FRIED STEAK"), {1, 0, 1}, "Title: CHICKEN-FRIED STEAK"},
      {TitleLine("chicken-fried steak"), {1, 1, 0}, "Title: CHICKEN-FRIED STEAK"},
      {TitleLine("CHICKEN-FRIED STEAK"), {1, 2, 0}, "Title: Chicken-Fried Steak"},
      {TitleLine("   beef  stew    "), {0, 0, 0}, "Title: Beef  Stew"},
      // The last six characters go whatever they are.
      {"    ***** Pot Roast123456", {0, 0, 0}, "Title: Pot Roast"},
      {"    ***** 123456", {0, 0, 0}, "Title: "},  // 16 characters: no room for a title
      {"    ***** ab", {0, 0, 0}, "Title: "},      // shorter still
  };
  std::string out;  // one for all cases: each line overwrites it
  for (const auto& c : kCases) {
    EXPECT_EQ(c.want, CompuChefTitleLine(c.line, c.settings, &out)) << c.line;
  }
}

TEST(CompuChefConverter, KeywordsLines) {
  const std::string three = Categories("SOUPS", "BEEF", "MAIN DISH");
  const std::string blank_first = Categories("", "SOUPS", "BEEF");
  struct {
    std::string line;
    CaseSettings settings;
    std::string want;
  } kCases[] = {
      {three, {0, 0, 0}, "Keywords: soups, beef, main dish"},
      {three, {1, 1, 0}, "Keywords: SOUPS, BEEF, MAIN DISH"},
      {three, {1, 0, 1}, "Keywords: Soups, Beef, Main dish"},
      {three, {0, 1, 0}, "Keywords: Soups, Beef, Main dish"},
      {three, {0, 1, 1}, "Keywords: Soups, Beef, Main dish"},
      {three, {1, 0, 0}, "Keywords: soups, beef, main dish"},
      {Categories("SOUPS"), {1, 0, 1}, "Keywords: Soups"},
      {"    Categories: SOUPS", {0, 0, 0}, "Keywords: soups"},  // the line ends in the field
      // An empty first field gives the fallback word alone, not restyled.
      {blank_first, {1, 1, 5}, "Keywords: MISC"},
      {blank_first, {1, 0, 1}, "Keywords: Misc"},
      {blank_first, {0, 1, 0}, "Keywords: Misc"},
      {blank_first, {0, 1, 1}, "Keywords: misc"},
      {blank_first, {0, 0, 0}, "Keywords: misc"},
      {"    Categories: ", {0, 0, 0}, "Keywords: misc"},
      // The list stops at the first empty field.
      {Categories("SOUPS", "", "BEEF"), {0, 0, 0}, "Keywords: soups"},
      {Categories("SOUPS", "BEEF"), {0, 0, 0}, "Keywords: soups, beef"},
      // Leading blanks of a field stay.
      {Categories(" SOUPS"), {0, 0, 0}, "Keywords:  soups"},
      // The third field ends at column 63.
      {Categories("A", "B", "THIRDFIELDISLONG"), {0, 0, 0}, "Keywords: a, b, thirdfieldislon"},
      {Categories("CR\x82PES"), {1, 1, 0}, "Keywords: CR\x82PES"},
  };
  std::string out;  // one for all cases: each line overwrites it
  for (const auto& c : kCases) {
    EXPECT_EQ(c.want, CompuChefKeywordsLine(c.line, c.settings, &out))
        << c.line << " with " << c.settings.setting1 << c.settings.setting2 << c.settings.setting3;
  }
}

}  // namespace
}  // namespace druv
