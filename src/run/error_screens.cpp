/*
 * Holds the wording and layout of the recipe error screens as constant tables and shows a
 * RecipeFault with them. The fault's screen id picks a row of kScreens through LookOf, and its
 * line number is put into the one numbered line of that screen's body. ShowErrorScreen draws the
 * result on the console, with the input file's name below the box when it is known.
 * ErrorScreenNote gives the same title and line number as a short text. Both take the title from
 * the same row, so they cannot disagree.
 */
#include "run/error_screens.h"

#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "console/layout.h"

namespace druv {

namespace {

/// One line of a screen's body. The numbered line shows `text`, the line number, `after`.
struct BodyLine {
  // Counted on the whole screen, not from the top of the box, so moving a box means changing its
  // body rows too.
  int row;
  std::string_view text;
  bool numbered = false;
  // Drawn only when `numbered` is set; a plain line ignores it.
  std::string_view after = {};
};

// Sets the flag together with both texts, so a row cannot give an `after` and forget that it is
// numbered.
constexpr BodyLine Numbered(int row, std::string_view before, std::string_view after) {
  return {row, before, true, after};
}

struct ErrorScreenLook {
  ErrorScreenId id;
  // The title has a place of its own, mostly above the box; on the kCompuChef screen it shares row
  // 3 with the box's top.
  int title_row, title_col;
  std::string_view title;
  int top, bottom, left, right;  // the box
  // All lines of the body start in this column, and the file name below the box does too while it
  // fits.
  int body_col;
  // Only a view: the lines must outlive the table, as the constexpr arrays below do.
  std::span<const BodyLine> body;
};

// There is no blank at the end, so any gap before the number comes from Screen::WriteNumber.
constexpr std::string_view kStartsOn = "This recipe starts on line";
// The sentence runs on in the next row of each body that uses it, which begins "INPUT text file.";
// keep the two rows together.
constexpr std::string_view kInYour = " in your";
constexpr std::string_view kInputFileLabel = "INPUT text file: ";

constexpr BodyLine kCompuChefBody[] = {
    {5, "We have a problem with a CompChef Recipe."},
    {6, "-----------------------------------------"},
    {8, "There are three possibilites for this error:"},
    {10, "1)  The recipe is longer than 200 lines, or"},
    {12, "2)  The program failed to locate the correct"},
    {13, "    termination code, which is '    *** Recipe '"},
    {15, "3)  OR the complete recipe has an extra space"},
    {16, "    in COLUMN 1 of each line of the Recipe."},
    Numbered(18, kStartsOn, kInYour),
    {19, "INPUT text file.  Use your text editor to fix"},
    {20, "the problem."},
};

// The one body that presents the fault's line as the line to edit; the others present it as the
// line where the recipe starts.
constexpr BodyLine kMealMasterColumnsBody[] = {
    {8, "Found text in column 1 & 2 of MealMaster Recipe."},
    {9, "This recipe will not import into MealMaster!"},
    {10, "--------------------------------------------"},
    {12, "You must edit this recipe and correct the wordwrap"},
    {13, "problem that is causing characters to show up in the"},
    Numbered(14, "first two characters of LINE", ", these two must be"),
    {15, "blank characters.  Use your text editor to correct"},
    {16, "the error in this MealMaster recipe."},
};

// The tallest body, rows 3 to 22 in a box from 2 to 23. The file name then goes to row 24, the
// last row of the smallest window that the help text asks for.
constexpr BodyLine kMealMasterEndBody[] = {
    {3, "We have a problem with a MealMaster Recipe."},
    {4, "-------------------------------------------"},
    {6, "There are two possibilites for this error:"},
    {8, " 1)  The recipe is longer than 200 lines, or"},
    {10, " 2)  The program failed to locate the correct"},
    {11, "     termination code, which is a string of dashes"},
    {12, "     out to Column 78.  The first 3 characters need"},
    {13, "     not be dashes, they can be any characters."},
    {15, "Please read the .DOC file for the strict format"},
    {16, "requirements for Meal Master Recipes.  Additional"},
    {17, "editing will be required before being able to import"},
    {18, "these recipes into the MealMaster program."},
    Numbered(20, kStartsOn, kInYour),
    {21, "INPUT text file.  Use your text editor to fix"},
    {22, "the problem."},
};

constexpr BodyLine kMrsBody[] = {
    {4, "We have a problem with an MRS: Recipe."},
    {5, "--------------------------------------"},
    {7, "There are two possibilites for this error:"},
    {9, "1)  The recipe is longer than 200 lines, or"},
    {11, "2)  The program failed to locate the correct"},
    {12, "    termination code, which is '--- '"},
    {14, "NOTE: Some EchoMail systems have Tear lines that"},
    {15, "DO NOT have a space after the third '-', you"},
    {16, "might have to enter a space to eliminate the error."},
    Numbered(18, kStartsOn, kInYour),
    {19, "INPUT text file.  Use your text editor to fix"},
    {20, "the problem."},
};

constexpr BodyLine kOtherBody[] = {
    {6, "We seem have a problem with an OTHER Recipe."},
    {7, "--------------------------------------------"},
    {9, " There are two possibilites for this error:"},
    {11, " 1)  The recipe is longer than 200 lines, or"},
    {13, " 2)  The program failed to locate the correct"},
    {14, "     termination code, which is '---End'."},
    Numbered(16, kStartsOn, kInYour),
    {17, "INPUT text file. Use your text editor to fix"},
    {18, "the problem."},
};

constexpr BodyLine kQuikBookBody[] = {
    {6, "We have a problem with a QuikBook Recipe."},
    {7, "-----------------------------------------"},
    {9, "There are two possibilites for this error:"},
    {11, "1)  The recipe is longer than 200 lines, or"},
    {13, "2)  The program failed to locate the correct"},
    {14, "    termination code, which is '-End'."},
    Numbered(16, kStartsOn, kInYour),
    {17, "INPUT text file. Use your text editor to fix"},
    {18, "the problem."},
};

constexpr BodyLine kStevensBody[] = {
    {6, "We have a problem with a STEVENS type Recipe."},
    {7, "---------------------------------------------"},
    {9, "There are two possibilites for this error:"},
    {11, "1)  The recipe is longer than 200 lines, or"},
    {13, "2)  The program failed to locate the correct"},
    {14, "termination code, which is '--- '."},
    Numbered(16, kStartsOn, kInYour),
    {17, "INPUT text file.  Use your text editor to fix"},
    {18, "the problem."},
};

constexpr BodyLine kVittlesBody[] = {
    {4, "We have a problem with a Vittles Recipe."},
    {5, "----------------------------------------"},
    {7, "There are two possibilites for this error:"},
    {9, "1)  The recipe is longer than 200 lines, or"},
    {11, "2)  The program failed to locate the correct"},
    {12, "    termination code, which is '--- '"},
    {14, "NOTE: Some EchoMail systems have Tear lines that"},
    {15, "DO NOT have a space after the third '-', you"},
    {16, "might have to enter a space to eliminate the error."},
    Numbered(18, kStartsOn, kInYour),
    {19, "INPUT text file.  Use your text editor to fix"},
    {20, "the problem."},
};

// In the order of ErrorScreenId.
constexpr ErrorScreenLook kScreens[] = {
    {ErrorScreenId::kCompuChef, 3, 21, FaultTitle(ErrorScreenId::kCompuChef), 3, 22, 12, 65, 16,
     kCompuChefBody},
    {ErrorScreenId::kMealMasterColumns, 4, 19, FaultTitle(ErrorScreenId::kMealMasterColumns), 6, 18,
     9, 69, 13, kMealMasterColumnsBody},
    {ErrorScreenId::kMealMasterEnd, 1, 20, FaultTitle(ErrorScreenId::kMealMasterEnd), 2, 23, 10, 68,
     13, kMealMasterEndBody},
    {ErrorScreenId::kMrs, 1, 19, FaultTitle(ErrorScreenId::kMrs), 2, 22, 10, 66, 14, kMrsBody},
    {ErrorScreenId::kOther, 2, 23, FaultTitle(ErrorScreenId::kOther), 4, 20, 15, 64, 18,
     kOtherBody},
    {ErrorScreenId::kQuikBook, 3, 23, FaultTitle(ErrorScreenId::kQuikBook), 4, 20, 14, 63, 17,
     kQuikBookBody},
    {ErrorScreenId::kStevens, 2, 19, FaultTitle(ErrorScreenId::kStevens), 4, 20, 14, 64, 17,
     kStevensBody},
    {ErrorScreenId::kVittles, 1, 18, FaultTitle(ErrorScreenId::kVittles), 2, 22, 10, 66, 14,
     kVittlesBody},
};

// The loop catches rows that are swapped, repeated or left out in the middle. A row missing at the
// end passes it and is caught by the last test: with 8 rows, id 8 must have no title.
constexpr bool ScreensFollowTheIds() {
  for (size_t i = 0; i < std::size(kScreens); ++i) {
    if (static_cast<size_t>(kScreens[i].id) != i) return false;
  }
  // An id past the table would have a title (FaultTitle names every id) but no screen.
  return FaultTitle(static_cast<ErrorScreenId>(std::size(kScreens))).empty();
}
static_assert(ScreensFollowTheIds(),
              "kScreens needs one row for each ErrorScreenId, in the enum's order: a new error "
              "screen is its id, its FaultTitle (recipe_fault.h), its body here and its row");

// The reference is to a constant table, so callers may keep it.
const ErrorScreenLook& LookOf(ErrorScreenId id) {
  for (const ErrorScreenLook& look : kScreens) {
    if (look.id == id) return look;
  }
  return kScreens[0];  // every id has a row above; this is never reached
}

}  // namespace

std::string ErrorScreenNote(const RecipeFault& fault, std::string_view file_name) {
  const std::string file = file_name.empty() ? "the input file" : std::string(file_name);
  // The title is a string_view, which has no + in this standard's common use with text, so it
  // becomes a std::string first.
  return std::string(LookOf(fault.screen).title) + "\nRepair " + file + " at line " +
         std::to_string(fault.line) + ".";
}

// Leaves the cursor in the same place whether or not a file name is given, so what the caller
// writes next does not depend on it.
void ShowErrorScreen(Console& console, const RecipeFault& fault, std::string_view file_name) {
  const ErrorScreenLook& look = LookOf(fault.screen);
  AlarmTone(console);
  Screen& screen = console.screen();
  // Set once, before the box: no later step here changes the colour for the title, the body or the
  // file name.
  screen.SetColour(14, 1);
  DrawBox(screen, look.top, look.bottom, look.left, look.right);
  // The title comes after the box because on the kCompuChef screen both use row 3, and the box's
  // top would otherwise be drawn over it.
  screen.Locate(look.title_row, look.title_col);
  screen.WriteLine(look.title);
  for (const BodyLine& line : look.body) {
    screen.Locate(line.row, look.body_col);
    if (!line.numbered) {
      screen.WriteLine(line.text);
      continue;
    }
    // The three writes share one Locate: each goes on where the one before stopped, and only the
    // last ends the line.
    screen.WriteText(line.text);
    screen.WriteNumber(fault.line);
    screen.WriteLine(line.after);
  }
  if (file_name.empty()) return;
  // Below the box, where no screen writes: the line the screen names is a line of this
  // file. A name too long for the row moves to column 1 and then keeps its end, which
  // tells the file.
  const Cursor cursor = screen.cursor();
  std::string text = std::string(kInputFileLabel).append(file_name);
  int col = look.body_col;
  // From col to the last column there are kCols + 1 - col places. With 80 columns and col 16 that
  // is 65, and the label takes 17, so a name of up to 48 characters stays under the body.
  if (text.size() > static_cast<size_t>(Screen::kCols + 1 - col)) col = 1;
  // Tested by itself, since column 1 may be enough: with 80 columns a name of 63 characters just
  // fills the row and stays whole.
  if (text.size() > static_cast<size_t>(Screen::kCols)) {
    constexpr std::string_view kCut = "...";
    // With 80 columns this is 80 - 17 - 3 = 60. A name gets here only with 64 characters or more,
    // so the subtraction in the substr below cannot wrap round, and the new text fills the row
    // exactly.
    const size_t kept = Screen::kCols - kInputFileLabel.size() - kCut.size();
    text =
        std::string(kInputFileLabel).append(kCut).append(file_name.substr(file_name.size() - kept));
  }
  screen.Locate(look.bottom + 1, col);
  screen.WriteText(text);
  // Back to where the body's last line left the cursor, as if the name had not been written.
  screen.Locate(cursor.row, cursor.col);
}

}  // namespace druv
