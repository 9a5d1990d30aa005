/*
 * Checks what a second RecordWriter gets to see of each recipe while a converter runs. Convert
 * sets up a scratch folder with a settings file and a sort file, runs the converter there with a
 * Collector as the extra writer, and returns what it gathered. The Collector copies title,
 * keywords, start line and first text line out of each Record during Write, so the tests can look
 * at them after the run is over.
 */
#include "convert/record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/converters.h"
#include "test_support.h"

namespace druv {
namespace {

using testing::ChangeDir;
using testing::Fixture;
using testing::ReadFileBytes;
using testing::ScratchDir;
using testing::WriteFileBytes;

// What a second writer sees of each record, copied out as it comes.
struct Seen {
  std::string title;
  std::vector<std::string> keywords;
  int64_t start_line;
  std::string first_body_line;
};

class Collector : public RecordWriter {
 public:
  void Write(Record& record) override {
    Seen seen{std::string(record.title()), {}, record.start_line(), {}};
    // The list may be null, in which case the keywords stay empty.
    if (const Record::Line* list = record.keyword_list()) {
      for (Record::Span keyword : record.keywords(*list)) {
        seen.keywords.emplace_back(record.text(keyword));
      }
    }
    const auto lines = record.lines();
    for (size_t i = record.body_begin(); i < lines.size(); ++i) {
      // Lines with another role are passed over, so this is the first line at or after body_begin
      // that still counts as the recipe's text.
      if (lines[i].role == Record::Role::kText) {
        seen.first_body_line = record.text(lines[i]);
        break;
      }
    }
    records.push_back(seen);
  }
  std::vector<Seen> records;
};

// The converter is given no path, so it has to run inside the folder, and sort_file must be the
// name that this converter opens. The fixture is read before the change of folder, so its path
// would hold even if it were relative.
std::vector<Seen> Convert(ConverterAlsoFunction convert, const std::string& sort_file,
                          const std::string& fixture, const std::string& settings = "0,0,0") {
  ScratchDir dir;
  WriteFileBytes(dir.File("DRUV.CFG"), settings + "\r\n");
  WriteFileBytes(dir.File(sort_file), ReadFileBytes(Fixture(fixture)));
  ChangeDir here(dir.path());
  Screen screen;
  Collector collector;
  convert(screen, collector);
  return collector.records;
}

TEST(Record, KeywordsComeApartAsTheImportFileJoinsThem) {
  const auto records =
      Convert(ConvertMealMaster62AndAbove, "IMPORT.MMF", "convert/import.mmf.sort");
  // Asserted because the lines below index both records.
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ("Chicken Soup ", records[0].title);
  // Three keywords, not four: the list comes apart at the commas, so "main dish" keeps its blank.
  EXPECT_EQ((std::vector<std::string>{"main dish", "beef", "soups"}), records[0].keywords);
  EXPECT_EQ(1, records[0].start_line);
  // The line after the header is a line of the recipe; a second title line is not the title.
  EXPECT_EQ("", records[0].first_body_line);
  EXPECT_EQ("     Title: stays as it is", records[1].first_body_line);
  EXPECT_EQ("Ground Beef Chili", records[1].title);
  EXPECT_EQ((std::vector<std::string>{"misc"}), records[1].keywords);
  // Lines count from 1, so eight lines come before the second recipe.
  EXPECT_EQ(9, records[1].start_line);
}

// Runs the other converters through the same Record interface, each with the sort file name it
// reads. Only the first record of each fixture is compared.
TEST(Record, EachKindGivesTitleKeywordsAndStart) {
  struct {
    ConverterAlsoFunction convert;
    std::string sort_file;
    std::string fixture;
    std::string title;
    std::vector<std::string> keywords;
    int64_t start_line;
  } kCases[] = {
      {ConvertCompuChef,
       "COMPCHEF",
       "convert/compchef.sort",
       "Chicken-Fried Steak",
       {"soups", "beef", "main dish"},
       1},
      {ConvertMrs,
       "MRS-MAST",
       "convert/mrs-mast.sort",
       "Apple-Pie (Old Style)",
       {"dessert", "pie", "apple"},
       1},
      // The kinds without keywords have the fallback word as their list.
      {ConvertOther, "OTHER", "convert/other.sort", "Chicken-And-Rice (Quick)", {"misc"}, 1},
      {ConvertStevens, "STEVENS", "convert/stevens.sort", "Beef Stew (Crock-Pot)", {"misc"}, 1},
      {ConvertVittles,
       "VITTLES",
       "convert/vittles.sort",
       "Chicken Pot-Pie (Easy)",
       {"chicken", "peas"},
       1},
  };
  for (const auto& c : kCases) {
    const auto records = Convert(c.convert, c.sort_file, c.fixture);
    ASSERT_FALSE(records.empty()) << c.sort_file;
    EXPECT_EQ(c.title, records[0].title) << c.sort_file;
    EXPECT_EQ(c.keywords, records[0].keywords) << c.sort_file;
    EXPECT_EQ(c.start_line, records[0].start_line) << c.sort_file;
  }
}

}  // namespace
}  // namespace druv
