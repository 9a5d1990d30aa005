#include "convert/stevens_converter.h"

#include <gtest/gtest.h>

#include <string>

namespace druv {
namespace {

TEST(StevensConverter, TitleLines) {
  const std::string stew = "%%%%%  beef stew (crock-pot)  %%%%%";
  struct {
    std::string line;
    CaseSettings settings;
    std::string want;
  } kCases[] = {
      {stew, {0, 1, 1}, "Title: Beef Stew (Crock-Pot)"},
      {stew, {1, 0, 0}, "Title: BEEF STEW (CROCK-POT)"},
      {stew, {1, 7, 7}, "Title: BEEF STEW (CROCK-POT)"},
      // The last five characters go, whatever they are.
      {"%%%%%  Stew  %%%%%  ", {0, 0, 0}, "Title: Stew  %%"},
      {"%%%%%   12345", {0, 0, 0}, "Title: "},
      {"%%%%%  abc", {0, 0, 0}, "Title: "},  // too short to lose five
      {"%%%%% ", {0, 0, 0}, "Title: "},
  };
  std::string out;  // one for all cases: each line overwrites it
  for (const auto& c : kCases)
    EXPECT_EQ(c.want, StevensTitleLine(c.line, c.settings, &out)) << c.line;
}

TEST(StevensConverter, KeywordsLineIsTheFallbackWord) {
  struct {
    CaseSettings settings;
    std::string want;
  } kCases[] = {
      {{1, 1, 1}, "Keywords: MISC"}, {{1, 1, 0}, "Keywords: MISC"}, {{1, 0, 1}, "Keywords: Misc"},
      {{0, 1, 0}, "Keywords: Misc"}, {{1, 0, 0}, "Keywords: misc"},
  };
  std::string out;  // one for all cases: each line overwrites it
  for (const auto& c : kCases) EXPECT_EQ(c.want, StevensKeywordsLine(c.settings, &out));
}

}  // namespace
}  // namespace druv
