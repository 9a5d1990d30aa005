#include "convert/meal_master_converter.h"

#include <array>

#include "convert/export_record.h"
#include "textfile/line_text.h"

namespace druv {
namespace {

constexpr size_t kTextColumn = 13;  // the title or the list starts after the 12-character marker
constexpr char kTitleEnd = '+';
constexpr std::string_view kEmptyListKeyword = "misc";

// Two-word categories whose inner blank stays when they open the list.
struct HeadCategory {
  std::string_view text;
  size_t scan_from;  // first position (1-based) where a blank turns into a comma
};
constexpr std::array<HeadCategory, 4> kHeadCategories = {{
    {"main dish", 9},
    {"side dish", 9},
    {"meat loaf", 9},
    {"ground beef", 11},
}};

std::string LowerText(std::string_view line) {
  return ApplyCaseStyle(CaseStyle::kLower, TrimBlanks(FromColumn(line, kTextColumn)));
}

}  // namespace

std::string MealMasterTitleLine(std::string_view line, const CaseSettings& settings) {
  std::string title = LowerText(line);
  if (const size_t cut = title.find(kTitleEnd); cut != std::string::npos) title.resize(cut);
  return std::string(kTitlePrefix) + ApplyCaseStyle(TitleRule2(settings), title);
}

std::string MealMasterKeywordsLine(std::string_view line, const CaseSettings& settings) {
  std::string list = LowerText(line);
  if (list.empty()) list = kEmptyListKeyword;
  size_t scan_from = 1;
  for (const HeadCategory& head : kHeadCategories) {
    if (list.starts_with(head.text)) {
      scan_from = head.scan_from;
      break;
    }
  }
  for (size_t i = scan_from - 1; i < list.size(); ++i) {
    if (list[i] == ' ') list[i] = ',';
  }
  std::string spaced;
  spaced.reserve(list.size() * 2);
  for (char c : list) {
    spaced += c;
    if (c == ',') spaced += ' ';
  }
  return std::string(kKeywordsPrefix) + ApplyCaseStyle(KeywordRule1(settings), spaced);
}

Outcome MealMasterConverter::Header(std::string_view) {
  frame_.StoreLine(kExportHeaderLine);
  std::string_view next;
  if (!frame_.ReadLine(&next)) return Outcome::kSortFileEnded;
  frame_.StoreLine(next);
  return Outcome::kGoOn;
}

Outcome MealMasterConverter::Title(std::string_view line) {
  frame_.StoreLine(MealMasterTitleLine(line, frame_.settings()));
  return Outcome::kGoOn;
}

Outcome MealMasterConverter::Categories(std::string_view line) {
  frame_.StoreLine(MealMasterKeywordsLine(line, frame_.settings()));
  return Outcome::kGoOn;
}

Outcome MealMasterConverter::Closing(std::string_view) {
  frame_.FlushRecord();
  return Outcome::kGoOn;
}

}  // namespace druv
