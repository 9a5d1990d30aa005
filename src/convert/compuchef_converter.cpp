#include "convert/compuchef_converter.h"

#include <array>

#include "convert/converters.h"
#include "convert/export_record.h"
#include "convert/free_form_ingredients.h"
#include "convert/import_file_writer.h"
#include "convert/line_rules.h"
#include "sortfile/block_markers.h"
#include "textfile/line_text.h"

namespace druv {

constexpr ConverterSetup kCompuChefSetup =
    SetupFor(SortFileId::kCompChef, StartUpOrder::kSettingsFilesLabel, ReadFreeFormBody);

namespace {

// A recipe begins and ends where the sort phase began and ended it. Inside a recipe, a
// further line of eleven or more asterisks is dropped, so it gets one header line.
constexpr std::string_view kStartMarker = kCompuChefBlock.start;
constexpr std::string_view kOpeningMarker = "    ***********";
constexpr std::string_view kTitleMarker = "    ***** ";
constexpr std::string_view kCategoriesMarker = "    Categories: ";
constexpr std::string_view kClosingMarker = kCompuChefBlock.ends[0];
static_assert(kCompuChefBlock.ends[1].empty());
constexpr std::string_view kLineAfterHeader = " ";

constexpr size_t kTitleRightFrame = 6;  // the characters that close the title line
constexpr int kLinesAfterTitle = 2;     // dropped with the title line

bool EndsRecipe(std::string_view line) {
  return EndsBlock(kCompuChefBlock, line);
}

struct CategoryField {
  size_t column;
  size_t width;
};
constexpr std::array<CategoryField, 3> kCategoryFields = {{{17, 16}, {33, 16}, {49, 15}}};

class CompuChefConverter {
 public:
  explicit CompuChefConverter(ConverterFrame& frame) : frame_(frame) {}
  /// As a fresh one: a stretch of the sort file may begin here.
  bool AtRest() const { return !in_record_; }

  Outcome Opening(std::string_view line) {
    if (in_record_) {
      // A recipe gets one header line.
      if (!BeginsWith(line, kOpeningMarker)) frame_.StoreLine(line);
      return Outcome::kGoOn;
    }
    frame_.StoreStart();
    in_record_ = true;
    frame_.StoreLayoutLine(kLineAfterHeader);
    return Outcome::kGoOn;
  }

  Outcome Title(std::string_view line) {
    frame_.StoreTitle(TitleRule2(frame_.settings()), CompuChefTitleText(line));
    return frame_.DropLines(kLinesAfterTitle, EndsRecipe) ? Outcome::kGoOn
                                                          : Outcome::kSortFileEnded;
  }

  Outcome Categories(std::string_view line) {
    AddCompuChefKeywords(line, frame_.settings(), &frame_.record());
    return Outcome::kGoOn;
  }

  Outcome Closing(std::string_view) {
    in_record_ = false;
    frame_.FlushRecord();
    return Outcome::kGoOn;
  }

 private:
  ConverterFrame& frame_;
  bool in_record_ = false;  // from an opening line to the next closing line
};

constexpr std::array<LineRule<CompuChefConverter>, 4> kRules = {{
    {Match::kBegins, kStartMarker, &CompuChefConverter::Opening},
    {Match::kBegins, kTitleMarker, &CompuChefConverter::Title},
    {Match::kBegins, kCategoriesMarker, &CompuChefConverter::Categories},
    {Match::kBegins, kClosingMarker, &CompuChefConverter::Closing},
}};

}  // namespace

std::string_view CompuChefTitleText(std::string_view line) {
  const size_t frame_width = kTitleMarker.size() + kTitleRightFrame;
  std::string_view title;
  if (line.size() > frame_width) {
    title = line.substr(kTitleMarker.size(), line.size() - frame_width);
  }
  return TrimBlanks(title);
}

void AddCompuChefKeywords(std::string_view line, const CaseSettings& settings, Record* record) {
  record->BeginKeywords();
  const CaseStyle style = CompuChefKeywordRule(settings);
  bool first = true;
  for (const CategoryField& field : kCategoryFields) {
    // Leading blanks of a field stay; only its trailing blanks go. Each keyword is
    // lower-cased and then styled by itself, which the style alone does.
    const std::string_view keyword =
        TrimTrailingBlanks(ColumnsFrom(line, field.column, field.width));
    if (keyword.empty()) break;
    record->AddKeyword(style, keyword);
    first = false;
  }
  if (first) record->AddKeyword(FallbackRule1(settings));
}

std::string_view CompuChefTitleLine(std::string_view line, const CaseSettings& settings,
                                    std::string* out) {
  return StyledLine(kTitlePrefix, TitleRule2(settings), CompuChefTitleText(line), out);
}

std::string_view CompuChefKeywordsLine(std::string_view line, const CaseSettings& settings,
                                       std::string* out) {
  Record record;
  AddCompuChefKeywords(line, settings, &record);
  return ImportKeywordsLine(record, record.lines().back(), out);
}

void ConvertCompuChef(Screen& screen) {
  RunConverter(screen, kCompuChefSetup, kRules, &CompuChefConverter::Closing);
}

void ConvertCompuChef(Screen& screen, RecordWriter& also) {
  RunConverter(screen, kCompuChefSetup, kRules, &CompuChefConverter::Closing, &also);
}

}  // namespace druv
