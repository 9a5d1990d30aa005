#include "sorter/meal_master_collector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sort_run.h"

namespace druv {
namespace {

using testing::Crlf;
using testing::kClosing;
using testing::RunSort;

// A header line with "Recipe Ext" at column 15 and the version after "v".
std::string Header(std::string_view version) {
  return "------------- Recipe Extracted from Meal-Master (tm) v" + std::string(version) +
         " ------------------";
}
const std::string kEnd40 = std::string(40, '-');  // dashes through columns 26-38

std::string CrlfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

std::string Closed(const std::string& block) {
  return block + std::string(kClosing);
}

TEST(MealMasterHeaderEntry, VersionChoosesHeaderClosingLineAndFile) {
  struct {
    std::string header;
    std::string_view fixed_header;
    std::string_view closing;
    SortFileId file;
    int colour;
  } cases[] = {
      {Header("6.14"), kMealMasterHeader614, kDashLine77, SortFileId::kMealMast, 13},
      {Header("6.15"), kMealMasterHeader615, kDashLine79, SortFileId::kMealMast, 13},
      {Header("6.2"), kMealMasterHeader62, kDashLine79, SortFileId::kImportMmf, 14},
      {Header("6.20"), kMealMasterHeader62, kDashLine79, SortFileId::kImportMmf, 14},
      {Header("6.10"), kMealMasterHeader614, kDashLine77, SortFileId::kMealMast, 13},
      {Header("6.0"), kMealMasterHeader614, kDashLine77, SortFileId::kMealMast, 13},
      {Header("8.05"), kMealMasterHeader615, kDashLine79, SortFileId::kMealMast, 13},
      // "Recipe Ext" at column 12 moves the digits three columns left.
      {"----------- Recipe Extracted from Meal-Master (tm) v6.15", kMealMasterHeader615,
       kDashLine79, SortFileId::kMealMast, 13},
      // Too short to reach the digits.
      {"           Recipe Ext", kMealMasterHeader614, kDashLine77, SortFileId::kMealMast, 13},
  };
  for (const auto& c : cases) {
    testing::SortRun run = RunSort(Crlf({c.header, "", "      Title: Stew", "", kEnd40}));
    ASSERT_FALSE(run.fault) << c.header;
    EXPECT_EQ(Closed(Crlf({c.fixed_header, "", "      Title: Stew", "", c.closing})),
              run.File(c.file))
        << c.header;
    EXPECT_TRUE(run.OthersEmpty(c.file)) << c.header;
    // The mark and everything after it take the version's colour.
    EXPECT_EQ(220, run.screen.At(12, 14).glyph) << c.header;
    EXPECT_EQ(c.colour, run.screen.At(12, 14).fg) << c.header;
  }
}

TEST(MealMasterHeaderEntry, EndsOnlyAtDashesOrCrossesInColumns26To38) {
  const std::string cross = std::string(25, ' ') + "+-+-+-+-+-+-+";
  const std::string short_dashes = std::string(30, '-');  // reaches column 30 only
  const std::string tilde_rule = "  ~" + std::string(60, '-');
  testing::SortRun run =
      RunSort(Crlf({Header("6.14"), "", short_dashes, tilde_rule, "", cross, "after"}));
  ASSERT_FALSE(run.fault);
  const std::string plus_rule = "  " + std::string(74, '+');
  EXPECT_EQ(Closed(Crlf({kMealMasterHeader614, "", short_dashes, plus_rule, "", kDashLine77})),
            run.File(SortFileId::kMealMast));
}

TEST(MealMasterHeaderEntry, ColumnCheckAndRewrites) {
  struct {
    std::string line;
    std::string stored;  // empty with fault = true
    bool fault;
  } cases[] = {
      {"", "", false},
      {" 1 c  Flour", " 1 c  Flour", false},
      {"Categories: Soups", "Categories: Soups", false},
      {"Cabbage, shredded", "Cabbage, shredded", false},
      {"-- a note", "-- a note", false},
      {"\nwrapped", "\nwrapped", false},
      {std::string(79, '='), std::string(13, '-') + std::string(66, '='), false},
      {"+ plus", std::string(13, '-'), false},
      {"*" + std::string(100, 'x'), std::string(13, '-') + std::string(66, 'x'), false},
      {"_underline_is_long", "-------------_long", false},
      {"  ~============ rule", "  " + std::string(74, '='), false},
      {"  ~------------", "  " + std::string(74, '+'), false},
      {"Title: wrapped", "", true},
      {"CATEGORIES: Soups", "", true},
      {"cabbage", "", true},
      {"1 c  Flour", "", true},
      {"-", "", true},
      {"\tTabbed", "", true},
  };
  for (const auto& c : cases) {
    testing::SortRun run = RunSort(Crlf({"mail", Header("6.15"), "", c.line, "", kEnd40}));
    if (c.fault) {
      ASSERT_TRUE(run.fault) << c.line;
      EXPECT_EQ((RecipeFault{ErrorScreenId::kMealMasterColumns, 4}), *run.fault) << c.line;
      EXPECT_EQ("", run.File(SortFileId::kMealMast)) << c.line;
    } else {
      ASSERT_FALSE(run.fault) << c.line;
      EXPECT_EQ(Closed(Crlf({kMealMasterHeader615, "", c.stored, "", kDashLine79})),
                run.File(SortFileId::kMealMast))
          << c.line;
    }
  }
}

TEST(MealMasterHeaderEntry, AStartLineEndsTheRecipeBeforeItAsInTheLaterForms) {
  const std::string dash_start = "---------- Recipe via Meal-Master (tm) v8.05";
  const std::string mmmmm_start = "MMMMM----- Recipe via Meal-Master (tm) v8.05";
  const std::string next = Header("6.15");
  const struct {
    std::vector<std::string> tail;     // the first recipe's last lines, up to the next start
    std::vector<std::string> written;  // how they are written, its closing line included
  } kTails[] = {
      // Its own end line, the last line but blank ones: the closing line takes its place.
      {{" salt", "-----"}, {" salt", std::string(kDashLine79)}},
      {{" salt", "----------", "", "   ", ""}, {" salt", std::string(kDashLine79)}},
      {{" salt", "-----   "}, {" salt", std::string(kDashLine79)}},
      // No end line of its own: everything is kept and the closing line follows.
      {{" salt", ""}, {" salt", "", std::string(kDashLine79)}},
      {{" salt", "----", ""}, {" salt", "----", "", std::string(kDashLine79)}},
      {{"-----", " salt", ""}, {"-----", " salt", "", std::string(kDashLine79)}},
      {{"----- x"}, {"----- x", std::string(kDashLine79)}},
      // A line that becomes dashes only once rewritten is no end line.
      {{"+", ""}, {std::string(13, '-'), "", std::string(kDashLine79)}},
  };
  for (const auto& c : kTails) {
    std::vector<std::string> input = {"mail", Header("6.15"), "", " pepper"};
    input.insert(input.end(), c.tail.begin(), c.tail.end());
    for (const std::string& line : {next, std::string(""), std::string(" eggs"), kEnd40}) {
      input.push_back(line);
    }
    testing::SortRun run = RunSort(CrlfLines(input));
    ASSERT_FALSE(run.fault) << c.tail.back();
    std::vector<std::string> first = {std::string(kMealMasterHeader615), "", " pepper"};
    first.insert(first.end(), c.written.begin(), c.written.end());
    const std::string second = Crlf({kMealMasterHeader615, "", " eggs", kDashLine79});
    EXPECT_EQ(Closed(CrlfLines(first) + second), run.File(SortFileId::kMealMast)) << c.tail.back();
  }
  // Each Meal-Master start line ends it, and starts the next recipe.
  const struct {
    std::string start;
    std::string end;
    SortOptions options;
    SortFileId file;
  } kStarts[] = {
      {Header("6.2"), kEnd40, {}, SortFileId::kImportMmf},
      {"           Recipe Ext", kEnd40, {}, SortFileId::kMealMast},
      {dash_start, "-----", {}, SortFileId::kImportMmf},
      {mmmmm_start, "MMMMM", {.mmmmm_form = true}, SortFileId::kImportMmf},
  };
  for (const auto& c : kStarts) {
    testing::SortRun run =
        RunSort(Crlf({Header("6.14"), "", " salt", "-----", "", c.start, "", " eggs", c.end}), {},
                c.options);
    ASSERT_FALSE(run.fault) << c.start;
    const std::string first = Crlf({kMealMasterHeader614, "", " salt", kDashLine77});
    const std::string& mealmast = run.File(SortFileId::kMealMast);
    EXPECT_TRUE(mealmast.starts_with(first)) << c.start << "\n" << mealmast;
    EXPECT_NE(std::string::npos, run.File(c.file).find(" eggs\r\n---")) << c.start;
    EXPECT_EQ(220, run.screen.At(12, 15).glyph) << c.start << ": a second mark";
  }
}

TEST(MealMasterHeaderEntry, NoColourIsSetWhileCollecting) {
  // An unterminated recipe: the line counter keeps the colours of the start-up.
  testing::SortRun run = RunSort(Crlf({Header("6.2"), "", " body"}));
  EXPECT_EQ(15, run.screen.At(1, 25).fg);
  EXPECT_EQ(std::string(kClosing), run.File(SortFileId::kImportMmf));
}

// A recipe of `lines` lines (start line included) before its end line.
std::string LongMealMaster(std::string_view start, int lines, std::string_view end) {
  std::string input = "mail\r\n" + std::string(start) + "\r\n";
  // The blank second line keeps the dash form from supplying one.
  for (int i = 2; i <= lines; ++i) input += (i == 2 ? "" : " line " + std::to_string(i)) + "\r\n";
  return input + std::string(end) + "\r\n";
}

TEST(MealMasterEntries, TwoHundredLinesAreAcceptedAndTheNextIsAFault) {
  const std::string dash_start = "---------- Recipe via Meal-Master (tm) v8.05";
  for (const std::string& start : {Header("6.14"), dash_start}) {
    SortFileId file = start == dash_start ? SortFileId::kImportMmf : SortFileId::kMealMast;
    testing::SortRun run = RunSort(LongMealMaster(start, 200, kEnd40));
    ASSERT_FALSE(run.fault) << start;
    const std::string& block = run.File(file);
    size_t lines = 0;
    for (size_t at = 0; (at = block.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(201u + 1u, lines) << start;  // and the closing line
    // The line before the end line is kept as it is.
    EXPECT_NE(std::string::npos, block.find("line 200\r\n---")) << start;

    run = RunSort(LongMealMaster(start, 201, kEnd40));
    ASSERT_TRUE(run.fault) << start;
    EXPECT_EQ((RecipeFault{ErrorScreenId::kMealMasterEnd, 2}), *run.fault) << start;
    EXPECT_EQ("", run.File(file)) << start;
  }
}

TEST(MealMasterDashEntry, RewritesTitleCategoriesAndServings) {
  testing::SortRun run = RunSort(Crlf({
      "mail",
      "---------- Recipe via Meal-Master (tm) v8.05",
      "",
      "      Title: Beef Stew",
      " Categories: Main dish, Beef",
      "      Yield: 4 servings",
      "",
      "      1 lb beef",
      "",
      "-----",
  }));
  ASSERT_FALSE(run.fault);
  EXPECT_EQ(Closed(Crlf({
                kMealMasterHeader62,
                "",
                "     Title: Beef Stew",
                "Categories: Main dish, Beef",
                "  Servings: Yield: 4 servings",
                "",
                "      1 lb beef",
                "",
                kDashLine79,
            })),
            run.File(SortFileId::kImportMmf));
  EXPECT_TRUE(run.OthersEmpty(SortFileId::kImportMmf));
  EXPECT_EQ(14, run.screen.At(12, 14).fg);
  EXPECT_EQ(14, run.screen.At(1, 25).fg);

  // A fifth line that begins with "S" once its blanks are gone is kept without them.
  run = RunSort(Crlf({"-----Meal-Master", "", "T", "C", "   Servings: 4", "-----"}));
  EXPECT_EQ(Closed(Crlf({kMealMasterHeader62, "", "     T", "C", "Servings: 4", kDashLine79})),
            run.File(SortFileId::kImportMmf));
}

TEST(MealMasterDashEntry, EndTests) {
  const std::string start = "-----Meal-Master";
  struct {
    std::vector<std::string> body;  // lines after the start line; the last one ends it
  } cases[] = {
      {{"", "T", "C", "S", "x", "-----"}},
      {{"", "T", "C", "S", "x", "--- tear"}},
      {{"", "T", "C", "S", "x", "MMMMM" + std::string(24, ' ') + std::string(20, '-')}},
      {{"", "T", "C", "S", "x", std::string(29, 'x') + std::string(20, '-') + "x"}},
      // The 4th line is stored without its blanks, so dashes there end the recipe...
      {{"", "T", "  -----"}},
      // ...while on the 3rd and 5th line the rewrite puts text in front first.
      {{"", "-----", "C", "S", "-----"}},
      {{"", "T", "C", "-----", "-----"}},
      {{"", "--- ", "C", "--- ", "-----"}},
  };
  for (const auto& c : cases) {
    std::string input = start + "\r\n";
    for (const std::string& line : c.body) input += line + "\r\n";
    input += "after\r\n";
    testing::SortRun run = RunSort(input);
    ASSERT_FALSE(run.fault);
    const std::string& block = run.File(SortFileId::kImportMmf);
    size_t lines = 0;
    for (size_t at = 0; (at = block.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    // Start line, all but the last body line, the fixed end line, the closing line.
    EXPECT_EQ(c.body.size() + 2u, lines) << c.body.back();
    EXPECT_NE(std::string::npos, block.find(std::string(kDashLine79) + "\r\n\r\r\n"))
        << c.body.back();
  }
}

TEST(MealMasterDashEntry, ALongDashLineEndsTheRecipeEvenAsThirdLine) {
  // The 3rd line gets five blanks in front, yet 79 dashes still fill columns 30 to 49.
  testing::SortRun run =
      RunSort(Crlf({"-----Meal-Master", "", std::string(79, '-'), "x", "-----"}));
  EXPECT_EQ(Closed(Crlf({kMealMasterHeader62, "", kDashLine79})), run.File(SortFileId::kImportMmf));
}

// ---- Section lines, recipes that lack their end line, and the later "MMMMM" form ----

const std::string kDashStart = "---------- Recipe via Meal-Master (tm) v8.05";
const std::string kMmmmmStart = "MMMMM----- Recipe via Meal-Master (tm) v8.05";
constexpr SortOptions kWithMmmmm{.mmmmm_form = true};

// A recipe's lines after its start line, up to its yield: what the rewrites expect.
std::vector<std::string> Opening(std::string_view title) {
  return {"", "      Title: " + std::string(title), " Categories: Soups", "      Yield: 4 servings",
          ""};
}
// The same lines as they are written.
std::vector<std::string> OpeningWritten(std::string_view title) {
  return {"", "     Title: " + std::string(title), "Categories: Soups",
          "  Servings: Yield: 4 servings", ""};
}

std::string Join(const std::vector<std::vector<std::string>>& parts) {
  std::string out;
  for (const auto& part : parts) {
    for (const std::string& line : part) out += line + "\r\n";
  }
  return out;
}

TEST(MealMasterSections, ASectionLineIsKeptAndCollectingGoesOn) {
  const std::string kName30 = std::string(29, '-') + "SAUCE" + std::string(45, '-');
  const std::string kShortName = "-----FILLING" + std::string(60, '-');  // 20 dashes at col 30
  const struct {
    std::string section;
  } kSections[] = {
      {std::string(34, '-') + "FILLING" + std::string(34, '-')},  // the name in the middle
      {kName30},                                                  // the name at column 30
      {kShortName},
      {"----- FOR THE TOPPING -----"},
      {"-----CRUST-----   "},  // trailing blanks aside
      {"-----FILLING---"},     // a short tail
      {"-----FILLING"},        // or none
      {"----- FILLING -----"},
  };
  for (const auto& c : kSections) {
    // Once in the body, and once as the last line before the end line.
    std::string input = Join({{"mail", kDashStart},
                              Opening("Pie"),
                              {" 1 c flour", c.section, " 2 apples", c.section, "-----", "after"}});
    testing::SortRun run = RunSort(input);
    ASSERT_FALSE(run.fault) << c.section;
    EXPECT_EQ(
        Closed(Join({{std::string(kMealMasterHeader62)},
                     OpeningWritten("Pie"),
                     {" 1 c flour", c.section, " 2 apples", c.section, std::string(kDashLine79)}})),
        run.File(SortFileId::kImportMmf))
        << c.section;
  }
}

TEST(MealMasterSections, LinesThatAreNoSectionStillEndTheRecipe) {
  const struct {
    std::string line;
    bool ends;
  } kCases[] = {
      {"-----", true},
      {std::string(79, '-'), true},
      {"----- -----", true},            // no name between the dashes
      {"--- tear line", true},          //
      {"-----Meal-Master-----", true},  // names the program: a start line
      {"SAUCE-----", false},            // begins with no dash: a body line as before
  };
  for (const auto& c : kCases) {
    std::string input =
        Join({{kDashStart}, Opening("Pie"), {" 1 c flour", c.line, " after", "-----"}});
    testing::SortRun run = RunSort(input);
    ASSERT_FALSE(run.fault) << c.line;
    const std::string& file = run.File(SortFileId::kImportMmf);
    EXPECT_EQ(c.ends, file.find(" 1 c flour\r\n" + std::string(kDashLine79)) != std::string::npos)
        << c.line;
  }
}

TEST(MealMasterDashEntry, AStartLineThatEndsARecipeStartsTheNextOne) {
  // The first recipe lacks its end line; the next one's start line ends it.
  const struct {
    std::string next_start;
    std::string next_end;
    SortFileId next_file;
    std::string_view next_header;
    std::string_view next_closing;
    SortOptions options;
  } kCases[] = {
      {kDashStart, "-----", SortFileId::kImportMmf, kMealMasterHeader62, kDashLine79, {}},
      {Header("6.14"), kEnd40, SortFileId::kMealMast, kMealMasterHeader614, kDashLine77, {}},
      {kMmmmmStart, "MMMMM", SortFileId::kImportMmf, kMealMasterHeader62, kDashLine79, kWithMmmmm},
  };
  for (const auto& c : kCases) {
    for (const std::string& first_start : {kDashStart, kMmmmmStart}) {
      if (first_start == kMmmmmStart && !c.options.mmmmm_form) continue;
      std::string input = Join({{"mail", first_start},
                                Opening("First"),
                                {" 1 egg", c.next_start},
                                Opening("Second"),
                                {" 2 eggs", c.next_end, "after"}});
      testing::SortRun run = RunSort(input, {}, c.options);
      ASSERT_FALSE(run.fault) << c.next_start;
      const std::string first = Join({{std::string(kMealMasterHeader62)},
                                      OpeningWritten("First"),
                                      {" 1 egg", std::string(kDashLine79)}});
      std::vector<std::string> second_opening =
          c.next_file == SortFileId::kMealMast ? Opening("Second") : OpeningWritten("Second");
      const std::string second = Join(
          {{std::string(c.next_header)}, second_opening, {" 2 eggs", std::string(c.next_closing)}});
      if (c.next_file == SortFileId::kImportMmf) {
        EXPECT_EQ(Closed(first + second), run.File(SortFileId::kImportMmf))
            << first_start << " then " << c.next_start;
      } else {
        EXPECT_EQ(Closed(first), run.File(SortFileId::kImportMmf)) << c.next_start;
        EXPECT_EQ(Closed(second), run.File(c.next_file)) << c.next_start;
      }
      EXPECT_EQ(220, run.screen.At(12, 15).glyph) << "a second mark on the track";
    }
  }
}

TEST(MealMasterMmmmmForm, IsCollectedOnlyWhenAskedFor) {
  const std::string input =
      Join({{"mail", kMmmmmStart}, Opening("Stew"), {" 1 lb beef", "MMMMM", "after"}});
  testing::SortRun plain = RunSort(input);
  ASSERT_FALSE(plain.fault);
  EXPECT_EQ(std::string(kClosing), plain.File(SortFileId::kImportMmf));

  testing::SortRun run = RunSort(input, {}, kWithMmmmm);
  ASSERT_FALSE(run.fault);
  EXPECT_EQ(Closed(Join({{std::string(kMealMasterHeader62)},
                         OpeningWritten("Stew"),
                         {" 1 lb beef", std::string(kDashLine79)}})),
            run.File(SortFileId::kImportMmf));
  EXPECT_TRUE(run.OthersEmpty(SortFileId::kImportMmf));
  EXPECT_EQ(220, run.screen.At(12, 14).glyph);  // the Meal-Master track's mark
  EXPECT_EQ(14, run.screen.At(12, 14).fg);      // in yellow
}

TEST(MealMasterMmmmmForm, EndLinesAndSections) {
  const struct {
    std::string end;
    bool ends;
  } kCases[] = {
      {"MMMMM", true},
      {"MMMMM   ", true},
      {"-----", true},
      {std::string(79, '-') + "  ", true},
      {"--- tear line", true},
      {"MMMMMM", false},
      {"MMMMM-----SAUCE-----", false},                       // a section, rewritten below
      {"MMMMM---FILLING---", false},                         // ... with fewer dashes too
      {"MMMMM FILLING", false},                              // no section: kept as it is
      {"-----SAUCE-----", false},                            // a dash-form section
      {std::string(29, 'x') + std::string(20, '-'), false},  // no dash run test here
  };
  for (const auto& c : kCases) {
    std::string input =
        Join({{kMmmmmStart}, Opening("Stew"), {" 1 lb beef", c.end, " salt", "MMMMM"}});
    testing::SortRun run = RunSort(input, {}, kWithMmmmm);
    ASSERT_FALSE(run.fault) << c.end;
    std::vector<std::string> body = {" 1 lb beef"};
    if (!c.ends) {
      // A section line gets the dash form's five dashes in place of "MMMMM".
      body.push_back(c.end.starts_with("MMMMM-") ? "-----" + c.end.substr(5) : c.end);
      body.push_back(" salt");
    }
    body.push_back(std::string(kDashLine79));
    EXPECT_EQ(Closed(Join({{std::string(kMealMasterHeader62)}, OpeningWritten("Stew"), body})),
              run.File(SortFileId::kImportMmf))
        << c.end;
  }
}

TEST(MealMasterLaterForms, AMissingBlankLineAfterTheHeaderIsSupplied) {
  const std::vector<std::string> opening = Opening("Stew");
  std::vector<std::string> title_first(opening.begin() + 1, opening.end());
  std::vector<std::string> blanks_first = title_first;
  blanks_first.insert(blanks_first.begin(), "   ");
  const struct {
    std::vector<std::string> after_header;
    std::string written_blank;
  } kCases[] = {
      {opening, ""},
      {title_first, ""},      // the title right after the header: a blank line is supplied
      {blanks_first, "   "},  // blanks only: it is the blank line
  };
  for (const std::string& start : {kDashStart, kMmmmmStart}) {
    for (const auto& c : kCases) {
      testing::SortRun run =
          RunSort(Join({{start}, c.after_header, {" 1 lb beef", "-----"}}), {}, kWithMmmmm);
      ASSERT_FALSE(run.fault);
      std::vector<std::string> written = OpeningWritten("Stew");
      written[0] = c.written_blank;
      EXPECT_EQ(Closed(Join({{std::string(kMealMasterHeader62)},
                             written,
                             {" 1 lb beef", std::string(kDashLine79)}})),
                run.File(SortFileId::kImportMmf))
          << start << ", after the header: \"" << c.after_header[0] << "\"";
    }
  }
}

TEST(MealMasterMmmmmForm, TwoHundredLinesAtMostTheSuppliedBlankLineIncluded) {
  // 199 lines after the start line, none of them blank: the supplied one makes 201.
  std::string input = "mail\r\n" + kMmmmmStart + "\r\n";
  for (int i = 2; i <= 199; ++i) input += " line " + std::to_string(i) + "\r\n";
  testing::SortRun run = RunSort(input + "MMMMM\r\n", {}, kWithMmmmm);
  ASSERT_FALSE(run.fault);
  EXPECT_NE(std::string::npos, run.File(SortFileId::kImportMmf).find(" line 199\r\n---"));

  run = RunSort(input + " line 200\r\nMMMMM\r\n", {}, kWithMmmmm);
  ASSERT_TRUE(run.fault);
  EXPECT_EQ((RecipeFault{ErrorScreenId::kMealMasterEnd, 2}), *run.fault);
  EXPECT_EQ("", run.File(SortFileId::kImportMmf));
}

TEST(MealMasterMmmmmForm, AnEndOnTheLastLineCountsAndAnUnendedRecipeIsDropped) {
  const std::string body = Join({{kMmmmmStart}, Opening("Stew"), {" 1 lb beef"}});
  testing::SortRun run = RunSort(body + "MMMMM", {}, kWithMmmmm);  // no line end after it
  EXPECT_EQ(Closed(Join({{std::string(kMealMasterHeader62)},
                         OpeningWritten("Stew"),
                         {" 1 lb beef", std::string(kDashLine79)}})),
            run.File(SortFileId::kImportMmf));
  run = RunSort(body, {}, kWithMmmmm);
  EXPECT_EQ(std::string(kClosing), run.File(SortFileId::kImportMmf));
}

}  // namespace
}  // namespace druv
