#include "convert/mrs_converter.h"

#include <array>

#include "convert/converters.h"
#include "convert/export_record.h"
#include "convert/free_form_ingredients.h"
#include "convert/import_file_writer.h"
#include "convert/line_rules.h"
#include "sortfile/block_markers.h"
#include "textfile/line_text.h"

namespace druv {

constexpr ConverterSetup kMrsSetup =
    SetupFor(SortFileId::kMrsMast, StartUpOrder::kSettingsLabelFiles, ReadFreeFormBody);

namespace {

constexpr std::string_view kStartMarker = "MRS: MASTER RECIPE SYSTEM";
constexpr std::string_view kTitleMarker = "TITLE:     ";
constexpr std::string_view kKeywordsMarker = "KEYWORDS:  ";
// A recipe ends where the sort phase ended it.
constexpr std::string_view kTearLine = kMrsBlock.ends[0];
constexpr std::string_view kIndentedTearLine = kMrsBlock.ends[1];
constexpr size_t kTextColumn = 12;

class MrsConverter {
 public:
  explicit MrsConverter(ConverterFrame& frame) : frame_(frame) {}
  /// As a fresh one: a stretch of the sort file may begin here.
  bool AtRest() const { return !in_record_ && !title_done_; }

  Outcome Start(std::string_view) {
    frame_.StoreStart();
    in_record_ = true;
    return Outcome::kGoOn;
  }

  /// A recipe begins where the sort phase began it, also at a start line that names the
  /// system in other words; inside a recipe such a line is text.
  Outcome ShortStart(std::string_view line) {
    if (in_record_) {
      frame_.StoreLine(line);
      return Outcome::kGoOn;
    }
    return Start(line);
  }

  Outcome Title(std::string_view line) {
    if (title_done_) {
      frame_.StoreLine(line);  // only a recipe's first title line is rewritten
    } else {
      title_done_ = true;
      frame_.StoreTitle(TitleRule2(frame_.settings()), MrsTitleText(line));
    }
    return Outcome::kGoOn;
  }

  Outcome Keywords(std::string_view line) {
    AddMrsKeywords(line, frame_.settings(), &frame_.record());
    return Outcome::kGoOn;
  }

  Outcome Tear(std::string_view) {
    title_done_ = false;
    in_record_ = false;
    frame_.FlushRecord();
    return Outcome::kGoOn;
  }

 private:
  ConverterFrame& frame_;
  bool title_done_ =
      false;  // the record's title line has been rewritten; only a tear line clears it
  bool in_record_ = false;  // from a start line to the next tear line
};

constexpr std::array<LineRule<MrsConverter>, 6> kRules = {{
    {Match::kBegins, kStartMarker, &MrsConverter::Start},
    {Match::kBegins, kTitleMarker, &MrsConverter::Title},
    {Match::kBegins, kKeywordsMarker, &MrsConverter::Keywords},
    {Match::kBegins, kTearLine, &MrsConverter::Tear},
    {Match::kBegins, kIndentedTearLine, &MrsConverter::Tear},
    {Match::kBegins, kMrsBlock.start, &MrsConverter::ShortStart},
}};

}  // namespace

std::string_view MrsTitleText(std::string_view line) {
  return TrimBlanks(FromColumn(line, kTextColumn));
}

void AddMrsKeywords(std::string_view line, const CaseSettings& settings, Record* record) {
  const std::string_view list = TrimBlanks(FromColumn(line, kTextColumn));
  const CaseStyle style = KeywordRule1(settings);
  // Every blank parts two keywords; a comma stays in its keyword.
  record->AddKeywordsParted(list, [&](size_t i) { return list[i] == ' '; });
  record->StyleKeywords(style);
}

std::string_view MrsTitleLine(std::string_view line, const CaseSettings& settings,
                              std::string* out) {
  return StyledLine(kTitlePrefix, TitleRule2(settings), MrsTitleText(line), out);
}

std::string_view MrsKeywordsLine(std::string_view line, const CaseSettings& settings,
                                 std::string* out) {
  Record record;
  AddMrsKeywords(line, settings, &record);
  return ImportKeywordsLine(record, record.lines().back(), out);
}

void ConvertMrs(Screen& screen) {
  RunConverter(screen, kMrsSetup, kRules, &MrsConverter::Tear);
}

void ConvertMrs(Screen& screen, RecordWriter& also) {
  RunConverter(screen, kMrsSetup, kRules, &MrsConverter::Tear, &also);
}

}  // namespace druv
