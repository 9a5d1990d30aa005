#include "sorter/collector.h"

#include <gtest/gtest.h>

#include <string>

#include "sort_run.h"

namespace druv {
namespace {

using testing::Crlf;
using testing::kClosing;
using testing::RunSort;

// One row per plain collector: its marker, a line that may follow it, its terminator and
// where it goes.
struct Kind {
  std::string_view name;
  std::string_view marker;
  std::string_view second;  // a Stevens recipe needs its second line to begin "%%%%%  "
  std::string_view terminator;
  bool empty_after;  // CompuChef adds an empty line after the terminator
  SortFileId file;
  ErrorScreenId screen;
  Track track;
};
constexpr Kind kKinds[] = {
    {"CompuChef", "    ********** CHILI", "Servings: 4", "    *** Recipe ends", true,
     SortFileId::kCompChef, ErrorScreenId::kCompuChef, Track::kCompuChef},
    {"MRS", "MRS: MASTER RECIPE", "Title: Stew", "--- ", false, SortFileId::kMrsMast,
     ErrorScreenId::kMrs, Track::kMrs},
    {"Other", "---Start", "Title: Stew", "---End", false, SortFileId::kOther, ErrorScreenId::kOther,
     Track::kOther},
    {"Stevens", "%%%%%%%%%%%%", "%%%%%  Stew", "--- ", false, SortFileId::kStevens,
     ErrorScreenId::kStevens, Track::kStevens},
    {"Vittles", "=====< RECIPE >=====", "Stew", "--- tear", false, SortFileId::kVittles,
     ErrorScreenId::kVittles, Track::kVittles},
};

std::string Line(std::string_view text) {
  return std::string(text) + "\r\n";
}

TEST(PlainCollectors, WriteTheBlockWithABlankBeforeTheTerminator) {
  for (const Kind& k : kKinds) {
    std::string input = Line("Hello all, here is one") + Line(k.marker) + Line(k.second) +
                        Line("1 cup beans") + Line("") + Line(k.terminator) + Line("Bye");
    testing::SortRun run = RunSort(input);
    ASSERT_FALSE(run.fault) << k.name;
    std::string want = k.empty_after
                           ? Crlf({k.marker, k.second, "1 cup beans", " ", k.terminator, ""})
                           : Crlf({k.marker, k.second, "1 cup beans", " ", k.terminator});
    EXPECT_EQ(want + std::string(kClosing), run.File(k.file)) << k.name;
    EXPECT_TRUE(run.OthersEmpty(k.file)) << k.name;
    EXPECT_EQ(7, run.lines);
  }
}

TEST(PlainCollectors, ABlankLastLineBecomesTheBlankAndTextStaysBeforeIt) {
  for (const Kind& k : kKinds) {
    const std::string end = k.empty_after ? Crlf({k.terminator, ""}) : Crlf({k.terminator});
    struct {
      std::string_view last;  // the line before the terminator
      std::string kept;       // what stands before the blank in the block
    } cases[] = {
        {"", Crlf({k.marker, k.second})},
        {"    ", Crlf({k.marker, k.second})},
        {"last words", Crlf({k.marker, k.second, "last words"})},
    };
    for (const auto& c : cases) {
      testing::SortRun run = RunSort(Crlf({k.marker, k.second, c.last, k.terminator}));
      EXPECT_EQ(c.kept + Crlf({" "}) + end + std::string(kClosing), run.File(k.file))
          << k.name << " '" << c.last << "'";
    }
    // Marker and terminator alone: the marker stays, as every block begins with it. A
    // Stevens marker needs its second line.
    if (k.file == SortFileId::kStevens) continue;
    testing::SortRun run = RunSort(Crlf({k.marker, k.terminator}));
    EXPECT_EQ(Crlf({k.marker, " "}) + end + std::string(kClosing), run.File(k.file)) << k.name;
  }
}

// The first non-blank byte is compared first; the answer is that of a plain comparison.
TEST(LineStart, BeginsAsTheTextDoes) {
  const struct {
    std::string_view text, line;
    bool begins;
  } cases[] = {
      {"    *** Recipe ", "    *** Recipe Via", true},
      {"    *** Recipe ", "    *** recipe Via", false},  // the byte compared first agrees
      {"    *** Recipe ", "    1 c  flour", false},
      {"    *** Recipe ", "    *** Recipe", false},  // shorter than the text
      {" --- ", " --- tear", true},
      {" --- ", "  --- ", false},
      {"--- ", "--- ", true},
      {"  ", "   x", true},  // blanks alone
      {"  ", " x", false},
      {"", "", false},  // an empty text matches no line
      {"", "--- ", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.begins, LineStart(c.text).Begins(c.line)) << '"' << c.text << "\" in \"" << c.line;
  }
}

TEST(PlainCollectors, NearMissTerminatorsAreRecipeLines) {
  struct {
    std::string_view marker, second, near_miss, terminator;
    SortFileId file;
  } cases[] = {
      {"MRS: MASTER RECIPE", "x", "---", "--- ", SortFileId::kMrsMast},
      {"MRS: MASTER RECIPE", "x", "  --- ", " --- ", SortFileId::kMrsMast},
      {"%%%%%%%%%%%%", "%%%%%  x", " --- ", "--- ", SortFileId::kStevens},
      {"%%%%%%%%%%%%", "%%%%%  x", "---", "--- ", SortFileId::kStevens},
      {"=====< RECIPE >=====", "x", " --- ", "--- ", SortFileId::kVittles},
      {"=====< RECIPE >=====", "x", "---", "--- ", SortFileId::kVittles},
      {"---Start", "x", "---end", "---End", SortFileId::kOther},
      {"---Start", "x", " ---End", "---End", SortFileId::kOther},
      {"    **********", "x", "    *** recipe", "    *** Recipe ", SortFileId::kCompChef},
      {"    **********", "x", "     *** Recipe ", "    *** Recipe ", SortFileId::kCompChef},
  };
  for (const auto& c : cases) {
    testing::SortRun run =
        RunSort(Crlf({c.marker, c.second, c.near_miss, "tail", "", c.terminator}));
    ASSERT_FALSE(run.fault) << c.near_miss;
    std::string block = run.File(c.file);
    EXPECT_NE(std::string::npos, block.find(Crlf({c.second, c.near_miss, "tail", " "})))
        << c.near_miss << "\n"
        << block;
  }
}

TEST(PlainCollectors, MarkersAndQuotedLinesInsideARecipeAreRecipeLines) {
  testing::SortRun run =
      RunSort(Crlf({"---Start", "> quoted", "MRS: MASTER RECIPE", "---Start", "", "---End"}));
  EXPECT_EQ(Crlf({"---Start", "> quoted", "MRS: MASTER RECIPE", "---Start", " ", "---End"}) +
                std::string(kClosing),
            run.File(SortFileId::kOther));
  EXPECT_TRUE(run.OthersEmpty(SortFileId::kOther));
}

// The marker on line 3, then lines up to the limit, the last of them empty unless
// `text_last`.
std::string LongRecipe(const Kind& k, int lines_after_marker, bool terminated,
                       bool text_last = true) {
  std::string input = Line("mail") + Line("mail") + Line(k.marker) + Line(k.second);
  for (int i = 2; i <= lines_after_marker; ++i) {
    input += Line(i < lines_after_marker || text_last ? "line " + std::to_string(i) : "");
  }
  if (terminated) input += Line(k.terminator);
  return input;
}

TEST(PlainCollectors, TwoHundredLinesAreAcceptedAndTheNextIsAFault) {
  for (const Kind& k : kKinds) {
    // Marker and 199 lines, then the terminator: 201 lines written (CompuChef 202) when
    // the blank takes the last line's place; one more when that line holds text, which
    // stays without a fault.
    for (bool text_last : {false, true}) {
      testing::SortRun run = RunSort(LongRecipe(k, 199, true, text_last));
      ASSERT_FALSE(run.fault) << k.name;
      const std::string& block = run.File(k.file);
      size_t lines = 0;
      for (size_t at = 0; (at = block.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
      const size_t written = (k.empty_after ? 202u : 201u) + (text_last ? 1u : 0u);
      EXPECT_EQ(written + 1u, lines) << k.name;  // and the closing line
      const std::string_view before_blank = text_last ? "line 199" : "line 198";
      EXPECT_NE(std::string::npos, block.find(Crlf({before_blank, " ", k.terminator}))) << k.name;
    }

    // A 201st line that is no terminator names the marker's line, and nothing is written.
    testing::SortRun run = RunSort(LongRecipe(k, 200, true));
    ASSERT_TRUE(run.fault) << k.name;
    EXPECT_EQ((RecipeFault{k.screen, 3}), *run.fault) << k.name;
    EXPECT_EQ("", run.File(k.file)) << k.name;
    EXPECT_EQ(203, run.lines) << k.name;
  }
}

TEST(PlainCollectors, RecipeAtTheEndOfTheInput) {
  for (const Kind& k : kKinds) {
    // A terminator on the last line, with or without a line end, is read and acted on.
    std::string body = Line(k.marker) + Line(k.second) + Line("");
    testing::SortRun run = RunSort(body + std::string(k.terminator));
    ASSERT_FALSE(run.fault) << k.name;
    EXPECT_NE(std::string::npos, run.File(k.file).find(Crlf({k.second, " ", k.terminator})))
        << k.name;
    run = RunSort(body + Line(k.terminator));
    EXPECT_NE(std::string::npos, run.File(k.file).find(Crlf({k.second, " ", k.terminator})))
        << k.name;

    // Without its terminator the recipe is dropped, and the run ends normally.
    run = RunSort(body + Line("no end here"));
    EXPECT_FALSE(run.fault) << k.name;
    EXPECT_EQ(std::string(kClosing), run.File(k.file)) << k.name;
    EXPECT_EQ(4, run.lines);
  }
}

TEST(CompuChefCollector, TearLineNamesItsOwnLine) {
  testing::SortRun run =
      RunSort(Crlf({"    ********** ONE", "x", "", "    *** Recipe ends", "    ********** TWO",
                    "ingredients", "--- Tear line", "    *** Recipe ends"}));
  ASSERT_TRUE(run.fault);
  EXPECT_EQ((RecipeFault{ErrorScreenId::kCompuChef, 7}), *run.fault);
  // The first recipe stays written; nothing of the second.
  EXPECT_EQ(Crlf({"    ********** ONE", "x", " ", "    *** Recipe ends", ""}),
            run.File(SortFileId::kCompChef));
  // "---" without its blank is no tear line.
  run = RunSort(Crlf({"    **********", "---", "", "    *** Recipe ends"}));
  ASSERT_FALSE(run.fault);
  EXPECT_EQ(Crlf({"    **********", "---", " ", "    *** Recipe ends", ""}) + std::string(kClosing),
            run.File(SortFileId::kCompChef));
}

TEST(StevensCollector, FalseStartHandsTheNextLineBackToTheReader) {
  // The line after the marker lacks "%%%%%  ": it is examined again and starts an MRS recipe.
  testing::SortRun run =
      RunSort(Crlf({"%%%%%%%%%%%%", "MRS: MASTER RECIPE", "Title: Stew", "", "--- "}));
  ASSERT_FALSE(run.fault);
  EXPECT_EQ(Crlf({"MRS: MASTER RECIPE", "Title: Stew", " ", "--- "}) + std::string(kClosing),
            run.File(SortFileId::kMrsMast));
  EXPECT_EQ(std::string(kClosing), run.File(SortFileId::kStevens));

  // A second Stevens marker right after the first gets its own chance.
  run = RunSort(Crlf({"%%%%%%%%%%%%", "%%%%%%%%%%%%", "%%%%%  Stew", "", "--- "}));
  EXPECT_EQ(Crlf({"%%%%%%%%%%%%", "%%%%%  Stew", " ", "--- "}) + std::string(kClosing),
            run.File(SortFileId::kStevens));

  // A quoted line after the marker is passed over like any other quoted line.
  run = RunSort(Crlf({"%%%%%%%%%%%%", "> ---Start", "x", "---End"}));
  EXPECT_EQ(std::string(kClosing), run.File(SortFileId::kOther));

  // Five percent signs and one blank are not enough.
  run = RunSort(Crlf({"%%%%%%%%%%%%", "%%%%% Stew", "", "--- "}));
  EXPECT_EQ(std::string(kClosing), run.File(SortFileId::kStevens));
}

}  // namespace
}  // namespace druv
