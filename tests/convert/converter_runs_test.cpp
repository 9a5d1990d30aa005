#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/progress_presenter.h"
#include "convert/converters.h"
#include "convert/export_record.h"
#include "test_support.h"
#include "textfile/file_failure.h"

namespace druv {
namespace {

using testing::ChangeDir;
using testing::FileExists;
using testing::Fixture;
using testing::ReadFileBytes;
using testing::RowSlice;
using testing::ScratchDir;
using testing::WriteFileBytes;

const std::string kHeader(kExportHeaderLine);
const std::string kEnd(kExportEndLine);
const std::string kClosingLine = "\r\r\n";  // what the sort phase ends every sort file with

std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// What tells the seven runs apart.
struct Kind {
  ConverterFunction convert;
  std::string sort_file;
  std::string output_file;
  int row;
  std::string label;
  bool appends;
};

const Kind kCompuChef = {
    ConvertCompuChef, "COMPCHEF", "CC2QBOUT", 5, "CompuChef recipes converted", false};
const Kind kMealMaster62 = {ConvertMealMaster62AndAbove,      "IMPORT.MMF", "MM2QBOUT", 7,
                            "MealMaster Recipes 6.2 & ABOVE", true};
const Kind kMealMasterBefore62 = {ConvertMealMasterBefore62,          "MEALMAST", "MM2QBOUT", 9,
                                  "MealMaster Recipes LESS than 6.2", true};
const Kind kMrs = {ConvertMrs, "MRS-MAST", "MR2QBOUT", 11, "MRS recipes converted", false};
const Kind kOther = {ConvertOther, "OTHER", "OT2QBOUT", 13, "OTHER recipes converted", false};
const Kind kStevens = {ConvertStevens, "STEVENS", "SS2QBOUT", 15, "Stevens recipes converted",
                       false};
const Kind kVittles = {ConvertVittles, "VITTLES", "VT2QBOUT", 17, "Vittles recipes converted",
                       false};
const Kind* const kKinds[] = {&kCompuChef, &kMealMaster62, &kMealMasterBefore62, &kMrs, &kOther,
                              &kStevens,   &kVittles};

// One scratch folder with DRUV.CFG, in which converters run on a Screen.
struct ScratchRun {
  ScratchDir dir;
  Screen screen;
  explicit ScratchRun(const std::string& settings = "0,0,0\r\n") { Put("DRUV.CFG", settings); }
  void Put(const std::string& name, const std::string& bytes) {
    WriteFileBytes(dir.File(name), bytes);
  }
  std::string Get(const std::string& name) { return ReadFileBytes(dir.File(name)); }
  void Run(ConverterFunction convert) {
    ChangeDir here(dir.path());
    convert(screen);
  }
  std::string Label(const Kind& kind) {
    return RowSlice(screen, kind.row, 28, 27 + static_cast<int>(kind.label.size()));
  }
  std::string Count(const Kind& kind) { return RowSlice(screen, kind.row, 22, 25); }
};

TEST(ConverterRuns, FixturesConvertByteForByte) {
  struct {
    const Kind& kind;
    std::string settings;
    std::string sort_fixture;
    std::string expected_fixture;
  } kCases[] = {
      {kCompuChef, "1,0,1", "compchef.sort", "cc2qbout.expected"},
      {kMealMaster62, "0,1,0", "import.mmf.sort", "mm2qbout.62.expected"},
      {kMealMasterBefore62, "0\r\n1\r\n0\r\n", "mealmast.sort", "mm2qbout.before62.expected"},
      {kMrs, "0,0,0", "mrs-mast.sort", "mr2qbout.expected"},
      {kOther, "1,1,1", "other.sort", "ot2qbout.expected"},
      {kStevens, "1,1,0", "stevens.sort", "ss2qbout.expected"},
      {kVittles, "1,0,1", "vittles.sort", "vt2qbout.expected"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kind.label);
    ScratchRun run(c.settings);
    run.Put(c.kind.sort_file, ReadFileBytes(Fixture("convert/" + c.sort_fixture)));
    run.Put(c.kind.output_file, "from before\r\n");
    run.Run(c.kind.convert);
    const std::string expected = ReadFileBytes(Fixture("convert/" + c.expected_fixture));
    EXPECT_EQ(c.kind.appends ? "from before\r\n" + expected : expected,
              run.Get(c.kind.output_file));
    EXPECT_EQ(c.kind.label, run.Label(c.kind));
    EXPECT_EQ("   2", run.Count(c.kind));
    EXPECT_EQ(15, run.screen.At(c.kind.row, 25).fg);
    EXPECT_EQ(1, run.screen.At(c.kind.row, 25).bg);
  }
}

TEST(ConverterRuns, SortFileWithoutRecipesWritesNothing) {
  for (const Kind* kind : kKinds) {
    SCOPED_TRACE(kind->label);
    ScratchRun run;
    run.Put(kind->sort_file, kClosingLine);
    run.Put(kind->output_file, "from before\r\n");
    run.Run(kind->convert);
    EXPECT_EQ(kind->appends ? "from before\r\n" : "", run.Get(kind->output_file));
    EXPECT_EQ(kind->label, run.Label(*kind));
    EXPECT_EQ("    ", run.Count(*kind));
  }
}

TEST(ConverterRuns, MealMasterRecordsAccumulateInRunOrder) {
  ScratchRun run("0,1,0");
  for (const Kind* kind : kKinds) run.Put(kind->sort_file, kClosingLine);
  run.Put("IMPORT.MMF", ReadFileBytes(Fixture("convert/import.mmf.sort")));
  run.Put("MEALMAST", ReadFileBytes(Fixture("convert/mealmast.sort")));
  run.Put("COMPCHEF", ReadFileBytes(Fixture("convert/compchef.sort")));
  run.Put("MM2QBOUT", "an earlier run\r\n");
  const std::string records = ReadFileBytes(Fixture("convert/mm2qbout.62.expected")) +
                              ReadFileBytes(Fixture("convert/mm2qbout.before62.expected"));

  for (const ConverterEntry& converter : kConverters) run.Run(converter.run);
  EXPECT_EQ("an earlier run\r\n" + records, run.Get("MM2QBOUT"));
  EXPECT_EQ("   2", run.Count(kMealMaster62));
  EXPECT_EQ("   2", run.Count(kMealMasterBefore62));
  const std::string compuchef = run.Get("CC2QBOUT");

  for (const ConverterEntry& converter : kConverters) run.Run(converter.run);
  EXPECT_EQ("an earlier run\r\n" + records + records, run.Get("MM2QBOUT"));
  EXPECT_EQ(compuchef, run.Get("CC2QBOUT"));  // emptied first, so the same again
}

TEST(ConverterRuns, MissingFilesShowTheLabelByStartUpOrder) {
  struct {
    const Kind& kind;
    bool label_without_settings;   // the label comes before the settings
    bool label_without_sort_file;  // the label comes before the files
  } kCases[] = {
      {kCompuChef, false, false},
      {kMealMaster62, false, false},
      {kMealMasterBefore62, false, false},
      {kMrs, false, true},
      {kOther, true, false},
      {kStevens, false, false},
      {kVittles, false, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kind.label);
    {
      ScratchDir dir;
      WriteFileBytes(dir.File(c.kind.sort_file), kClosingLine);
      ChangeDir here(dir.path());
      Screen screen;
      try {
        c.kind.convert(screen);
        ADD_FAILURE() << "no failure for a missing DRUV.CFG";
      } catch (const FileFailure& failure) {
        EXPECT_EQ("File not found", failure.message);
        EXPECT_EQ("DRUV.CFG", failure.file);
      }
      const std::string label =
          RowSlice(screen, c.kind.row, 28, 27 + static_cast<int>(c.kind.label.size()));
      EXPECT_EQ(c.label_without_settings ? c.kind.label : std::string(c.kind.label.size(), ' '),
                label);
      // Only a run that opens its files first has created the output.
      EXPECT_EQ(c.label_without_settings, FileExists(dir.File(c.kind.output_file)));
    }
    {
      ScratchRun run;
      try {
        run.Run(c.kind.convert);
        ADD_FAILURE() << "no failure for a missing sort file";
      } catch (const FileFailure& failure) {
        EXPECT_EQ("File not found", failure.message);
        EXPECT_EQ(c.kind.sort_file, failure.file);
      }
      EXPECT_EQ(c.label_without_sort_file ? c.kind.label : std::string(c.kind.label.size(), ' '),
                run.Label(c.kind));
      EXPECT_FALSE(FileExists(run.dir.File(c.kind.output_file)));
    }
  }
}

// Lines that look like markers but are not, and the odd paths through the rules; all
// with the settings 0, 0, 0.
TEST(ConverterRuns, NearMissesAndOddPaths) {
  const std::string mm62 =
      "----- Recipe in Meal-Master v6.2 and above Importable Format from DRUV 4.1";
  const std::string mm615 =
      "------------- Recipe Extracted from Meal-Master (tm) v6.15 --------------------";
  const std::string stars = "    " + std::string(40, '*');
  const std::string cc_end = "    *** Recipe Via Compu-Chef ***";
  struct {
    const Kind& kind;
    std::vector<std::string> sort;
    std::vector<std::string> want;
    std::string count;
  } kCases[] = {
      // Four blanks and ten asterisks open a recipe, as the sort phase began it there;
      // inside one, such a line is text and a longer one is dropped.
      {kCompuChef,
       {"    **********x", "    **********y", stars, "body", cc_end},
       {kHeader, " ", "    **********y", "body", kEnd},
       "   1"},
      // The sort phase ends a recipe at any closing line, that of another program too.
      {kCompuChef,
       {stars, "a", "    *** Recipe Via MasterCook", "", stars, "b", cc_end},
       {kHeader, " ", "a", kEnd, "", kHeader, " ", "b", kEnd},
       "   2"},
      // The two lines dropped after a title stop at the closing line.
      {kCompuChef,
       {stars, "    ***** a *****", " ", cc_end, "", stars, "    ***** b *****", "x", "y", "z",
        cc_end},
       {kHeader, " ", "Title: A", kEnd, "", kHeader, " ", "Title: B", "z", kEnd},
       "   2"},
      // A closing line with no record open still ends one.
      {kCompuChef, {"stray", cc_end}, {"stray", kEnd}, "   1"},
      {kMealMasterBefore62,
       {mm615 + " ", "     Title: soup", "-", std::string(79, '-')},
       {mm615 + " ", "Title: Soup", "-", kEnd},
       "   1"},
      {kMealMasterBefore62,
       {mm615, "     Title: kept", std::string(78, '-'), std::string(79, '-') + " ", "b",
        std::string(77, '-')},
       {kHeader, "     Title: kept", std::string(78, '-'), std::string(79, '-') + " ", "b", kEnd},
       "   1"},
      {kMealMasterBefore62, {mm62, std::string(79, '-')}, {mm62, kEnd}, "   1"},
      {kMealMaster62, {mm615, std::string(77, '-')}, {mm615, kEnd}, "   1"},
      {kMealMaster62, {mm62 + " ", std::string(79, '-')}, {mm62 + " ", kEnd}, "   1"},
      // A start line the sort phase took begins a record; inside one it is text.
      {kMrs,
       {"MRS: MASTER COOK", "TITLE:     x", "MRS: MASTER COOK", "---", "--- "},
       {kHeader, "Title: X", "MRS: MASTER COOK", "---", kEnd},
       "   1"},
      {kOther, {"---start", "---END", "---End"}, {"---start", "---END", kEnd}, "   1"},
      // Start and end lines with more after the marker, as the sort phase takes them.
      {kOther,
       {"---Start ", " soup ", "---Start here", " ", "---End ", "---Start  ", "x", " ", "---End"},
       {kHeader, " ", "Title: Soup", "Keywords: misc", "---Start here", " ", kEnd, kHeader, " ",
        "Title: X", "Keywords: misc", " ", kEnd},
       "   2"},
      // Twelve percent signs begin a recipe as they did in the sort phase; a title too
      // short to lose its last five characters is empty.
      {kStevens,
       {"%%%%%%%%%%%%", "%%%%%  ab  %%%%%", "x", "%%%%%%text", "%%%%%  abc", "y", "--- "},
       {kHeader, " ", "Title: Ab", "Keywords: misc", "%%%%%%text", "Title: ", "Keywords: misc",
        kEnd},
       "   1"},
      // The line after a title is dropped, but never the tear line.
      {kStevens,
       {"%%%%%%%%%%%%%%%", "%%%%%  ab  %%%%%", "--- ", "%%%%%%%%%%%%%%%", "--- "},
       {kHeader, " ", "Title: Ab", "Keywords: misc", kEnd, kHeader, " ", kEnd},
       "   2"},
      // Another wording of the start line begins a record too, and keeps its next lines.
      {kVittles,
       {"=====< RECIPE NAME >", "    RECIPE NAME: soup", "x", "y", " --- ", "--- "},
       {kHeader, "", "Title: Soup", "x", "y", " --- ", kEnd},
       "   1"},
      // The three lines dropped after the start line stop at the tear line.
      {kVittles,
       {"=====< RECIPE EXTRACT", "a", " ", "--- ", "=====< RECIPE EXTRACT", "b", "c", "d", "e",
        "--- "},
       {kHeader, "", kEnd, kHeader, "", "e", kEnd},
       "   2"},
      // A Meal-Master recipe of its header and closing line alone is a record.
      {kMealMaster62,
       {mm62, std::string(79, '-'), mm62, "", std::string(79, '-')},
       {kHeader, kEnd, kHeader, "", kEnd},
       "   2"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kind.label + ": " + c.sort.front());
    ScratchRun run;
    run.Put(c.kind.sort_file, Lines(c.sort) + kClosingLine);
    run.Run(c.kind.convert);
    EXPECT_EQ(Lines(c.want), run.Get(c.kind.output_file));
    EXPECT_EQ(c.count, run.Count(c.kind));
  }
}

// A sort file that ends where a rule reads on without looking for the end: the converter
// ends, the records before stay, and nothing is made up for the missing lines.
TEST(ConverterRuns, SortFileEndingInsideAReadAhead) {
  const std::string stars = "    " + std::string(40, '*');
  const std::string mm62 =
      "----- Recipe in Meal-Master v6.2 and above Importable Format from DRUV 4.1";
  struct {
    const Kind& kind;
    std::vector<std::string> sort;  // no closing line of the sort phase
  } kCases[] = {
      {kCompuChef, {"a", "    *** Recipe Via Compu-Chef", stars, "    ***** title *****", " "}},
      {kMealMaster62, {"a", std::string(79, '-'), mm62}},
      {kMrs, {"a", "--- "}},  // no read-ahead: the plain end of the file
      {kOther, {"a", "---End", "---Start"}},
      {kStevens, {"a", "--- ", "%%%%%  title  %%%%%"}},
      {kVittles, {"a", "--- ", "=====< RECIPE EXTRACT", "x", "y"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kind.label);
    ScratchRun run;
    run.Put(c.kind.sort_file, Lines(c.sort));
    run.Run(c.kind.convert);
    EXPECT_EQ(Lines({"a", kEnd}), run.Get(c.kind.output_file));
    EXPECT_EQ("   1", run.Count(c.kind));
  }
}

// Whole records in an output file: its end lines.
int64_t Records(const std::string& written) {
  int64_t records = 0;
  for (size_t at = written.find(kEnd); at != std::string::npos; at = written.find(kEnd, at + 1)) {
    ++records;
  }
  return records;
}

TEST(ConverterRuns, TheBoxShowsTheLabelThenTheCountWhileAConverterWorks) {
  ScratchRun run;
  std::string sort;
  for (int i = 0; i < 5000; ++i) sort += Lines({"---Start", "Soup", "1 c water", "---End"});
  run.Put(kOther.sort_file, sort + kClosingLine);
  testing::FakeDevice device;
  Console console(device);
  std::vector<int64_t> counts;  // as each present showed it; -1 for none yet
  device.on_present = [&](const Screen& screen) {
    EXPECT_EQ(kOther.label, RowSlice(screen, kOther.row, 28, 27 + int(kOther.label.size())));
    std::string count = RowSlice(screen, kOther.row, 22, 25);
    counts.push_back(count == "    " ? -1 : std::stoll(count));
    EXPECT_LE(counts.back(), Records(ReadFileBytes(kOther.output_file)));  // all in the file
  };
  {
    ProgressPresenter presenter(console);
    ChangeDir here(run.dir.path());
    kOther.convert(console.screen());
  }
  ASSERT_GE(counts.size(), 10u);
  EXPECT_EQ(-1, counts.front());  // the label, before the first record
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
  size_t between =
      std::count_if(counts.begin(), counts.end(), [](int64_t n) { return n > 0 && n < 5000; });
  EXPECT_GE(between, 5u);
  EXPECT_EQ("5000", RowSlice(console.screen(), kOther.row, 22, 25));
  EXPECT_EQ(5000, Records(run.Get(kOther.output_file)));
}

}  // namespace
}  // namespace druv
