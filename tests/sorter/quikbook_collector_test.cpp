#include "sorter/quikbook_collector.h"

#include <gtest/gtest.h>

#include <string>

#include "sort_run.h"

namespace druv {
namespace {

using testing::Crlf;
using testing::kClosing;
using testing::RunSort;

constexpr std::string_view kStart = "-Begin Recipe Export- QuikBook version 0.96 Beta A";
constexpr std::string_view kEnd = "-End Recipe Export-";

std::string QuikBook(const CaseSettings& settings, std::initializer_list<std::string_view> lines) {
  testing::SortRun run = RunSort(Crlf(lines), settings);
  EXPECT_FALSE(run.fault);
  EXPECT_TRUE(run.OthersEmpty(SortFileId::kQuikBook));
  return run.File(SortFileId::kQuikBook);
}
std::string QuikBook(std::initializer_list<std::string_view> lines) {
  return QuikBook(CaseSettings{}, lines);
}
std::string Closed(const std::string& block) {
  return block + std::string(kClosing);
}

TEST(QuikBookCollector, StartLineFollowedByTheEndLine) {
  // The start line is the line before the end line: it stays, and the blank follows it.
  EXPECT_EQ(Closed(Crlf({kStart, " ", kEnd})), QuikBook({kStart, kEnd}));
}

TEST(QuikBookCollector, SecondLineRule) {
  // A second line longer than one character gets an empty line in front of it.
  EXPECT_EQ(Closed(Crlf({kStart, "", "Title: Beef Stew", "x", " ", kEnd})),
            QuikBook({kStart, "Title: beef stew", "x", "", kEnd}));
  EXPECT_EQ(Closed(Crlf({kStart, "", "  ", "x", " ", kEnd})),
            QuikBook({kStart, "  ", "x", "", kEnd}));
  // An empty or one-character second line is kept and gets no empty line.
  EXPECT_EQ(Closed(Crlf({kStart, "", "x", " ", kEnd})), QuikBook({kStart, "", "x", "", kEnd}));
  EXPECT_EQ(Closed(Crlf({kStart, " ", "x", " ", kEnd})), QuikBook({kStart, " ", "x", "", kEnd}));
  EXPECT_EQ(Closed(Crlf({kStart, "z", "x", " ", kEnd})), QuikBook({kStart, "z", "x", "", kEnd}));
  // With the empty line in slot 2; the line of text before the end line stays.
  EXPECT_EQ(Closed(Crlf({kStart, "", "only line", " ", kEnd})),
            QuikBook({kStart, "only line", kEnd}));
}

TEST(QuikBookCollector, TitleAndKeywordsLines) {
  const CaseSettings zero{0, 0, 0};
  const CaseSettings upper{1, 1, 0};
  const CaseSettings capwords{1, 0, 1};
  const CaseSettings ones{1, 1, 1};
  struct {
    CaseSettings settings;
    std::string line;
    std::string want;
  } cases[] = {
      {zero, "title:   chicken-fried STEAK (easy)  ", "Title: Chicken-Fried Steak (Easy)"},
      {capwords, "Title: chicken-fried STEAK (easy)", "Title: CHICKEN-FRIED STEAK (EASY)"},
      {zero, "Title:", "Title: "},
      {zero, "Title: stew (", "Title: Stew ("},
      {zero, "TITLE: loud stew", "TITLE: loud stew"},
      {zero, "Title:" + std::string(80, 'a'), "Title: A" + std::string(71, 'a')},
      {zero, "keywords: MAIN DISH, Beef", "Keywords: main dish, beef"},
      {upper, "Keywords: main dish, beef", "Keywords: MAIN DISH, BEEF"},
      {capwords, "Keywords: main dish,beef", "Keywords: Main Dish,beef"},
      {CaseSettings{0, 1, 0}, "Keywords:", "Keywords: Misc"},
      {upper, "Keywords:    ", "Keywords: MISC"},
      {ones, "Keywords:", "Keywords: misc"},
      {zero, "Keywords:", "Keywords: misc"},
      {zero, "Keywords:" + std::string(80, 'B'), "Keywords: " + std::string(69, 'b')},
      {zero, "KEYWORDS: Beef", "KEYWORDS: Beef"},
  };
  for (const auto& c : cases) {
    // As a later line, rewritten once.
    EXPECT_EQ(Closed(Crlf({kStart, "", c.line == c.want ? c.line : c.want, "x", " ", kEnd})),
              QuikBook(c.settings, {kStart, "", c.line, "x", "", kEnd}))
        << c.line;
  }
}

TEST(QuikBookCollector, TitleAsSecondLineIsRewrittenTwice) {
  // Each pass loses the character at column 7 when no blank follows the colon.
  EXPECT_EQ(Closed(Crlf({kStart, "", "Title: A" + std::string(70, 'a'), "x", " ", kEnd})),
            QuikBook({kStart, "Title:" + std::string(80, 'a'), "x", "", kEnd}));
  EXPECT_EQ(Closed(Crlf({kStart, "", "Keywords: " + std::string(68, 'b'), "x", " ", kEnd})),
            QuikBook({kStart, "Keywords:" + std::string(80, 'b'), "x", "", kEnd}));
}

TEST(QuikBookCollector, EndLineVariants) {
  struct {
    std::string_view line;
    std::string_view written;  // empty: not an end line
  } cases[] = {
      {"-End Recipe Export-", "-End Recipe Export-"},
      {"-End", "-End"},
      {"-Endive salad", "-Endive salad"},
      {" -end recipe export-", kEnd},
      {" -End Recipe Export-", kEnd},
      {"-end recipe export-", kEnd},
      {"-end ", kEnd},
      {"-end", ""},
      {" -End", ""},
      {"-END RECIPE EXPORT-", ""},
      {"  -End ", ""},
  };
  for (const auto& c : cases) {
    std::string input = Crlf({kStart, "", "x", "y", c.line, "z", kEnd});
    testing::SortRun run = RunSort(input);
    ASSERT_FALSE(run.fault);
    std::string want = c.written.empty() ? Crlf({kStart, "", "x", "y", c.line, "z", " ", kEnd})
                                         : Crlf({kStart, "", "x", "y", " ", c.written});
    EXPECT_EQ(Closed(want), run.File(SortFileId::kQuikBook)) << c.line;
  }
}

TEST(QuikBookCollector, StartLineVariants) {
  EXPECT_EQ(Closed(Crlf({" -Begin", "", " ", kEnd})), QuikBook({" -Begin", "", "", kEnd}));
  // The lower-case start line is written in its standard form.
  EXPECT_EQ(Closed(Crlf({"-Begin Recipe Export- version 0.96", "", " ", kEnd})),
            QuikBook({"-begin recipe export- version 0.96", "", "", kEnd}));
}

// A recipe starting on line 3 with `lines` lines after its start line, then the end line.
// The last of them is empty unless `text_last`.
std::string LongQuikBook(std::string_view second, int lines, bool text_last) {
  std::string input = Crlf({"mail", "mail", kStart, second});
  for (int i = 2; i <= lines; ++i) {
    input += (i < lines || text_last ? "line " + std::to_string(i) : "") + "\r\n";
  }
  return input + std::string(kEnd) + "\r\n";
}

TEST(QuikBookCollector, TwoHundredSlots) {
  struct {
    std::string_view second;
    int most_lines;  // most lines between start and end line
  } cases[] = {
      {"a long second line", 198},  // it gets the empty line, which takes a slot
      {"", 199},
  };
  for (const auto& c : cases) {
    // The blank takes the place of an empty last line, and goes after one of text, which
    // then needs a slot beyond the 200 without a fault: nothing of the recipe is lost.
    for (bool text_last : {false, true}) {
      testing::SortRun run = RunSort(LongQuikBook(c.second, c.most_lines, text_last));
      ASSERT_FALSE(run.fault) << c.second;
      const std::string& block = run.File(SortFileId::kQuikBook);
      size_t lines = 0;
      for (size_t at = 0; (at = block.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
      EXPECT_EQ((text_last ? 202u : 201u) + 1u, lines) << c.second;
      const std::string last = "line " + std::to_string(c.most_lines);
      EXPECT_EQ(text_last, block.find(Crlf({last, " ", kEnd})) != std::string::npos) << c.second;
    }

    testing::SortRun run = RunSort(LongQuikBook(c.second, c.most_lines + 1, true));
    ASSERT_TRUE(run.fault) << c.second;
    EXPECT_EQ((RecipeFault{ErrorScreenId::kQuikBook, 3}), *run.fault) << c.second;
    EXPECT_EQ("", run.File(SortFileId::kQuikBook));
  }
}

TEST(QuikBookCollector, MarksInLightGreen) {
  testing::SortRun run = RunSort(Crlf({kStart, kEnd, kStart, kEnd}));
  EXPECT_EQ(Closed(Crlf({kStart, " ", kEnd, kStart, " ", kEnd})), run.File(SortFileId::kQuikBook));
  for (int col : {14, 15}) {
    EXPECT_EQ(220, run.screen.At(6, col).glyph);
    EXPECT_EQ(10, run.screen.At(6, col).fg);
    EXPECT_EQ(1, run.screen.At(6, col).bg);
  }
  EXPECT_EQ(' ', run.screen.At(6, 16).glyph);
}

}  // namespace
}  // namespace druv
