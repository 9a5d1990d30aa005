#include "convert/stevens_converter.h"

#include <array>

#include "convert/converters.h"
#include "convert/export_record.h"
#include "convert/free_form_ingredients.h"
#include "convert/line_rules.h"
#include "sortfile/block_markers.h"
#include "textfile/line_text.h"

namespace druv {

constexpr ConverterSetup kStevensSetup =
    SetupFor(SortFileId::kStevens, StartUpOrder::kSettingsFilesLabel, ReadFreeFormBody);

namespace {

constexpr std::string_view kStartMarker = "%%%%%%%%%%%%%%%";
constexpr std::string_view kTitleMarker = "%%%%% ";
// A recipe ends where the sort phase ended it.
constexpr std::string_view kTearLine = kStevensBlock.ends[0];
static_assert(kStevensBlock.ends[1].empty());

bool EndsRecipe(std::string_view line) {
  return EndsBlock(kStevensBlock, line);
}
constexpr std::string_view kLineAfterHeader = " ";
constexpr size_t kTitleColumn = 6;
constexpr size_t kTitleRightFrame = 5;  // the percent signs that close the title

class StevensConverter {
 public:
  explicit StevensConverter(ConverterFrame& frame) : frame_(frame) {}
  /// As a fresh one: a stretch of the sort file may begin here.
  bool AtRest() const { return !in_record_; }

  Outcome Start(std::string_view) {
    in_record_ = true;
    frame_.StoreStart();
    frame_.StoreLayoutLine(kLineAfterHeader);
    return Outcome::kGoOn;
  }

  /// A recipe begins where the sort phase began it, also at fewer than fifteen percent
  /// signs; inside a recipe such a line is text.
  Outcome ShortStart(std::string_view line) {
    if (!in_record_) return Start(line);
    frame_.StoreLine(line);
    return Outcome::kGoOn;
  }

  /// The line after a title line goes with it, whatever it holds.
  Outcome Title(std::string_view line) {
    frame_.StoreTitle(TitleRule1(frame_.settings()), StevensTitleText(line));
    Record& record = frame_.record();
    record.BeginKeywords();
    record.AddKeyword(FallbackRule1(frame_.settings()));
    return frame_.DropLines(1, EndsRecipe) ? Outcome::kGoOn : Outcome::kSortFileEnded;
  }

  Outcome Tear(std::string_view) {
    in_record_ = false;
    frame_.FlushRecord();
    return Outcome::kGoOn;
  }

 private:
  ConverterFrame& frame_;
  bool in_record_ = false;  // from a start line to the next tear line
};

constexpr std::array<LineRule<StevensConverter>, 4> kRules = {{
    {Match::kBegins, kStartMarker, &StevensConverter::Start},
    {Match::kBegins, kTitleMarker, &StevensConverter::Title},
    {Match::kBegins, kTearLine, &StevensConverter::Tear},
    {Match::kBegins, kStevensBlock.start, &StevensConverter::ShortStart},
}};

}  // namespace

std::string_view StevensTitleText(std::string_view line) {
  const std::string_view title = TrimLeadingBlanks(FromColumn(line, kTitleColumn));
  return title.size() > kTitleRightFrame
             ? TrimBlanks(title.substr(0, title.size() - kTitleRightFrame))
             : std::string_view();
}

std::string_view StevensTitleLine(std::string_view line, const CaseSettings& settings,
                                  std::string* out) {
  return StyledLine(kTitlePrefix, TitleRule1(settings), StevensTitleText(line), out);
}

std::string_view StevensKeywordsLine(const CaseSettings& settings, std::string* out) {
  return out->assign(kKeywordsPrefix).append(FallbackRule1(settings));
}

void ConvertStevens(Screen& screen) {
  RunConverter(screen, kStevensSetup, kRules, &StevensConverter::Tear);
}

void ConvertStevens(Screen& screen, RecordWriter& also) {
  RunConverter(screen, kStevensSetup, kRules, &StevensConverter::Tear, &also);
}

}  // namespace druv
