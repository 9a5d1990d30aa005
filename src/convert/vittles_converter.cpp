#include "convert/vittles_converter.h"

#include <array>

#include "convert/converters.h"
#include "convert/export_record.h"
#include "convert/free_form_ingredients.h"
#include "convert/import_file_writer.h"
#include "convert/line_rules.h"
#include "sortfile/block_markers.h"
#include "textfile/line_text.h"

namespace druv {

constexpr ConverterSetup kVittlesSetup =
    SetupFor(SortFileId::kVittles, StartUpOrder::kSettingsLabelFiles, ReadFreeFormBody);

namespace {

constexpr std::string_view kStartMarker = "=====< RECIPE EXT";
constexpr std::string_view kNameMarker = "    RECIPE NAME: ";
constexpr std::string_view kIngredientsMarker = "KEY INGREDIENTS: ";
// A recipe ends where the sort phase ended it.
constexpr std::string_view kTearLine = kVittlesBlock.ends[0];
static_assert(kVittlesBlock.ends[1].empty());

bool EndsRecipe(std::string_view line) {
  return EndsBlock(kVittlesBlock, line);
}
constexpr std::string_view kLineAfterHeader = "";
constexpr std::string_view kLineAfterKeywords = "";
constexpr int kLinesAfterStart = 3;  // dropped with the start line
constexpr size_t kTextColumn = 18;
constexpr size_t kKeywordsWidth = 69;  // columns 18 to 86

class VittlesConverter {
 public:
  explicit VittlesConverter(ConverterFrame& frame) : frame_(frame) {}
  /// As a fresh one: a stretch of the sort file may begin here.
  bool AtRest() const { return !in_record_; }

  Outcome Start(std::string_view line) {
    StartRecord(line);
    return frame_.DropLines(kLinesAfterStart, EndsRecipe) ? Outcome::kGoOn
                                                          : Outcome::kSortFileEnded;
  }

  /// A recipe begins where the sort phase began it, also at a start line of another
  /// wording, whose next lines are kept: only the extracted form's are known to be
  /// decoration. Inside a recipe such a line is text.
  Outcome ShortStart(std::string_view line) {
    if (in_record_) {
      frame_.StoreLine(line);
    } else {
      StartRecord(line);
    }
    return Outcome::kGoOn;
  }

  Outcome Name(std::string_view line) {
    frame_.StoreTitle(TitleRule1(frame_.settings()), VittlesTitleText(line));
    return Outcome::kGoOn;
  }

  Outcome Ingredients(std::string_view line) {
    AddVittlesKeywords(line, frame_.settings(), &frame_.record());
    frame_.StoreLayoutLine(kLineAfterKeywords);
    return Outcome::kGoOn;
  }

  Outcome Tear(std::string_view) {
    in_record_ = false;
    frame_.FlushRecord();
    return Outcome::kGoOn;
  }

 private:
  void StartRecord(std::string_view) {
    in_record_ = true;
    frame_.StoreStart();
    frame_.StoreLayoutLine(kLineAfterHeader);
  }

  ConverterFrame& frame_;
  bool in_record_ = false;  // from a start line to the next tear line
};

constexpr std::array<LineRule<VittlesConverter>, 5> kRules = {{
    {Match::kBegins, kStartMarker, &VittlesConverter::Start},
    {Match::kBegins, kNameMarker, &VittlesConverter::Name},
    {Match::kBegins, kIngredientsMarker, &VittlesConverter::Ingredients},
    {Match::kBegins, kTearLine, &VittlesConverter::Tear},
    {Match::kBegins, kVittlesBlock.start, &VittlesConverter::ShortStart},
}};

}  // namespace

std::string_view VittlesTitleText(std::string_view line) {
  return TrimBlanks(FromColumn(line, kTextColumn));
}

void AddVittlesKeywords(std::string_view line, const CaseSettings& settings, Record* record) {
  record->BeginKeywords();
  const std::string_view keywords = TrimBlanks(ColumnsFrom(line, kTextColumn, kKeywordsWidth));
  if (keywords.empty()) {
    record->AddKeyword(FallbackRule1(settings));
    return;
  }
  // The list is written as the recipe gives it, its keywords parted by a comma and a
  // blank.
  size_t from = 0;
  for (size_t at = keywords.find(kKeywordSeparator); at != std::string_view::npos;
       at = keywords.find(kKeywordSeparator, from)) {
    record->AddKeyword(keywords.substr(from, at - from));
    from = at + kKeywordSeparator.size();
  }
  record->AddKeyword(keywords.substr(from));
  record->StyleKeywords(KeywordRule1(settings));
}

std::string_view VittlesTitleLine(std::string_view line, const CaseSettings& settings,
                                  std::string* out) {
  return StyledLine(kTitlePrefix, TitleRule1(settings), VittlesTitleText(line), out);
}

std::string_view VittlesKeywordsLine(std::string_view line, const CaseSettings& settings,
                                     std::string* out) {
  Record record;
  AddVittlesKeywords(line, settings, &record);
  return ImportKeywordsLine(record, record.lines().back(), out);
}

void ConvertVittles(Screen& screen) {
  RunConverter(screen, kVittlesSetup, kRules, &VittlesConverter::Tear);
}

void ConvertVittles(Screen& screen, RecordWriter& also) {
  RunConverter(screen, kVittlesSetup, kRules, &VittlesConverter::Tear, &also);
}

}  // namespace druv
