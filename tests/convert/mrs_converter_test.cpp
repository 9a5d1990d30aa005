/*
 * Checks the title and keywords lines that the MRS converter makes from a recipe's own lines under
 * different case settings. Each case gives a whole input line with its marker and expects the
 * whole output line, so marker, blanks and letter case are tested together.
 */
#include "convert/mrs_converter.h"

#include <gtest/gtest.h>

#include <string>

namespace druv {
namespace {

// With the first setting at 1 the second still matters: 0 and 1 give capitals, 2 gives mixed case.
TEST(MrsConverter, TitleLines) {
  const std::string pie = "TITLE:     apple-pie (old style)  ";
  struct {
    std::string line;
    CaseSettings settings;
    std::string want;
  } kCases[] = {
      {pie, {0, 0, 0}, "Title: Apple-Pie (Old Style)"},
      {pie, {1, 1, 0}, "Title: APPLE-PIE (OLD STYLE)"},
      {pie, {1, 0, 0}, "Title: APPLE-PIE (OLD STYLE)"},
      {pie, {1, 2, 0}, "Title: Apple-Pie (Old Style)"},
      {"TITLE:     ", {0, 0, 0}, "Title: "},
  };
  std::string out;  // one for all cases: each line overwrites it
  for (const auto& c : kCases) EXPECT_EQ(c.want, MrsTitleLine(c.line, c.settings, &out)) << c.line;
}

// Each blank between words becomes a comma and a blank, whatever stands beside it: the two blanks
// in "a  b" give an empty item, and a comma already there is doubled.
TEST(MrsConverter, KeywordsLines) {
  const std::string soup = "KEYWORDS:  Soup Chicken";
  struct {
    std::string line;
    CaseSettings settings;
    std::string want;
  } kCases[] = {
      {soup, {0, 0, 0}, "Keywords: soup, chicken"},
      {soup, {1, 0, 0}, "Keywords: soup, chicken"},
      {soup, {0, 1, 0}, "Keywords: Soup, Chicken"},
      {soup, {1, 0, 1}, "Keywords: Soup, Chicken"},
      {soup, {1, 1, 3}, "Keywords: SOUP, CHICKEN"},
      {"KEYWORDS:  soup chicken easy", {0, 0, 0}, "Keywords: soup, chicken, easy"},
      {"KEYWORDS:  a  b", {0, 0, 0}, "Keywords: a, , b"},
      {"KEYWORDS:  soup, chicken", {0, 0, 0}, "Keywords: soup,, chicken"},
      // No fallback word: an empty list stays empty.
      {"KEYWORDS:  ", {1, 1, 0}, "Keywords: "},
      {"KEYWORDS:       ", {0, 0, 0}, "Keywords: "},
  };
  std::string out;  // one for all cases: each line overwrites it
  for (const auto& c : kCases)
    EXPECT_EQ(c.want, MrsKeywordsLine(c.line, c.settings, &out)) << c.line;
}

}  // namespace
}  // namespace druv
