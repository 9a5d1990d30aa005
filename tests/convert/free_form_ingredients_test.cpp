/*
 * Runs ReadFreeFormBody over a table of recipe bodies and checks how each is divided into yield,
 * ingredients and directions. Every row carries its whole input and the three parts expected, and
 * SplitBody hands the body to the reader and gives back the parts to compare.
 */
#include "convert/free_form_ingredients.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "body_split.h"

namespace druv {
namespace {

using Lines = std::vector<std::string>;

// The body reader of the kinds without columns, on a record of a title, a keyword list and
// `body`: what it takes as yield and ingredients, and what it leaves as directions.
TEST(FreeFormIngredients, TakesTheListOnlyWhereTheLayoutShowsIt) {
  // No line may vanish unless it is the yield line: empty lines met inside the list go to the
  // directions. In the second row all three come out there, ahead of "    Fry the steaks.", which
  // keeps its indent, while "    1 1/2  cups milk" becomes "1 1/2 cups milk".
  struct {
    std::string what;
    Lines body;
    std::string yield;
    Lines ingredients;
    Lines directions;
  } kCases[] = {
      {"amounts, then the directions without an empty line between",
       {"", "6 Apples, sliced", "1 Pie crust", "Bake at 400 F for 45 minutes."},
       "",
       {"6 Apples, sliced", "1 Pie crust"},
       {"", "Bake at 400 F for 45 minutes."}},
      {"columns padded, a line further in, a heading after an empty line",
       {"", "    4  Cube steaks", "       Salt and pepper", "",
        "    Gravy:", "    1 1/2  cups milk", "", "    Fry the steaks."},
       "",
       {"4 Cube steaks", "Salt and pepper", "Gravy:", "1 1/2 cups milk"},
       {"", "", "", "    Fry the steaks."}},
      {"runs of blanks of any length, at odd and even places, become one blank",
       {"1  cup", "12  cups   rice", "1 c    x  y z", "2 eggs"},
       "",
       {"1 cup", "12 cups rice", "1 c x y z", "2 eggs"},
       {}},
      {"a yield line, and fraction signs of code page 437 and of UTF-8",
       {"    Servings: 4", "\xab cup peas", "\xc2\xbc tsp salt", "Stir."},
       "4",
       {"\xab cup peas", "\xc2\xbc tsp salt"},
       {"Stir."}},
      {"a body that does not begin with an amount is all directions",
       {"Cream and sugar, no amounts here.", "2 eggs", "Bake."},
       "",
       {},
       {"Cream and sugar, no amounts here.", "2 eggs", "Bake."}},
      {"a heading with no amount under it ends the list",
       {"1 cup rice", "", "Note:", "Serve hot."},
       "",
       {"1 cup rice"},
       {"", "Note:", "Serve hot."}},
  };
  for (const auto& c : kCases) {
    const testing::BodySplit split =
        testing::SplitBody(c.body, [](Record& record) { ReadFreeFormBody(record); });
    // EXPECT lets a row with a wrong yield still show its other parts and lets later rows run;
    // `what` tells which row failed.
    EXPECT_EQ(c.yield, split.yield) << c.what;
    EXPECT_EQ(c.ingredients, split.ingredients) << c.what;
    EXPECT_EQ(c.directions, split.directions) << c.what;
  }
}

}  // namespace
}  // namespace druv
