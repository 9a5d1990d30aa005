/*
 * Checks word wrapping both as a plain split of a string at a given width and as text written to a
 * screen, where the cursor's final place matters too.
 */
#include "console/word_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"

namespace druv {
namespace {

using Lines = std::vector<std::string_view>;

TEST(BreakBetweenWords, BreaksAtTheLastBlankThatFits) {
  struct {
    std::string_view text;
    size_t width;
    // An empty text still gives one empty line, not an empty list.
    Lines want;
  } kCases[] = {
      {"short", 10, {"short"}},
      {"", 10, {""}},
      {"one two three", 7, {"one two", "three"}},
      {"one two three", 8, {"one two", "three"}},
      {"exactly ten", 10, {"exactly", "ten"}},
      {"abcdefghij k", 10, {"abcdefghij", "k"}},            // the blank at the width itself
      {"a verylongword b", 5, {"a", "verylongword", "b"}},  // too long: kept whole
      {"verylongword", 5, {"verylongword"}},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.want, BreakBetweenWords(c.text, c.width)) << c.text;
}

TEST(WriteWrapped, NeverSplitsAWordAtTheScreenEdge) {
  Screen screen;
  // COMPCHEF) would take columns 77 to 85, so a screen edge inside that range would cut it.
  std::string text = std::string(75, 'x') + " COMPCHEF) and more";
  WriteWrapped(screen, text);
  EXPECT_EQ(std::string(75, 'x'), screen.RowText(1));
  EXPECT_EQ("COMPCHEF) and more", screen.RowText(2));
  // The last line is ended too, so the cursor waits at the start of the row below it.
  EXPECT_EQ(3, screen.cursor().row);
  EXPECT_EQ(1, screen.cursor().col);
}

}  // namespace
}  // namespace druv
