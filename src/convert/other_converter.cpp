#include "convert/other_converter.h"

#include <array>

#include "convert/converters.h"
#include "convert/export_record.h"
#include "convert/line_rules.h"
#include "textfile/line_text.h"

namespace druv {

// The settings are loaded last, so a missing DRUV.CFG is met with the label shown.
constexpr ConverterSetup kOtherSetup = {"OTHER",
                                        "OT2QBOUT",
                                        LineWriter::Mode::kEmpty,
                                        "OTHER recipes converted",
                                        13,
                                        StartUpOrder::kFilesLabelSettings};

namespace {

constexpr std::string_view kStartLine = "---Start";
constexpr std::string_view kEndLine = "---End";
constexpr std::string_view kLineAfterHeader = " ";

class OtherConverter {
 public:
  explicit OtherConverter(ConverterFrame& frame) : frame_(frame) {}

  /// The line after the start line is the title; no rule sees it.
  Outcome Start(std::string_view) {
    frame_.StoreStart();
    frame_.StoreLayoutLine(kLineAfterHeader);
    std::string_view title;
    if (!frame_.ReadLine(&title)) return Outcome::kSortFileEnded;
    frame_.StoreTitle(TitleRule1(frame_.settings()), TrimBlanks(title));
    Record& record = frame_.record();
    record.BeginKeywords();
    record.AddKeyword(FallbackRule2(frame_.settings()));
    return Outcome::kGoOn;
  }

  Outcome End(std::string_view) {
    frame_.FlushRecord();
    return Outcome::kGoOn;
  }

 private:
  ConverterFrame& frame_;
};

constexpr std::array<LineRule<OtherConverter>, 2> kRules = {{
    {Match::kWhole, kStartLine, &OtherConverter::Start},
    {Match::kWhole, kEndLine, &OtherConverter::End},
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
  RunConverter(screen, kOtherSetup, kRules);
}

void ConvertOther(Screen& screen, RecordWriter& also) {
  RunConverter(screen, kOtherSetup, kRules, &also);
}

}  // namespace druv
