// Sorts and converts generated mail, in which the start and end lines of every kind stand
// as the sort phase takes them and in the shapes a converter once took otherwise, and
// checks that each recipe sorted is one record of its kind: the counts of both phases
// agree for every kind, through the checks the fuzz target makes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "test_support.h"

namespace druv {
namespace {

// Lines of every kind's recipes, near misses and mail, picked at random.
const std::vector<std::string> kLines = {
    // Start lines, as the converters expect them and with more after the marker.
    "    ***************************************",
    "    ********** CompuChef",
    "MRS: MASTER RECIPE SYSTEM",
    "MRS: MASTER COOK",
    "---Start",
    "---Start ",
    "---Start of a recipe",
    "%%%%%%%%%%%%%%%%%%%%",
    "%%%%%%%%%%%%",
    "=====< RECIPE EXTRACTED FROM VITTLES >=====",
    "=====< RECIPE NAME >",
    "------------- Recipe Extracted from Meal-Master (tm) v6.15 --------------------",
    "------------- Recipe Extracted from Meal-Master (tm) v6.14 ------------------",
    "---------- Recipe via Meal-Master (tm) v8.05",
    "MMMMM----- Recipe via Meal-Master (tm) v8.05",
    // End lines of every kind, and shapes that end nothing.
    "    *** Recipe Via Compu-Chef",
    "    *** Recipe Via MasterCook",
    "--- ",
    " --- ",
    "---",
    "---End",
    "---End ",
    "---End of it",
    "-----",
    "MMMMM",
    std::string(79, '-'),
    std::string(40, '-'),
    "-----FILLING---",
    "----- SAUCE -----",
    "MMMMM---TOPPING---",
    // Lines the converters rewrite or drop.
    "    ***** chicken soup *****",
    "    Categories: SOUPS           BEEF",
    "TITLE:     apple pie",
    "KEYWORDS:  soup chicken",
    "%%%%%  beef stew  %%%%%",
    "    RECIPE NAME: pot pie",
    "KEY INGREDIENTS: chicken, peas",
    "     Title: Stew",
    "      Title: Stew",
    "Categories: Main dish, Beef",
    " Categories: Soups",
    "      Yield: 4 servings",
    // Body and mail.
    "",
    " ",
    "   ",
    " 1 c flour",
    "  Stir well and serve.",
    "Hello all,",
    "> ---Start",
    "-- a note",
    "Categories: Desserts",
};

// How a line ends: mostly CR LF, sometimes an LF alone, which keeps it in the next line,
// and sometimes an LF before the CR LF, which makes a line that ends in LF.
const std::vector<std::string> kLineEnds = {"\r\n", "\r\n", "\r\n", "\r\n", "\r\n",  "\r\n",
                                            "\r\n", "\r\n", "\r",   "\n",   "\n\r\n"};

std::string RandomMail(std::mt19937& random) {
  std::string mail;
  if (random() % 8 == 0) mail += "\xEF\xBB\xBF";
  const size_t lines = 5 + random() % 120;
  for (size_t i = 0; i < lines; ++i) {
    mail += kLines[random() % kLines.size()];
    if (i + 1 < lines || random() % 2 == 0) mail += kLineEnds[random() % kLineEnds.size()];
  }
  return mail;
}

TEST(PhaseAgreement, EveryRecipeSortedIsOneRecordOfItsKind) {
  std::mt19937 random(20261221);
  for (int run = 0; run < 400; ++run) {
    // The first byte chooses the options and DRUV.CFG, as for the fuzz target; every other
    // run has --json, whose records must each find the input line they came from, and
    // every other pair sorts and converts on the workers in tiny stretches as well.
    const int json = run % 2 == 0 ? 0 : 0x40;
    const int on_workers = run % 4 < 2 ? 0 : 0x80;
    std::string input(1, static_cast<char>((random() % 32) | json | on_workers));
    input += RandomMail(random);
    testing::ScratchDir dir;
    testing::ChangeDir here(dir.path());
    EXPECT_EQ("", fuzz::CheckBothPhases(input)) << ::testing::PrintToString(input);
  }
}

}  // namespace
}  // namespace druv
