/*
 * Drives a Screen purely in memory and pins down its grid of 25 rows by 80 columns, both counted
 * from 1. Each case starts from a fresh Screen, places the cursor, writes, then reads cells back
 * with At, RowSlice or RowText. Colours and cursor position carry over between calls, so the order
 * of SetColour, Locate and the write matters.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace druv {
namespace {

using testing::RowSlice;

TEST(Screen, ClearUsesCurrentColoursAndHomesCursor) {
  Screen screen;
  screen.SetColour(15, 1);
  screen.Locate(10, 10);
  screen.ClearScreen();
  EXPECT_EQ((Cell{' ', 15, 1}), screen.At(25, 80));
  EXPECT_EQ(1, screen.cursor().row);
  EXPECT_EQ(1, screen.cursor().col);
}

TEST(Screen, WriteTextWrapsPastColumn80) {
  Screen screen;
  screen.Locate(3, 79);
  screen.WriteText("abc");
  EXPECT_EQ("ab", RowSlice(screen, 3, 79, 80));
  EXPECT_EQ('c', screen.At(4, 1).glyph);
  EXPECT_EQ(4, screen.cursor().row);
  EXPECT_EQ(2, screen.cursor().col);
}

TEST(Screen, FullRowThenLineBreakMovesOneRowOnly) {
  Screen screen;
  screen.Locate(5, 80);
  // Filling column 80 leaves the wrap pending, and the line break uses it up: the cursor lands on
  // row 6, not 7.
  screen.WriteLine("x");
  EXPECT_EQ('x', screen.At(5, 80).glyph);
  EXPECT_EQ(6, screen.cursor().row);
  EXPECT_EQ(1, screen.cursor().col);
}

TEST(Screen, LineBreakOnBottomRowScrolls) {
  Screen screen;
  screen.SetColour(14, 1);
  screen.Locate(1, 1);
  screen.WriteText("top");
  screen.Locate(25, 1);
  screen.WriteLine("bottom");
  EXPECT_EQ("bottom", RowSlice(screen, 24, 1, 6));
  // The row that scrolling opens up takes the current colours, 14 on 1.
  EXPECT_EQ((Cell{' ', 14, 1}), screen.At(25, 1));
  EXPECT_EQ(' ', screen.At(1, 1).glyph);  // "top" scrolled off
  EXPECT_EQ(25, screen.cursor().row);
}

TEST(Screen, WrapOnBottomRowScrolls) {
  Screen screen;
  screen.Locate(25, 80);
  // 'y' fills the last cell without scrolling; only 'z' forces the wrap, which lifts 'y' to row
  // 24.
  screen.WriteText("yz");
  EXPECT_EQ('y', screen.At(24, 80).glyph);
  EXPECT_EQ('z', screen.At(25, 1).glyph);
}

TEST(Screen, NumberFormats) {
  struct {
    int64_t n;
    std::string plain;      // WriteNumber
    std::string formatted;  // WriteNumberFormatted "####"
  } cases[] = {
      {0, " 0 ", "   0"},
      {5, " 5 ", "   5"},
      {10, " 10 ", "  10"},
      {-7, "-7 ", "  -7"},
      {9999, " 9999 ", "9999"},
      {12345, " 12345 ", "12345"},
      {40000, " 40000 ", "40000"},  // no wrap at 32767
      {INT64_MIN, "-9223372036854775808 ", "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    Screen screen;
    screen.WriteNumber(c.n);
    EXPECT_EQ(c.plain, RowSlice(screen, 1, 1, c.plain.size())) << c.n;
    // The blank behind the number counts too: " 5 " is three cells, so the cursor stands at column
    // 4.
    EXPECT_EQ(static_cast<int>(c.plain.size()) + 1, screen.cursor().col) << c.n;
    Screen formatted;
    formatted.WriteNumberFormatted("####", c.n);
    EXPECT_EQ(c.formatted, RowSlice(formatted, 1, 1, c.formatted.size())) << c.n;
  }
}

TEST(Screen, WriteBlanksOverwritesInCurrentColours) {
  Screen screen;
  screen.WriteText("abcdef");
  screen.SetColour(3, 1);
  screen.Locate(1, 2);
  screen.WriteBlanks(3);
  EXPECT_EQ("a   ef", RowSlice(screen, 1, 1, 6));
  EXPECT_EQ((Cell{' ', 3, 1}), screen.At(1, 3));
  EXPECT_EQ(5, screen.cursor().col);
}

TEST(Screen, CursorShapeAndVisibility) {
  Screen screen;
  screen.SetCursor(true, 0, 7);
  EXPECT_TRUE(screen.cursor().IsBlock());
  screen.SetCursor(true, 7, 7);
  EXPECT_FALSE(screen.cursor().IsBlock());
  screen.SetCursor(false);
  EXPECT_FALSE(screen.cursor().visible);
  EXPECT_EQ(7, screen.cursor().first_scan);  // hiding keeps the shape
}

TEST(Screen, RowTextShowsCp437GlyphsAsUtf8) {
  Screen screen;
  // Byte 1 is stored as a glyph, not obeyed as a control code, and RowText leaves off the trailing
  // blanks.
  screen.WriteText("\xda\xc4\xbf\x01 ");
  EXPECT_EQ("┌─┐☺", screen.RowText(1));
}

}  // namespace
}  // namespace druv
