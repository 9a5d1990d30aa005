#include "convert/mrs_converter.h"

#include <array>
#include <span>

#include "convert/converters.h"
#include "convert/export_record.h"
#include "convert/line_rules.h"
#include "textfile/line_text.h"

namespace druv {

constexpr ConverterSetup kMrsSetup = {"MRS-MAST",
                                      "MR2QBOUT",
                                      LineWriter::Mode::kEmpty,
                                      "MRS recipes converted",
                                      11,
                                      StartUpOrder::kSettingsLabelFiles};

namespace {

constexpr std::string_view kStartMarker = "MRS: MASTER RECIPE SYSTEM";
constexpr std::string_view kTitleMarker = "TITLE:     ";
constexpr std::string_view kKeywordsMarker = "KEYWORDS:  ";
constexpr std::string_view kTearLine = "--- ";
constexpr std::string_view kIndentedTearLine = " --- ";
constexpr size_t kTextColumn = 12;

class MrsConverter {
 public:
  explicit MrsConverter(ConverterFrame& frame) : frame_(frame) {}

  Outcome Start(std::string_view) {
    frame_.StoreLine(kExportHeaderLine);
    return Outcome::kGoOn;
  }

  Outcome Title(std::string_view line) {
    if (title_done_) {
      frame_.StoreLine(line);  // only a recipe's first title line is rewritten
    } else {
      title_done_ = true;
      frame_.StoreLine(MrsTitleLine(line, frame_.settings(), frame_.line_buffer()));
    }
    return Outcome::kGoOn;
  }

  Outcome Keywords(std::string_view line) {
    frame_.StoreLine(MrsKeywordsLine(line, frame_.settings(), frame_.line_buffer()));
    return Outcome::kGoOn;
  }

  Outcome Tear(std::string_view) {
    title_done_ = false;
    frame_.FlushRecord();
    return Outcome::kGoOn;
  }

 private:
  ConverterFrame& frame_;
  bool title_done_ =
      false;  // the record's title line has been rewritten; only a tear line clears it
};

constexpr std::array<LineRule<MrsConverter>, 5> kRules = {{
    {Match::kBegins, kStartMarker, &MrsConverter::Start},
    {Match::kBegins, kTitleMarker, &MrsConverter::Title},
    {Match::kBegins, kKeywordsMarker, &MrsConverter::Keywords},
    {Match::kBegins, kTearLine, &MrsConverter::Tear},
    {Match::kBegins, kIndentedTearLine, &MrsConverter::Tear},
}};

}  // namespace

std::string_view MrsTitleLine(std::string_view line, const CaseSettings& settings,
                              std::string* out) {
  return StyledLine(kTitlePrefix, TitleRule2(settings), TrimBlanks(FromColumn(line, kTextColumn)),
                    out);
}

std::string_view MrsKeywordsLine(std::string_view line, const CaseSettings& settings,
                                 std::string* out) {
  out->assign(kKeywordsPrefix);
  const size_t list_at = out->size();
  const std::string_view list = TrimBlanks(FromColumn(line, kTextColumn));
  // Written through a pointer into room made first, as the Meal-Master list is.
  out->resize(list_at + 2 * list.size());
  char* const begin = out->data() + list_at;
  char* at = begin;
  for (char c : list) {
    if (c == ' ') *at++ = ',';
    *at++ = c;
  }
  out->resize(list_at + static_cast<size_t>(at - begin));
  ApplyCaseStyleInPlace(KeywordRule1(settings), std::span<char>(*out).subspan(list_at));
  return *out;
}

void ConvertMrs(Screen& screen) {
  RunConverter(screen, kMrsSetup, kRules);
}

}  // namespace druv
