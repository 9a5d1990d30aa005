#include "sorter/sort_phase.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "sort_run.h"
#include "textfile/file_failure.h"

namespace druv {
namespace {

using testing::Crlf;
using testing::kClosing;
using testing::RunSort;

// `text` with each CR LF turned into an LF alone: a file from a system that ends lines so.
std::string LineFeedsOnly(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size(); ++at) {
    if (!(text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) out += text[at];
  }
  return out;
}

TEST(SortPhase, MixedMailFileGivesTheExpectedSortFiles) {
  testing::SortRun run = RunSort(testing::ReadFileBytes(testing::Fixture("sorter/mixed_mail.txt")));
  ASSERT_FALSE(run.fault);
  EXPECT_EQ(57, run.lines);
  for (int i = 0; i < kSortFileCount; ++i) {
    std::string name(kSortFileNames[i]);
    EXPECT_EQ(testing::ReadFileBytes(testing::Fixture("sorter/mixed_mail." + name)), run.files[i])
        << name;
  }
}

TEST(SortPhase, MixedMailFileMarksEachTrackInItsColour) {
  testing::SortRun run = RunSort(testing::ReadFileBytes(testing::Fixture("sorter/mixed_mail.txt")));
  struct {
    int row, col, fg;
  } marks[] = {
      {3, 14, 15},   // Other
      {6, 14, 10},   // QuikBook
      {9, 14, 11},   // CompuChef
      {12, 14, 13},  // Meal-Master into MEALMAST
      {12, 15, 14},  // Meal-Master into IMPORT.MMF
      {15, 14, 12},  // MRS
      {18, 14, 13},  // Stevens
      {21, 14, 3},   // Vittles
  };
  for (const auto& m : marks) {
    const Cell& cell = run.screen.At(m.row, m.col);
    EXPECT_EQ(220, cell.glyph) << m.row << "," << m.col;
    EXPECT_EQ(m.fg, cell.fg) << m.row << "," << m.col;
    EXPECT_EQ(1, cell.bg) << m.row << "," << m.col;
  }
  for (int row : {3, 6, 9, 15, 18, 21}) EXPECT_EQ(' ', run.screen.At(row, 15).glyph) << row;
  EXPECT_EQ(' ', run.screen.At(12, 16).glyph);
  // The counter shows every line, in the colours of the recipe collected last.
  EXPECT_EQ("Input File Line # 57", testing::RowSlice(run.screen, 1, 25, 44).substr(0, 20));
  EXPECT_EQ(10, run.screen.At(1, 43).fg);
}

TEST(SortPhase, InputWithoutALineIsAFileFailure) {
  // An input that begins with an end mark says so, and what it holds after the mark.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"\x1a\x1a\r\n", ""},  // padding after the mark is no text
      {"\x1a"
       "---Start\r\n",
       "it begins with an end mark, byte 26; 10 bytes after it were not read"},
      {"\x1a"
       "x",
       "it begins with an end mark, byte 26; 1 byte after it was not read"},
  };
  for (const auto& [input, detail] : cases) {
    try {
      RunSort(input);
      ADD_FAILURE() << "no failure for an input of " << input.size() << " bytes";
    } catch (const FileFailure& failure) {
      EXPECT_EQ("Input past end of file", failure.message);
      EXPECT_EQ("MAIL.TXT", failure.file);
      EXPECT_EQ(detail, failure.detail);
    }
  }
}

TEST(SortPhase, InputWithoutRecipesLeavesOnlyClosingLines) {
  testing::SortRun run = RunSort(Crlf({"Hello", "> -Begin", "-----", "   bye"}));
  ASSERT_FALSE(run.fault);
  EXPECT_EQ(4, run.lines);
  for (const std::string& file : run.files) EXPECT_EQ(std::string(kClosing), file);
  // Lines ending in line feeds alone make one line.
  run = RunSort("---Start\n\nx\n---End\n");
  EXPECT_EQ(1, run.lines);
  for (const std::string& file : run.files) EXPECT_EQ(std::string(kClosing), file);
}

TEST(SortPhase, MarkerOnTheLastLineStartsARecipeThatIsDropped) {
  testing::SortRun run = RunSort(Crlf({"---Start", "x", "", "---End", "---Start"}));
  ASSERT_FALSE(run.fault);
  EXPECT_EQ(Crlf({"---Start", "x", " ", "---End"}) + std::string(kClosing),
            run.File(SortFileId::kOther));
}

TEST(SortPhase, ShiftedCompuChefMarkerIsAFaultOnItsLine) {
  testing::SortRun run =
      RunSort(Crlf({"---Start", "", "---End", "mail", "     ********* CHILI", "---Start"}));
  ASSERT_TRUE(run.fault);
  EXPECT_EQ((RecipeFault{ErrorScreenId::kCompuChef, 5}), *run.fault);
  EXPECT_EQ(5, run.lines);  // nothing is read after the fault
  // The recipe before stays written; no closing lines after a fault.
  EXPECT_EQ(Crlf({"---Start", " ", "---End"}), run.File(SortFileId::kOther));
}

TEST(SortPhase, QuotedLinesBetweenRecipesStartNothing) {
  for (std::string_view line : {"        >---Start", "        ::---Start", "> ---Start"}) {
    testing::SortRun run = RunSort(Crlf({line, "---End"}));
    EXPECT_EQ(std::string(kClosing), run.File(SortFileId::kOther)) << line;
  }
  // A quote mark from column 10 on does not make a quoted line.
  testing::SortRun run = RunSort(Crlf({"---Start >", "---End"}));
  EXPECT_EQ(Crlf({"---Start >", " ", "---End"}) + std::string(kClosing),
            run.File(SortFileId::kOther));
}

TEST(SortPhase, MarksWrapToTheNextRowAfterColumn80) {
  std::string input;
  for (int i = 0; i < 68; ++i) input += Crlf({"---Start", "---End"});
  testing::SortRun run = RunSort(input);
  EXPECT_EQ(220, run.screen.At(3, 80).glyph);
  EXPECT_EQ(220, run.screen.At(4, 1).glyph);
  EXPECT_EQ(' ', run.screen.At(4, 2).glyph);
}

// `mixed` again and again among mail: many counter strides, with recipes and
// faults-to-be among mail.
std::string ManyStrides(const std::string& mixed) {
  std::string many;
  for (int i = 0; i < 60; ++i) many += mixed + testing::NumberedLines(i % 7 * 40, "mail ");
  return many;
}

// The counter is drawn only every so many lines, yet what the user sees must be what
// drawing it after every line shows: every frame presented holds the exact count, and the
// screen the phase leaves (cells, colours, cursor) is the same, however the phase ends;
// also where lines end in LF alone.
TEST(SortPhase, CounterLooksAsIfDrawnAfterEveryLine) {
  const std::string mixed = testing::ReadFileBytes(testing::Fixture("sorter/mixed_mail.txt"));
  const std::string many = ManyStrides(mixed);
  const struct {
    std::string_view what;
    std::string input;
    bool lines_after_last_mark = false;  // the cursor stands after the counter at the end
  } kCases[] = {
      {"mixed mail", mixed},
      {"many strides", many},
      {"ends on a recipe's end line", many + Crlf({"---Start", "x", "", "---End"})},
      {"fault just after a recipe",
       many + Crlf({"---Start", "x", "", "---End", "    **********", "x", "--- oops"}), true},
      {"ends inside a recipe", many + Crlf({"---Start", "x", "y"})},
      {"ends on a recipe's start line", many + Crlf({"---Start"})},
      {"ends on a Meal-Master recipe set in colour at its end",
       many + Crlf({"=====< RECIPE >=====", "x", "--- ", "",
                    "------------- Recipe Extracted from Meal-Master (tm) v6.15 ------",
                    "     Title: Soup", "", "                         -------------"})},
      {"fault between recipes", many + Crlf({"     ********* CHILI", "x"})},
      {"fault inside a recipe", many + Crlf({"    **********", "x", "--- oops", "y"})},
      {"false start", many + Crlf({"%%%%%%%%%%%%", "not the second line"})},
  };
  for (const auto& c : kCases) {
    for (const bool lf : {false, true}) {  // as written, and with LF alone ending lines
      for (size_t buffer : {size_t{1} << 20, size_t{100}}) {  // few waits for the file, many
        const std::string what =
            std::string(c.what) + ", buffer " + std::to_string(buffer) + (lf ? ", LF" : "");
        const std::string input = lf ? LineFeedsOnly(c.input) : c.input;
        const SortOptions options{.mmmmm_form = lf,
                                  .line_ends = lf ? LineEnds::kAny : LineEnds::kCarriageReturn};
        SortOptions eager_options = options;
        eager_options.counter_stride = 1;
        int frames = 0;
        testing::SortRunSetup setup{
            buffer, [&](const Screen& screen, int64_t lines) {
              ++frames;
              EXPECT_EQ("Input File Line # " + std::to_string(lines) + " ",
                        testing::RowSlice(screen, 1, 25, 43 + std::to_string(lines).size()))
                  << what;
            }};
        testing::SortRun lazy = RunSort(input, {}, options, setup);
        testing::SortRun eager = RunSort(input, {}, eager_options, {buffer, {}});
        EXPECT_GT(frames, lazy.lines / 512) << what;
        EXPECT_EQ(eager.lines, lazy.lines) << what;
        // Drawn every line, the counter leaves no room to take recipe lines a run at a time.
        EXPECT_EQ(eager.files, lazy.files) << what;
        EXPECT_EQ(eager.fault, lazy.fault) << what;
        EXPECT_EQ(eager.screen.cursor(), lazy.screen.cursor()) << what;
        if (c.lines_after_last_mark) {
          EXPECT_EQ(1, lazy.screen.cursor().row) << what;
          EXPECT_EQ(44 + static_cast<int>(std::to_string(lazy.lines).size()),
                    lazy.screen.cursor().col)
              << what;
        }
        EXPECT_EQ(eager.screen.fg(), lazy.screen.fg()) << what;
        for (int row = 1; row <= Screen::kRows; ++row) {
          for (int col = 1; col <= Screen::kCols; ++col) {
            ASSERT_EQ(eager.screen.At(row, col), lazy.screen.At(row, col))
                << what << " at " << row << "," << col;
          }
        }
      }
    }
  }
}

// Where LF ends lines, a file whose lines end in LF alone sorts as its CR LF form does:
// every recipe kind, and recipes at and past the line limit, read in small and large blocks.
TEST(SortPhase, LineFeedFileSortsAsItsCrLfForm) {
  const std::string mixed = testing::ReadFileBytes(testing::Fixture("sorter/mixed_mail.txt"));
  const std::string many = ManyStrides(mixed);
  // A recipe of `lines` lines, start line included, before its end line.
  const auto long_recipe = [](std::string_view start, std::string_view second, int lines,
                              std::string_view end) {
    std::string input = Crlf({"mail", start, second});
    for (int i = 3; i <= lines; ++i) input += " line " + std::to_string(i) + "\r\n";
    return input + Crlf({end, "mail"});
  };
  const struct {
    std::string_view start, second, end;
  } kLong[] = {
      {"---Start", "Title: Stew", "---End"},
      {"    ********** CHILI", "Servings: 4", "    *** Recipe ends"},
      {"------------- Recipe Extracted from Meal-Master (tm) v6.14 ------------------", "",
       "----------------------------------------"},
      {"---------- Recipe via Meal-Master (tm) v8.05", "", "-----"},
      {"MMMMM----- Recipe via Meal-Master (tm) v8.05", "", "MMMMM"},
      {"-Begin Recipe Export- QuikBook version 0.96 Beta A", "", "-End Recipe Export-"},
  };
  std::vector<std::string> inputs = {mixed, many};
  std::string in_a_row;  // the counter falls due inside recipes
  for (const auto& r : kLong) {
    for (int lines : {198, 199, 200, 201}) {
      inputs.push_back(long_recipe(r.start, r.second, lines, r.end));
    }
    for (int i = 0; i < 3; ++i) in_a_row += long_recipe(r.start, r.second, 150, r.end);
  }
  inputs.push_back(in_a_row);
  std::string with_nuls = in_a_row;  // lines rebuilt, which are copied one by one
  for (size_t at = 5; at < with_nuls.size(); at += 397) with_nuls.insert(at, 1, '\0');
  inputs.push_back(with_nuls);
  const SortOptions options = {.mmmmm_form = true, .line_ends = LineEnds::kAny};
  for (const std::string& input : inputs) {
    for (size_t buffer : {size_t{64}, size_t{1} << 20}) {
      const std::string what = input.substr(0, 60) + "..., " + std::to_string(input.size()) +
                               " bytes, buffer " + std::to_string(buffer);
      // The counts the screen was presented with.
      std::vector<int64_t> crlf_frames, lf_frames;
      const auto watch = [buffer](std::vector<int64_t>& frames) {
        return testing::SortRunSetup{
            buffer, [&frames](const Screen&, int64_t lines) { frames.push_back(lines); }};
      };
      const testing::SortRun crlf = RunSort(input, {}, options, watch(crlf_frames));
      const testing::SortRun lf = RunSort(LineFeedsOnly(input), {}, options, watch(lf_frames));
      // Read in one block, the count is presented after the first line and then every
      // stride, as if drawn after every line (each further wait for the file shows it too).
      if (buffer > input.size()) {
        for (const auto* frames : {&crlf_frames, &lf_frames}) {
          for (size_t i = 0; i < frames->size(); ++i) {
            EXPECT_EQ(1 + options.counter_stride * static_cast<int64_t>(i), (*frames)[i]) << what;
          }
        }
      }
      EXPECT_EQ(crlf.fault, lf.fault) << what;
      EXPECT_EQ(crlf.lines, lf.lines) << what;
      EXPECT_EQ(crlf.files, lf.files) << what;
      EXPECT_EQ(testing::GlyphRows(crlf.screen), testing::GlyphRows(lf.screen)) << what;
    }
  }
}

// Most recipe lines are kept where they stand in the reader's buffer until the recipe is
// written; a buffer refilled under them, by the reader or the read-ahead thread, must not
// change a byte. Mail in two files, read through buffers of every size, with LF ending
// lines or not: the same sort files and screen as when each file fits in one buffer. Under
// keep-going the mail is roughened with lone CRs and LFs too, which break recipes, and
// holds recipes too long, which are set aside and read again.
TEST(SortPhase, RecipesDoNotDependOnTheReadBuffer) {
  const std::string mixed = testing::ReadFileBytes(testing::Fixture("sorter/mixed_mail.txt"));
  for (bool keep_going : {false, true}) {
    std::mt19937 random(19);
    std::string rough;
    while (rough.size() < 300'000) {  // larger than the read-ahead's smallest block
      std::string piece = mixed;
      for (int i = 0; i < 3; ++i) {
        static constexpr std::string_view kBytes[] = {std::string_view("\0", 1), "\r", "\n",
                                                      "\r\n\r\n"};
        piece.insert(random() % piece.size(), kBytes[keep_going ? random() % 4 : 0]);
      }
      const int most = keep_going ? 260 : 199;  // 199 lines and the start line fill a recipe
      rough += piece + "    **********\r\n" +
               testing::NumberedLines(static_cast<int>(random() % most), "x ") +
               "    *** Recipe ends\r\n";
    }
    const std::vector<std::string> files = {rough.substr(0, 150'001), rough.substr(150'001)};
    for (LineEnds ends : {LineEnds::kCarriageReturn, LineEnds::kAny}) {
      const SortOptions options = {.mmmmm_form = true, .line_ends = ends};
      const testing::SortRun whole = testing::RunSortFiles(files, options, keep_going);
      ASSERT_FALSE(whole.fault);
      for (size_t buffer : {size_t{1}, size_t{7}, size_t{100}, size_t{4096}, size_t{1} << 16}) {
        const std::string what = "buffer " + std::to_string(buffer) + (keep_going ? ", -k" : "") +
                                 (ends == LineEnds::kAny ? ", --lf" : "");
        const testing::SortRun run = testing::RunSortFiles(files, options, keep_going, {}, buffer);
        EXPECT_EQ(whole.fault, run.fault) << what;
        EXPECT_EQ(whole.lines, run.lines) << what;
        EXPECT_EQ(whole.files, run.files) << what;
        EXPECT_EQ(whole.rejects, run.rejects) << what;
        EXPECT_EQ(testing::GlyphRows(whole.screen), testing::GlyphRows(run.screen)) << what;
      }
    }
  }
}

}  // namespace
}  // namespace druv
