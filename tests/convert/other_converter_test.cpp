/*
 * Checks the title and keywords lines of the Other converter, whose keywords line is made from the
 * case settings alone.
 */
#include "convert/other_converter.h"

#include <gtest/gtest.h>

#include <string>

namespace druv {
namespace {

// Only the first setting shows in these titles: 0 gives mixed case and 1 gives capitals, whatever
// the other two hold.
TEST(OtherConverter, TitleLines) {
  const std::string rice = "   chicken-and-rice (quick)  ";
  struct {
    std::string line;
    CaseSettings settings;
    std::string want;
  } kCases[] = {
      {rice, {0, 1, 1}, "Title: Chicken-And-Rice (Quick)"},
      {rice, {1, 0, 0}, "Title: CHICKEN-AND-RICE (QUICK)"},
      {rice, {1, 2, 3}, "Title: CHICKEN-AND-RICE (QUICK)"},
      {"", {0, 0, 0}, "Title: "},
  };
  std::string out;  // one for all cases: each line overwrites it
  for (const auto& c : kCases)
    EXPECT_EQ(c.want, OtherTitleLine(c.line, c.settings, &out)) << c.line;
}

// The third setting can undo the capitals: 1,1,0 gives "MISC", but 1,1,1 gives "misc".
TEST(OtherConverter, KeywordsLineIsTheFallbackWord) {
  struct {
    CaseSettings settings;
    std::string want;
  } kCases[] = {
      {{1, 1, 0}, "Keywords: MISC"}, {{1, 1, 1}, "Keywords: misc"}, {{1, 0, 1}, "Keywords: Misc"},
      {{0, 1, 0}, "Keywords: Misc"}, {{0, 0, 0}, "Keywords: misc"},
  };
  std::string out;  // one for all cases: each line overwrites it
  for (const auto& c : kCases) EXPECT_EQ(c.want, OtherKeywordsLine(c.settings, &out));
}

}  // namespace
}  // namespace druv
