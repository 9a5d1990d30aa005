#include "convert/meal_master_converter.h"

#include <algorithm>
#include <array>

#include "convert/export_record.h"
#include "convert/import_file_writer.h"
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

// `c` in lower case: only the 26 ASCII letters change, as the case styles change them.
constexpr char LowerAscii(char c) {
  return static_cast<unsigned char>(c - 'A') < 26 ? static_cast<char>(c - 'A' + 'a') : c;
}

static_assert(std::ranges::all_of(kHeadCategories, [](const HeadCategory& h) {
  return std::ranges::all_of(h.text, [](char c) { return LowerAscii(c) == c; });
}));

// Whether `list` begins with `category` once its letters are lower-cased. Compared byte by
// byte: nearly every list fails at the first byte of each category.
bool OpensWith(std::string_view list, std::string_view category) {
  if (list.size() < category.size()) return false;
  for (size_t i = 0; i < category.size(); ++i) {
    if (LowerAscii(list[i]) != category[i]) return false;
  }
  return true;
}

// The first position where a blank of `list` turns into a comma: after a two-word
// category that opens the list.
size_t CommaScanStart(std::string_view list) {
  for (const HeadCategory& category : kHeadCategories) {
    if (OpensWith(list, category.text)) return category.scan_from;
  }
  return 1;
}

// The closing lines the sort phase writes; both converters end a record at either.
bool EndsRecipe(std::string_view line) {
  return line == kDashLine79 || line == kDashLine77;
}

std::string_view TextOf(std::string_view line) {
  return TrimBlanks(FromColumn(line, kTextColumn));
}

}  // namespace

// Both texts are lower-cased before they are styled; every style gives the same without.

std::string_view MealMasterTitleText(std::string_view line) {
  const std::string_view title = TextOf(line);
  return title.substr(0, title.find(kTitleEnd));
}

void AddMealMasterKeywords(std::string_view line, const CaseSettings& settings, Record* record) {
  std::string_view list = TextOf(line);
  if (list.empty()) list = kEmptyListKeyword;
  const size_t scan_from = CommaScanStart(list);
  const CaseStyle style = KeywordRule1(settings);
  // A comma, and a blank past the two-word head, each part two keywords.
  record->AddKeywordsParted(
      list, [&](size_t i) { return list[i] == ',' || (list[i] == ' ' && i + 1 >= scan_from); });
  record->StyleKeywords(style);
}

std::string_view MealMasterTitleLine(std::string_view line, const CaseSettings& settings,
                                     std::string* out) {
  return StyledLine(kTitlePrefix, TitleRule2(settings), MealMasterTitleText(line), out);
}

std::string_view MealMasterKeywordsLine(std::string_view line, const CaseSettings& settings,
                                        std::string* out) {
  Record record;
  AddMealMasterKeywords(line, settings, &record);
  return ImportKeywordsLine(record, record.lines().back(), out);
}

Outcome MealMasterConverter::Header(std::string_view) {
  frame_.StoreStart();
  std::string_view next;
  // A recipe may be its header and end line alone: then the end line ends the record.
  if (frame_.ReadLineOfRecipe(&next, EndsRecipe)) frame_.StoreLine(next);
  return Outcome::kGoOn;
}

Outcome MealMasterConverter::Title(std::string_view line) {
  frame_.StoreTitle(TitleRule2(frame_.settings()), MealMasterTitleText(line));
  return Outcome::kGoOn;
}

Outcome MealMasterConverter::Categories(std::string_view line) {
  AddMealMasterKeywords(line, frame_.settings(), &frame_.record());
  return Outcome::kGoOn;
}

Outcome MealMasterConverter::Closing(std::string_view) {
  frame_.FlushRecord();
  return Outcome::kGoOn;
}

}  // namespace druv
