/*
 * Checks the fixed drawings on the 25 by 80 screen: the progress tracks of the sort screen, the
 * input line counter, a framed box and the alarm. Tests draw into a Screen and compare glyphs,
 * colours and the cursor left behind, since later output continues from there. Labels come first,
 * marks then advance per track, and the summary is written over both. The line counter is compared
 * with a second screen that is redrawn in full each time.
 */
#include "console/layout.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "test_support.h"

namespace druv {
namespace {

using testing::RowSlice;

/// The sort screen as the run sequence prepares it: cleared in 15 on 1, labels drawn.
struct SortScreen : ::testing::Test {
  SortScreen() {
    screen.SetColour(15, 1);
    screen.ClearScreen();
    tracks.DrawLabels(screen);
  }
  // Advances one recipe at a time, as each step may draw a mark. Counts only go up, so a target
  // already reached does nothing and a test must list its recipes in rising order.
  void AdvanceTo(Track track, int64_t recipe) {
    while (tracks.Count(track) < recipe) tracks.Advance(screen, track);
  }
  Screen screen;
  ProgressTracks tracks;
};

TEST_F(SortScreen, LabelsColoursAndSecondPassGlyphs) {
  // Tracks start three rows apart because each one spans three rows. Only the second-pass glyph
  // differs by track; the mark's colour is whatever the screen has set, while the labels stay in
  // 15 on 1.
  struct {
    Track track;
    std::string label;
    int row;
    int colour;
    uint8_t second_glyph;
  } cases[] = {
      {Track::kOther, "Other   ", 3, 15, 234},     {Track::kQuikBook, "QuikBook", 6, 10, 238},
      {Track::kCompuChef, "CompChef", 9, 11, 228}, {Track::kMealMaster, "MealMast", 12, 13, 251},
      {Track::kMrs, "MRS-Mast", 15, 12, 155},      {Track::kStevens, "Stevens ", 18, 13, 232},
      {Track::kVittles, "Vittles ", 21, 3, 157},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.label, RowSlice(screen, c.row, 6, 13));
    for (int col = 6; col <= 13; ++col) {
      EXPECT_EQ(15, screen.At(c.row, col).fg);
      EXPECT_EQ(1, screen.At(c.row, col).bg);
    }
    screen.SetColour(c.colour, 1);
    // 228 is the first recipe of the second pass, so its mark replaces the first one, in column
    // 14.
    AdvanceTo(c.track, 228);
    EXPECT_EQ((Cell{c.second_glyph, static_cast<uint8_t>(c.colour), 1}), screen.At(c.row, 14))
        << c.label;
    EXPECT_EQ(c.label, RowSlice(screen, c.row, 6, 13));
  }
}

TEST_F(SortScreen, MarkPlacesOverBothPasses) {
  const int r = 15;  // MRS
  screen.SetColour(12, 1);
  // The first row has 67 places (columns 14 to 80) and the next two have 80 each, 227 in all.
  // Recipe 68 therefore opens the second row, 148 the third, and 454 (2 x 227) is the last one
  // drawn.
  struct {
    int64_t recipe;
    int row;
    int col;
    uint8_t glyph;
  } cases[] = {
      {1, r, 14, 220},      {67, r, 80, 220},      {68, r + 1, 1, 220}, {147, r + 1, 80, 220},
      {148, r + 2, 1, 220}, {227, r + 2, 80, 220}, {228, r, 14, 155},   {454, r + 2, 80, 155},
  };
  for (const auto& c : cases) {
    AdvanceTo(Track::kMrs, c.recipe);
    EXPECT_EQ((Cell{c.glyph, 12, 1}), screen.At(c.row, c.col)) << "recipe " << c.recipe;
    // One line break follows a mark, also in column 80, where a wrap and a break together would
    // move the cursor down two rows.
    EXPECT_EQ(c.row + 1, screen.cursor().row) << "recipe " << c.recipe;
    EXPECT_EQ(1, screen.cursor().col) << "recipe " << c.recipe;
  }
  EXPECT_EQ("MRS-Mast", RowSlice(screen, r, 6, 13));
  EXPECT_EQ(std::string(5, ' '), RowSlice(screen, r, 1, 5));
  // The second pass covers all 227 places: no first-pass mark is left.
  EXPECT_EQ(std::string(67, '\x9B'), RowSlice(screen, r, 14, 80));
  EXPECT_EQ(std::string(80, '\x9B'), screen.RowBytes(r + 1));
  EXPECT_EQ(std::string(80, '\x9B'), screen.RowBytes(r + 2));

  // From recipe 455 on nothing is drawn, but every recipe is counted.
  std::string before;
  for (int row = 1; row <= Screen::kRows; ++row) before += screen.RowBytes(row);
  AdvanceTo(Track::kMrs, 600);
  std::string after;
  for (int row = 1; row <= Screen::kRows; ++row) after += screen.RowBytes(row);
  EXPECT_EQ(before, after);
  EXPECT_EQ(600, tracks.Count(Track::kMrs));
  EXPECT_EQ(0, tracks.Count(Track::kVittles));
}

TEST_F(SortScreen, SummaryCountsStandBeforeTheLabels) {
  // Four digits between two blanks fill columns 1 to 6 and so replace the label's "O"; shorter
  // counts end before the label.
  AdvanceTo(Track::kOther, 1000);
  AdvanceTo(Track::kStevens, 12);
  tracks.ShowSummary(screen, 5);
  EXPECT_EQ("  E.O.F. at Line  5 ", RowSlice(screen, 2, 25, 44));
  EXPECT_EQ(" 1000 ther   ", RowSlice(screen, 3, 1, 13));  // reaches column 6, over the label
  EXPECT_EQ(" 0   QuikBook", RowSlice(screen, 6, 1, 13));
  EXPECT_EQ(" 12  Stevens ", RowSlice(screen, 18, 1, 13));
  EXPECT_EQ(" 0   Vittles ", RowSlice(screen, 21, 1, 13));
  EXPECT_EQ(22, screen.cursor().row);
  EXPECT_EQ(1, screen.cursor().col);
}

TEST(LineCounter, FollowsTheText) {
  Screen screen;
  screen.SetColour(11, 1);
  ShowLineCounter(screen, 1);
  ShowLineCounter(screen, 5);
  EXPECT_EQ("Input File Line # 5 ", RowSlice(screen, 1, 25, 44));
  // The label and its blank take 18 columns from 25 on, which puts the first digit in column 43.
  EXPECT_EQ((Cell{'5', 11, 1}), screen.At(1, 43));
  EXPECT_EQ(1, screen.cursor().row);  // no line break
  EXPECT_EQ(45, screen.cursor().col);
  ShowLineCounter(screen, 40000);  // no wrap at 32767
  EXPECT_EQ("Input File Line # 40000 ", RowSlice(screen, 1, 25, 48));
}

// The counter drawn after every line must leave the screen as a full redraw does,
// whatever was drawn or coloured between two lines.
TEST(LineCounter, LeavesTheScreenAsAFullRedrawDoes) {
  Screen drawn, reference;
  LineCounter counter;
  // Every change made between two counter calls goes to both screens, so a difference can only
  // come from the counter.
  auto both = [&](auto step) {
    step(drawn);
    step(reference);
  };
  auto expect_same = [&](const std::string& when) {
    for (int row = 1; row <= Screen::kRows; ++row) {
      for (int col = 1; col <= Screen::kCols; ++col) {
        // A failed ASSERT leaves only this lambda: it skips the remaining cells and the cursor
        // check, and the test goes on with the next number.
        ASSERT_EQ(reference.At(row, col), drawn.At(row, col))
            << when << " at " << row << "," << col;
      }
    }
    EXPECT_EQ(reference.cursor(), drawn.cursor()) << when;
  };
  auto show = [&](int64_t n, const std::string& when) {
    // The generation has to change with every call, even when few cells do.
    uint64_t before = drawn.generation();
    counter.Show(drawn, n);
    ShowLineCounter(reference, n);
    EXPECT_NE(before, drawn.generation()) << when;
    expect_same(when);
  };
  both([](Screen& s) { s.SetColour(15, 1); });
  show(1, "first");
  show(2, "next line");
  // Passes 9 to 10, 99 to 100 and 999 to 1000, where the text gets one column longer.
  for (int64_t n = 3; n <= 1001; ++n) show(n, "more digits");
  // Whatever the full redraw leaves of the longer number 1001 has to be left here too.
  show(7, "fewer digits");
  both([](Screen& s) { s.SetColour(12, 1); });
  show(8, "new foreground");
  both([](Screen& s) { s.SetColour(12, 4); });
  show(9, "new background");
  show(10, "carry");
  both([](Screen& s) {
    s.Locate(1, 30);
    s.WriteText("xx");
  });
  show(11, "text over the label");
  both([](Screen& s) { s.Locate(5, 5); });
  show(12, "cursor moved away");
  both([](Screen& s) {
    s.Locate(4, 30);
    s.WriteLine("*");
  });
  show(13, "a mark drawn elsewhere");
  both([](Screen& s) {
    // Column 43 holds the "1" of 13, and 14 begins with the same digit. Drawing only the digit
    // that changed would leave the 7 standing.
    s.Locate(1, 43);
    s.WriteText("7");
  });
  show(14, "a digit written over");
  both([](Screen& s) {
    // The glyphs stay the same and the current colour is set back to 12 on 4, so neither of these
    // shows that the cells were recoloured.
    s.SetColour(3, 4);
    s.Locate(1, 25);
    s.WriteText("Input");
    s.SetColour(12, 4);
  });
  show(15, "the label's own glyphs in other colours");
  for (int64_t n = 99990; n <= 100010; ++n) show(n, "a carry into a new digit");
  both([](Screen& s) { s.ClearScreen(); });
  show(100011, "cleared");
}

TEST(Box, ConversionBoxCellByCell) {
  Screen screen;
  // Filling the screen with x in another colour makes any cell written outside the box show up,
  // and proves that the inside is blanked.
  screen.SetColour(7, 0);
  for (int row = 1; row <= Screen::kRows; ++row) {
    screen.Locate(row, 1);
    screen.WriteText(std::string(80, 'x'));
  }
  screen.SetColour(15, 1);
  // The arguments are top row, bottom row, left column and right column, and all four edges belong
  // to the box.
  DrawBox(screen, 4, 18, 20, 61);

  auto expect_row = [&](int row, uint8_t left, uint8_t fill, uint8_t right) {
    EXPECT_EQ((Cell{left, 15, 1}), screen.At(row, 20)) << row;
    for (int col = 21; col <= 60; ++col) EXPECT_EQ((Cell{fill, 15, 1}), screen.At(row, col)) << row;
    EXPECT_EQ((Cell{right, 15, 1}), screen.At(row, 61)) << row;
    EXPECT_EQ((Cell{'x', 7, 0}), screen.At(row, 19)) << row;
    EXPECT_EQ((Cell{'x', 7, 0}), screen.At(row, 62)) << row;
  };
  expect_row(4, 218, 196, 191);
  for (int row = 5; row <= 17; ++row) expect_row(row, 179, ' ', 179);
  expect_row(18, 192, 196, 217);
  EXPECT_EQ(std::string(80, 'x'), screen.RowBytes(3));
  EXPECT_EQ(std::string(80, 'x'), screen.RowBytes(19));
  EXPECT_EQ(18, screen.cursor().row);  // no line break anywhere
  EXPECT_EQ(62, screen.cursor().col);
}

TEST(Alarm, ClearsThenSweepsDown) {
  testing::FakeDevice device;
  Console console(device);
  console.screen().SetColour(13, 1);
  console.screen().WriteText("recipe text");
  AlarmTone(console);

  // From 2000 down to 1000 in steps of 10 makes 101 tones, both ends included.
  ASSERT_EQ(101u, device.tones.size());
  EXPECT_EQ(2000, device.tones.front().first);
  EXPECT_DOUBLE_EQ(0.15, device.tones.front().second);
  EXPECT_EQ(1000, device.tones.back().first);
  EXPECT_DOUBLE_EQ(0.3, device.tones.back().second);
  for (size_t i = 0; i < device.tones.size(); ++i) {
    int hz = 2000 - 10 * static_cast<int>(i);
    EXPECT_EQ(hz, device.tones[i].first);
    // Length times pitch is always 300, so the tones get longer as they fall: 0.15 at 2000 and 0.3
    // at 1000.
    EXPECT_DOUBLE_EQ(300.0 / hz, device.tones[i].second);
  }
  // The text is gone, but the blank cells and the screen keep the colour set before the alarm.
  EXPECT_EQ((Cell{' ', 13, 1}), console.screen().At(1, 1));
  EXPECT_EQ(13, console.screen().fg());
}

}  // namespace
}  // namespace druv
