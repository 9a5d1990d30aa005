/*
 * Draws the error screens through ShowErrorScreen on a fake device and reads the cells back from
 * the console's screen. One test walks a table of the screens and checks title, line number, box
 * sides, colours and cursor. Another compares one whole screen with a picture of it, and the last
 * checks the row below the box that names the input file. Rows and columns count from 1, on a
 * screen of 25 rows by 80 columns.
 */
#include "run/error_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "test_support.h"

namespace druv {
namespace {

using testing::RowSlice;

struct ErrorScreenTest : ::testing::Test {
  // Dirties the screen first, with other colours, a moved cursor and leftover text, so that a
  // screen that failed to clear or to set its own colours would show it.
  void Show(ErrorScreenId id, int64_t line) {
    console.screen().SetColour(11, 1);  // the colours of the recipe being collected
    console.screen().Locate(7, 30);
    console.screen().WriteText("left from the sort screen");
    ShowErrorScreen(console, RecipeFault{id, line});
  }
  const Screen& screen() const { return console.screen(); }

  // Must stay declared before the console, which is built from it: members are constructed in the
  // order they are declared.
  testing::FakeDevice device;
  Console console{device};
};

TEST_F(ErrorScreenTest, EveryScreenNamesItsLineInsideItsBox) {
  struct {
    ErrorScreenId id;
    int title_row, title_col;
    std::string title;
    int top, bottom, left, right;
    int number_row, body_col;
    int64_t line;
    std::string number_line;
    int other_row;  // one more line of the body, where the screens differ
    std::string other_line;
    int cursor_row;
  } cases[] = {
      {ErrorScreenId::kCompuChef, 3, 21, "-=< ERROR IN COMPUCHEF RECIPE >=-", 3, 22, 12, 65, 18, 16,
       10, "This recipe starts on line 10  in your", 8,
       "There are three possibilites for this error:", 21},
      {ErrorScreenId::kMealMasterColumns, 4, 19, "-=< ERROR FOUND IN A MEALMASTER RECIPE >=-", 6,
       18, 9, 69, 14, 13, 57, "first two characters of LINE 57 , these two must be", 8,
       "Found text in column 1 & 2 of MealMaster Recipe.", 17},
      {ErrorScreenId::kMealMasterEnd, 1, 20, "-=< ERROR FOUND IN MEALMASTER RECIPE >=-", 2, 23, 10,
       68, 20, 13, 10, "This recipe starts on line 10  in your", 8,
       " 1)  The recipe is longer than 200 lines, or", 23},
      {ErrorScreenId::kMrs, 1, 19, "-=< ERROR IN MRS: TYPE RECIPE >=-", 2, 22, 10, 66, 18, 14, 10,
       "This recipe starts on line 10  in your", 12, "    termination code, which is '--- '", 21},
      {ErrorScreenId::kOther, 2, 23, "-=< ERROR IN OTHER TYPE RECIPE >=-", 4, 20, 15, 64, 16, 18,
       10, "This recipe starts on line 10  in your", 6,
       "We seem have a problem with an OTHER Recipe.", 19},
      {ErrorScreenId::kQuikBook, 3, 23, "-=< ERROR IN QUICKBOOK RECIPE >=-", 4, 20, 14, 63, 16, 17,
       10, "This recipe starts on line 10  in your", 17,
       "INPUT text file. Use your text editor to fix", 19},
      {ErrorScreenId::kStevens, 2, 19, "-=< ERROR FOUND IN A STEVENS RECIPE >=-", 4, 20, 14, 64, 16,
       17, 10, "This recipe starts on line 10  in your", 14, "termination code, which is '--- '.",
       19},
      {ErrorScreenId::kVittles, 1, 18, "-=< ERROR FOUND IN VITTLES TYPE RECIPE >=-", 2, 22, 10, 66,
       18, 14, 40000, "This recipe starts on line 40000  in your", 16,
       "might have to enter a space to eliminate the error.", 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // The cases share one device, so without this the count below would add up from screen to
    // screen.
    device.tones.clear();
    Show(c.id, c.line);
    EXPECT_EQ(101u, device.tones.size());
    // RowSlice takes its last column as part of the slice, hence the minus one: the CompuChef
    // title has 33 characters, from column 21 to 53.
    EXPECT_EQ(c.title, RowSlice(screen(), c.title_row, c.title_col,
                                c.title_col + static_cast<int>(c.title.size()) - 1));
    EXPECT_EQ(c.number_line, RowSlice(screen(), c.number_row, c.body_col,
                                      c.body_col + static_cast<int>(c.number_line.size()) - 1));
    EXPECT_EQ(c.other_line, RowSlice(screen(), c.other_row, c.body_col,
                                     c.body_col + static_cast<int>(c.other_line.size()) - 1));
    // Body lines stay inside: both sides of the box are whole on every inner row.
    for (int row = c.top + 1; row < c.bottom; ++row) {
      // Glyph 179 is the upright side of the box. A body line one character too long would
      // overwrite it on the right, and one that starts too early would do so on the left.
      EXPECT_EQ((Cell{179, 14, 1}), screen().At(row, c.left)) << row;
      EXPECT_EQ((Cell{179, 14, 1}), screen().At(row, c.right)) << row;
    }
    EXPECT_EQ((Cell{217, 14, 1}), screen().At(c.bottom, c.right));
    // The cursor is left on the row above the bottom edge, except for kMealMasterEnd, where it
    // stands on the edge's own row 23.
    EXPECT_EQ(c.cursor_row, screen().cursor().row);
    EXPECT_EQ(1, screen().cursor().col);
    // The drawing colours stay at 14 on 1 afterwards; the 11 that Show set is not put back.
    EXPECT_EQ(14, screen().fg());
    EXPECT_EQ(1, screen().bg());
  }
}

// Here 77 stands where the table test had 10, and the two blanks after the number stay the same.
TEST_F(ErrorScreenTest, CompuChefScreenWhole) {
  Show(ErrorScreenId::kCompuChef, 77);
  const std::string expected = R"(


           ┌────────-=< ERROR IN COMPUCHEF RECIPE >=-───────────┐
           │                                                    │
           │   We have a problem with a CompChef Recipe.        │
           │   -----------------------------------------        │
           │                                                    │
           │   There are three possibilites for this error:     │
           │                                                    │
           │   1)  The recipe is longer than 200 lines, or      │
           │                                                    │
           │   2)  The program failed to locate the correct     │
           │       termination code, which is '    *** Recipe ' │
           │                                                    │
           │   3)  OR the complete recipe has an extra space    │
           │       in COLUMN 1 of each line of the Recipe.      │
           │                                                    │
           │   This recipe starts on line 77  in your           │
           │   INPUT text file.  Use your text editor to fix    │
           │   the problem.                                     │
           │                                                    │
           └────────────────────────────────────────────────────┘



)";
  // The raw string opens with a line break that is not part of the screen, and substr(1) drops it.
  // The two empty lines that follow are rows 1 and 2, which puts the top edge on row 3, and three
  // empty lines after the box make up 25 rows.
  EXPECT_EQ(expected.substr(1), testing::ScreenDump(screen()));

  // The title replaces the top edge from column 21 to 53.
  EXPECT_EQ(std::string(1, '\xDA') + std::string(8, '\xC4'), RowSlice(screen(), 3, 12, 20));
  // RowSlice gives the screen's own bytes, one for each column, unlike the picture above with its
  // drawn characters. Columns 54 to 65 are eleven pieces of edge and the corner.
  EXPECT_EQ(std::string(11, '\xC4') + '\xBF', RowSlice(screen(), 3, 54, 65));
  // Drawn in 14 on 1 over a screen the alarm cleared in the colours of the moment.
  for (int row = 3; row <= 22; ++row) {
    // Covers the whole box, 20 rows by 54 columns, with its blanks. ASSERT stops at the first
    // wrong cell instead of reporting up to a thousand of them.
    for (int col = 12; col <= 65; ++col) {
      ASSERT_EQ(14, screen().At(row, col).fg) << row << "," << col;
      ASSERT_EQ(1, screen().At(row, col).bg) << row << "," << col;
    }
  }
  // Outside the box the cells are blank but keep the 11 that was set before the call.
  EXPECT_EQ((Cell{' ', 11, 1}), screen().At(1, 1));
  EXPECT_EQ((Cell{' ', 11, 1}), screen().At(25, 80));
  EXPECT_EQ(21, screen().cursor().row);
  EXPECT_EQ(1, screen().cursor().col);
}

// A file's name below the box: a long path keeps its end, the part that tells which file.
TEST_F(ErrorScreenTest, AFileNameTooLongForItsRowKeepsItsEnd) {
  const std::string folder(70, 'd');
  const struct {
    std::string name;
    std::string row;  // the row below the box, blanks at its end left out
  } kCases[] = {
      {"B.TXT", std::string(17, ' ') + "INPUT text file: B.TXT"},
      {folder + "/B.TXT", "INPUT text file: ..." + std::string(54, 'd') + "/B.TXT"},
      {std::string(58, 'e'), "INPUT text file: " + std::string(58, 'e')},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    testing::FakeDevice fresh;
    Console shown{fresh};
    // The box of kOther ends on row 20, so the name is looked for on row 21.
    ShowErrorScreen(shown, RecipeFault{ErrorScreenId::kOther, 4}, c.name);
    std::string row = RowSlice(shown.screen(), 21, 1, Screen::kCols);
    // On a row of blanks alone find_last_not_of gives npos, which plus 1 wraps to 0, and the whole
    // row is erased to an empty string.
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(c.row, row);
  }
}

}  // namespace
}  // namespace druv
