#include "convert/vittles_converter.h"

#include <array>

#include "convert/converters.h"
#include "convert/export_record.h"
#include "convert/line_rules.h"
#include "textfile/line_text.h"

namespace druv {

constexpr ConverterSetup kVittlesSetup = {"VITTLES",
                                          "VT2QBOUT",
                                          LineWriter::Mode::kEmpty,
                                          "Vittles recipes converted",
                                          17,
                                          StartUpOrder::kSettingsLabelFiles};

namespace {

constexpr std::string_view kStartMarker = "=====< RECIPE EXT";
constexpr std::string_view kNameMarker = "    RECIPE NAME: ";
constexpr std::string_view kIngredientsMarker = "KEY INGREDIENTS: ";
constexpr std::string_view kTearLine = "--- ";
constexpr std::string_view kLineAfterHeader = "";
constexpr std::string_view kLineAfterKeywords = "";
constexpr int kLinesAfterStart = 3;  // dropped with the start line
constexpr size_t kTextColumn = 18;
constexpr size_t kKeywordsWidth = 69;  // columns 18 to 86

class VittlesConverter {
 public:
  explicit VittlesConverter(ConverterFrame& frame) : frame_(frame) {}

  Outcome Start(std::string_view) {
    frame_.StoreLine(kExportHeaderLine);
    frame_.StoreLine(kLineAfterHeader);
    return frame_.DropLines(kLinesAfterStart) ? Outcome::kGoOn : Outcome::kSortFileEnded;
  }

  Outcome Name(std::string_view line) {
    frame_.StoreLine(VittlesTitleLine(line, frame_.settings(), frame_.line_buffer()));
    return Outcome::kGoOn;
  }

  Outcome Ingredients(std::string_view line) {
    frame_.StoreLine(VittlesKeywordsLine(line, frame_.settings(), frame_.line_buffer()));
    frame_.StoreLine(kLineAfterKeywords);
    return Outcome::kGoOn;
  }

  Outcome Tear(std::string_view) {
    frame_.FlushRecord();
    return Outcome::kGoOn;
  }

 private:
  ConverterFrame& frame_;
};

constexpr std::array<LineRule<VittlesConverter>, 4> kRules = {{
    {Match::kBegins, kStartMarker, &VittlesConverter::Start},
    {Match::kBegins, kNameMarker, &VittlesConverter::Name},
    {Match::kBegins, kIngredientsMarker, &VittlesConverter::Ingredients},
    {Match::kBegins, kTearLine, &VittlesConverter::Tear},
}};

}  // namespace

std::string_view VittlesTitleLine(std::string_view line, const CaseSettings& settings,
                                  std::string* out) {
  return StyledLine(kTitlePrefix, TitleRule1(settings), TrimBlanks(FromColumn(line, kTextColumn)),
                    out);
}

std::string_view VittlesKeywordsLine(std::string_view line, const CaseSettings& settings,
                                     std::string* out) {
  out->assign(kKeywordsPrefix);
  const std::string_view keywords = TrimBlanks(ColumnsFrom(line, kTextColumn, kKeywordsWidth));
  if (keywords.empty()) {
    out->append(FallbackRule1(settings));
  } else {
    AppendCaseStyled(KeywordRule1(settings), keywords, out);
  }
  return *out;
}

void ConvertVittles(Screen& screen) {
  RunConverter(screen, kVittlesSetup, kRules);
}

}  // namespace druv
