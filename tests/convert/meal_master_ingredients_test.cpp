/*
 * Checks how a Meal-Master ingredient list is recognised and turned into entries of a Record. The
 * first test offers lines to MealMasterIngredients through Take until one is refused, calls Finish
 * and then reads the entries back from the Record the list was built on. The second tries the
 * column rules of IsListLine byte by byte, without any list. The third runs ReadMealMasterBody on
 * whole bodies and looks at the yield, the entries and the lines left over together.
 */
#include "convert/meal_master_ingredients.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "body_split.h"

namespace druv {
namespace {

using Lines = std::vector<std::string>;

// A line of two ingredients side by side: the second's amount field at column 42.
std::string TwoSides(const std::string& first, const std::string& second) {
  // The first side may be at most 41 characters long; beyond that the unsigned subtraction wraps
  // round to a huge count. "      1 c  Flour" has 16, so 25 blanks follow and the second side
  // starts at index 41, which is column 42.
  return first + std::string(41 - first.size(), ' ') + second;
}

// Within a section all of the first column comes before the second. In the case "one column
// first", Milk stands beside Salt but is listed after Egg and Sugar. A continuation belongs to its
// own column: "-freshly squeezed" has nothing to its left and joins Lemon juice, the entry above
// it in the second column.
TEST(MealMasterIngredients, ListsAsRecipeManagersReadThem) {
  // Columns:     1234567 90 12...                       42..48 50 53...
  struct {
    std::string what;
    Lines lines;
    Lines want;
    size_t taken;  // lines taken before the first that is no list line
  } kCases[] = {
      {"amounts and units as written",
       {"      1 c  Flour", "    1/2 ts Salt", "  1 1/2 lb Beef, cubed", "           Pepper"},
       {"1 c Flour", "1/2 ts Salt", "1 1/2 lb Beef, cubed", "Pepper"},
       4},
      {"a continuation joins the ingredient before it",
       {"      2 tb Butter", "           -or margarine, soft", "      1    Egg"},
       {"2 tb Butter or margarine, soft", "1 Egg"},
       3},
      {"section lines, of the dash form and as MMMMM lines become",
       {"      1 c  Flour", "-----------------------FILLING-----------------------",
        "      6    Apples", "----- TOPPING: -----", "      1 c  Oats"},
       {"1 c Flour", "FILLING:", "6 Apples", "TOPPING:", "1 c Oats"},
       5},
      {"two columns read down the first, then the second, section by section",
       {TwoSides("      1 c  Flour", "      2 ts Baking powder"),
        TwoSides("      1 ts Salt", "      1 c  Milk"), "      1    Egg",
        "---------------------------GLAZE---------------------------",
        TwoSides("      1 c  Sugar", "      2 tb Lemon juice"),
        TwoSides("", "           -freshly squeezed")},
       {"1 c Flour", "1 ts Salt", "1 Egg", "2 ts Baking powder", "1 c Milk", "GLAZE:", "1 c Sugar",
        "2 tb Lemon juice freshly squeezed"},
       6},
      {"one column first: the second column still goes behind all of the first",
       {"      1 c  Flour", TwoSides("      1 ts Salt", "      1 c  Milk"), "      1    Egg",
        TwoSides("      2 tb Sugar", "      1 ts Vanilla")},
       {"1 c Flour", "1 ts Salt", "1 Egg", "2 tb Sugar", "1 c Milk", "1 ts Vanilla"},
       4},
      {"a long first column that is no second one",
       {"      1 c  Flour, all-purpose, sifted twice before measuring"},
       {"1 c Flour, all-purpose, sifted twice before measuring"},
       1},
      {"directions are no list lines",
       {"      1 c  Rice", "  Cook the rice.", "      1 c  Water"},
       {"1 c Rice"},
       1},
      {"nor text in the amount or unit columns",
       {"   Bake at 350 F", "      1 Cup of flour"},
       {},
       0},
      {"a line of dashes alone is no section", {"------------------"}, {}, 0},
  };
  for (const auto& c : kCases) {
    Record record;
    MealMasterIngredients list(record);
    // Stops at the first refusal, as a reader of a recipe would. In the case with "Cook the rice."
    // the count is 1, and the water line behind it is never offered although it has the form of a
    // list line.
    size_t taken = 0;
    while (taken < c.lines.size() && list.Take(c.lines[taken])) ++taken;
    // Has to come before the entries are read: when the lines simply run out, nothing else tells
    // the list that its last section is over and that the second column can go behind the first.
    list.Finish();
    EXPECT_EQ(c.taken, taken) << c.what;
    Lines entries;
    // Entries are spans that only the record can turn into text, so they are copied into strings
    // while it is alive.
    for (Record::Span entry : record.ingredients()) entries.emplace_back(record.entry(entry));
    EXPECT_EQ(c.want, entries) << c.what;
  }
}

// Every byte in every column before the ingredient's text: the line is a list line exactly
// when the byte may stand there (an amount's digits, '/', '.', '-' in columns 1-7, a unit's
// letters in 9-10, blanks in 8 and 11, and blanks in the fields).
TEST(MealMasterIngredients, EachColumnBeforeTheTextHoldsOnlyWhatItMay) {
  const std::string line = "      1 c  Flour";
  // Counts from 0 where the comment above counts from 1: index 7 is column 8 and index 10 is
  // column 11. The eleven columns with 256 bytes each make 2816 lines.
  for (size_t column = 0; column < 11; ++column) {
    // An int, since an unsigned char would wrap from 255 to 0 and the loop would never end.
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      const bool digit = c >= '0' && c <= '9';
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      // A blank may stand in each of these columns, even in place of the "1" or the "c": amount
      // and unit are both optional.
      bool allowed = c == ' ';
      if (column < 7) allowed |= digit || c == '/' || c == '.' || c == '-';
      if (column == 8 || column == 9) allowed |= letter;
      std::string changed = line;
      changed[column] = c;
      // Asserts instead of expecting, so a broken rule stops at its first byte and does not print
      // thousands of failures.
      ASSERT_EQ(allowed, MealMasterIngredients::IsListLine(changed)) << column << " " << byte;
    }
  }
}

// The body reader on a whole record: the yield, the list after it, empty lines inside it,
// and the roles it leaves on the lines.
TEST(MealMasterIngredients, BodyReaderTakesYieldListAndLeavesTheDirections) {
  // The directions show which lines the reader left as text. In the dash form the body has three
  // empty lines but only two remain: the one between the flour and the BREAD line lies inside the
  // list and goes with it, while those before and after the list stay. That form's yield also
  // loses both labels, "Servings:" and "Yield:".
  struct {
    std::string what;
    Lines body;
    std::string yield;
    Lines ingredients;
    Lines directions;  // the lines still of the recipe's text
  } kCases[] = {
      {"header form",
       {"", "  Servings: 6", "", "      1 ea Chicken", "      2 qt Water", "",
        "  Simmer two hours."},
       "6",
       {"1 ea Chicken", "2 qt Water"},
       {"", "", "", "  Simmer two hours."}},
      {"dash form, a yield line the sort phase labelled",
       {"", "  Servings: Yield: 1 loaf", "      3 c  Flour", "", "-------BREAD-------",
        "      1 ts Yeast", "", "  Knead."},
       "1 loaf",
       {"3 c Flour", "BREAD:", "1 ts Yeast"},
       {"", "", "  Knead."}},
      {"no servings line", {"", "      1 c  Rice", "  Boil."}, "", {"1 c Rice"}, {"", "  Boil."}},
      {"no list", {"", "  Servings: 2", "  Just eat it."}, "2", {}, {"", "  Just eat it."}},
  };
  for (const auto& c : kCases) {
    const testing::BodySplit split =
        testing::SplitBody(c.body, [](Record& record) { ReadMealMasterBody(record); });
    EXPECT_EQ(c.yield, split.yield) << c.what;
    EXPECT_EQ(c.ingredients, split.ingredients) << c.what;
    EXPECT_EQ(c.directions, split.directions) << c.what;
  }
}

}  // namespace
}  // namespace druv
