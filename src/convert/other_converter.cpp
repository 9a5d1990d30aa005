#include "convert/other_converter.h"

#include <array>

#include "convert/converters.h"
#include "convert/export_record.h"
#include "convert/free_form_ingredients.h"
#include "convert/line_rules.h"
#include "sortfile/block_markers.h"
#include "textfile/line_text.h"

namespace druv {

// The settings are loaded last, so a missing DRUV.CFG is met with the label shown.
constexpr ConverterSetup kOtherSetup =
    SetupFor(SortFileId::kOther, StartUpOrder::kFilesLabelSettings, ReadFreeFormBody);

namespace {

// A recipe begins and ends where the sort phase began and ended it: at a line that begins
// with these. Inside a recipe, only a start line that is exactly the marker starts anew.
constexpr std::string_view kStartLine = kOtherBlock.start;
constexpr std::string_view kEndLine = kOtherBlock.ends[0];
static_assert(kOtherBlock.ends[1].empty());
constexpr std::string_view kLineAfterHeader = " ";

bool EndsRecipe(std::string_view line) {
  return EndsBlock(kOtherBlock, line);
}

class OtherConverter {
 public:
  explicit OtherConverter(ConverterFrame& frame) : frame_(frame) {}
  /// As a fresh one: a stretch of the sort file may begin here.
  bool AtRest() const { return !in_record_; }

  /// The line after the start line is the title; no rule sees it.
  Outcome Start(std::string_view) {
    in_record_ = true;
    frame_.StoreStart();
    frame_.StoreLayoutLine(kLineAfterHeader);
    std::string_view title;
    if (!frame_.ReadLineOfRecipe(&title, EndsRecipe)) title = {};
    frame_.StoreTitle(TitleRule1(frame_.settings()), TrimBlanks(title));
    Record& record = frame_.record();
    record.BeginKeywords();
    record.AddKeyword(FallbackRule2(frame_.settings()));
    return Outcome::kGoOn;
  }

  /// A start line with more after the marker ("---Start ").
  Outcome LongerStart(std::string_view line) {
    if (!in_record_) return Start(line);
    frame_.StoreLine(line);
    return Outcome::kGoOn;
  }

  Outcome End(std::string_view) {
    in_record_ = false;
    frame_.FlushRecord();
    return Outcome::kGoOn;
  }

 private:
  ConverterFrame& frame_;
  bool in_record_ = false;  // from a start line to the next end line
};

constexpr std::array<LineRule<OtherConverter>, 3> kRules = {{
    {Match::kWhole, kStartLine, &OtherConverter::Start},
    {Match::kBegins, kEndLine, &OtherConverter::End},
    {Match::kBegins, kStartLine, &OtherConverter::LongerStart},
}};

}  // namespace

std::string_view OtherTitleLine(std::string_view line, const CaseSettings& settings,
                                std::string* out) {
  return StyledLine(kTitlePrefix, TitleRule1(settings), TrimBlanks(line), out);
}

std::string_view OtherKeywordsLine(const CaseSettings& settings, std::string* out) {
  return out->assign(kKeywordsPrefix).append(FallbackRule2(settings));
}

void ConvertOther(Screen& screen) {
  RunConverter(screen, kOtherSetup, kRules, &OtherConverter::End);
}

void ConvertOther(Screen& screen, RecordWriter& also) {
  RunConverter(screen, kOtherSetup, kRules, &OtherConverter::End, &also);
}

}  // namespace druv
