// Several input files read in turn as one mail stream: each ends at its own end or end
// mark, a recipe open there is cut off, and what was not sorted is noted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sort_run.h"
#include "sorter/sort_phase.h"
#include "textfile/file_failure.h"

namespace druv {
namespace {

using testing::Crlf;
using testing::kClosing;
using testing::RunSortFiles;

// The five inputs hold each way a file can end: between recipes, inside one, at an end mark,
// without a line, and with a stray end line. Files count from 0 in the notes, lines from 1.
TEST(ManyFiles, ReadInTurnEachToItsEndOrEndMark) {
  const testing::SortRun run = RunSortFiles({
      Crlf({"mail", "---Start", "Cake", "", "---End", "x"}),
      // An Other recipe open at the file's end is cut off there.
      Crlf({"=====< RECIPE Pie >=====", "crust", "", "--- ", "---Start", "Open"}),
      Crlf({"---Start", "Bread", "", "---End"}) + "\x1a" + "junk\r\n\x1a",
      "",
      // Its end line does not end the recipe cut off before.
      Crlf({"more", "---End"}),
  });
  ASSERT_FALSE(run.fault);
  // Lines are summed over the files: 6 + 6 + 4 + 0 + 2. The junk behind the end mark adds none.
  EXPECT_EQ(18, run.lines);
  // Cake and Bread come from different files yet share one output. Open leaves nothing here, since
  // a recipe cut off is not written, and a blank line is stored as a single space.
  EXPECT_EQ(Crlf({"---Start", "Cake", " ", "---End", "---Start", "Bread", " ", "---End"}) +
                std::string(kClosing),
            run.File(SortFileId::kOther));
  EXPECT_EQ(Crlf({"=====< RECIPE Pie >=====", "crust", " ", "--- "}) + std::string(kClosing),
            run.File(SortFileId::kVittles));
  ASSERT_EQ(1u, run.notes.cut_off.size());
  EXPECT_EQ(RecipeStart::kOther, run.notes.cut_off[0].start);
  EXPECT_EQ(1u, run.notes.cut_off[0].file);
  // Counted within its own file: "---Start" is the fifth line of the second input, though the
  // eleventh line read overall.
  EXPECT_EQ(5, run.notes.cut_off[0].start_line);
  ASSERT_EQ(1u, run.notes.end_marks.size());
  EXPECT_EQ(2u, run.notes.end_marks[0].file);
  // Four whole lines come before the mark.
  EXPECT_EQ(4, run.notes.end_marks[0].line);
  // Everything behind the first mark counts, a second mark included: "junk" 4, the line end 2, the
  // mark 1.
  EXPECT_EQ(7u, run.notes.end_marks[0].bytes);
  EXPECT_TRUE(run.notes.end_marks[0].bytes_exact);
  EXPECT_TRUE(run.notes.one_line_files.empty());
  EXPECT_EQ(0, run.notes.set_aside);
}

// Five dashes stop short of columns 26 to 38, so they do not end this form while its lines are
// read. They count only once the file ends with nothing but blank lines after them.
TEST(ManyFiles, AHeaderFormRecipeEndedByDashesIsWholeAtItsFilesEnd) {
  const std::string header =
      "------------- Recipe Extracted from Meal-Master (tm) v6.15 --------------------";
  const testing::SortRun run = RunSortFiles({
      Crlf({header, "     Title: Last", "  1 ea carrot", "", "-----", "", ""}),
      Crlf({header, "     Title: Open", "  1 ea onion", ""}),
  });
  ASSERT_FALSE(run.fault);
  // The closing line takes the place of the five dashes, and the two blank lines after them are
  // dropped.
  EXPECT_EQ(
      Crlf({header, "     Title: Last", "  1 ea carrot", "",
            "-------------------------------------------------------------------------------"}) +
          std::string(kClosing),
      run.File(SortFileId::kMealMast));
  ASSERT_EQ(1u, run.notes.cut_off.size());  // without its line of dashes it is cut off
  EXPECT_EQ(RecipeStart::kMealMasterHeader, run.notes.cut_off[0].start);
  EXPECT_EQ(1u, run.notes.cut_off[0].file);
}

// A file boundary must leave no trace when no recipe is open there: line count, output files and
// screen text all match a single joined input.
TEST(ManyFiles, FilesThatEndBetweenRecipesSortAsTheirJoin) {
  const std::string mixed = testing::ReadFileBytes(testing::Fixture("sorter/mixed_mail.txt"));
  const std::vector<std::string> parts = {
      mixed, Crlf({"MRS: MASTER RECIPE Soup", "water", "", "--- ", "bye"}),
      testing::NumberedLines(700, "mail "), mixed};
  std::string joined;
  for (const std::string& part : parts) joined += part;
  // Both settings are run, as the option changes which start lines are recognised.
  for (bool mmmmm : {false, true}) {
    const testing::SortRun many = RunSortFiles(parts, {.mmmmm_form = mmmmm});
    const testing::SortRun one = RunSortFiles({joined}, {.mmmmm_form = mmmmm});
    ASSERT_FALSE(many.fault);
    EXPECT_EQ(one.lines, many.lines);
    EXPECT_EQ(one.files, many.files);
    EXPECT_EQ(testing::GlyphRows(one.screen), testing::GlyphRows(many.screen));
  }
}

TEST(ManyFiles, AFaultNamesItsLineInItsFile) {
  const testing::SortRun run = RunSortFiles(
      {Crlf({"a", "b", "c"}), Crlf({"---Start", "", "---End", "     ********* CHILI"})});
  ASSERT_TRUE(run.fault);
  EXPECT_EQ((RecipeFault{ErrorScreenId::kCompuChef, 4, 1}), *run.fault);
  // The total still runs across files: 3 lines of the first and 4 of the second, the faulty one
  // included.
  EXPECT_EQ(7, run.lines);
}

TEST(ManyFiles, InputPastEndOfFileOnlyWhenNoFileHoldsALine) {
  // The mark opens the second file, so its "---Start" is never read. Only "x" counts, even without
  // a line end.
  EXPECT_EQ(1, RunSortFiles({"",
                             "\x1a"
                             "---Start",
                             "x"})
                   .lines);
  try {
    RunSortFiles({"",
                  "\x1a"
                  "x",
                  ""});
    // Reached only if the call above returns instead of throwing.
    ADD_FAILURE() << "no failure for files without a line";
  } catch (const FileFailure& failure) {
    EXPECT_EQ("Input past end of file", failure.message);
  }
}

// A file is noted when line feeds stand inside what is read as its single line. "one line" has
// none and the third file has proper line ends, so files 0, 1 and 4 remain.
TEST(ManyFiles, FilesReadAsOneLineAreNoted) {
  const std::vector<std::string> files = {"a\nb\n", "a\n\rb\n\r", "a\r\nb\r\n", "one line",
                                          "a\nb\r\n"};
  const testing::SortRun run = RunSortFiles(files);
  ASSERT_EQ(3u, run.notes.one_line_files.size());
  EXPECT_EQ(0u, run.notes.one_line_files[0].file);
  EXPECT_EQ(OneLineShape::kLineFeeds, run.notes.one_line_files[0].shape);
  EXPECT_EQ(1u, run.notes.one_line_files[1].file);
  EXPECT_EQ(OneLineShape::kLineFeedsThenReturn, run.notes.one_line_files[1].shape);
  // One proper line end, at the very end, does not spare this file: the bare line feed before it
  // still joins "a" and "b".
  EXPECT_EQ(4u, run.notes.one_line_files[2].file);
  // Where a line feed ends lines too, no file is one line.
  EXPECT_TRUE(RunSortFiles(files, {.line_ends = LineEnds::kAny}).notes.one_line_files.empty());
}

}  // namespace
}  // namespace druv
