#include "sorter/recipe_start.h"

#include <cstring>
#include <string>

#include "sorter/line_text.h"

namespace druv {

namespace {

// One start test: `text` at one of columns `first_col`..`last_col`, on a line that begins
// with `prefix` (when one is given). The lowest matching column is reported.
struct StartMarker {
  std::string_view prefix;
  std::string_view text;
  int first_col;
  int last_col;
  RecipeStart start;
};

// The order is the order of the tests: the first that holds decides.
constexpr StartMarker kStartMarkers[] = {
    {"", "Recipe Ext", 12, 18, RecipeStart::kMealMasterHeader},
    {"-----", "Meal-Master", 6, 69, RecipeStart::kMealMasterDashes},
    {"", "-Begin", 1, 1, RecipeStart::kQuikBook},
    {"", " -Begin", 1, 1, RecipeStart::kQuikBook},
    {"", "-begin recipe export-", 1, 1, RecipeStart::kQuikBookLowerCase},
    {"", "    **********", 1, 1, RecipeStart::kCompuChef},
    {"", "     *********", 1, 1, RecipeStart::kCompuChefShifted},
    {"", "MRS: MASTER ", 1, 1, RecipeStart::kMrs},
    {"", "=====< RECIPE ", 1, 1, RecipeStart::kVittles},
    {"", "---Start", 1, 1, RecipeStart::kOther},
    {"", "%%%%%%%%%%%%", 1, 1, RecipeStart::kStevens},
};

constexpr size_t kQuotedColumns = 9;  // a quote mark in columns 1-9 marks a quoted line

constexpr std::string_view kStandardQuikBookStart = "-Begin Recipe Export-";
constexpr size_t kLowerCaseTailColumn = 22;  // the rest of the line, from here...
constexpr size_t kLowerCaseTailLast = 78;    // ...to here, is kept

int FindMarkerColumn(std::string_view line, const StartMarker& marker) {
  if (!marker.prefix.empty() && !BeginsWith(line, marker.prefix)) return 0;
  for (int col = marker.first_col; col <= marker.last_col; ++col) {
    if (line.size() < col - 1 + marker.text.size()) break;  // later columns reach further
    if (std::memcmp(line.data() + col - 1, marker.text.data(), marker.text.size()) == 0) {
      return col;
    }
  }
  return 0;
}

}  // namespace

bool IsQuotedLine(std::string_view line) {
  std::string_view head = line.substr(0, kQuotedColumns);
  if (std::memchr(head.data(), '>', head.size()) != nullptr) return true;
  // "::" may start in column 9 and so reach column 10.
  std::string_view pair_area = line.substr(0, kQuotedColumns + 1);
  return pair_area.find("::") != std::string_view::npos;
}

StartMatch DetectRecipeStart(std::string_view line) {
  for (const StartMarker& marker : kStartMarkers) {
    if (int col = FindMarkerColumn(line, marker); col != 0) return {marker.start, col};
  }
  return {};
}

void AppendStandardQuikBookStart(std::string_view line, std::string* out) {
  out->append(kStandardQuikBookStart);
  out->append(Columns(line, kLowerCaseTailColumn, kLowerCaseTailLast));
}

}  // namespace druv
