#include "sorter/recipe_start.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "textfile/line_text.h"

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

// The byte a line must begin with for `marker` to hold, or 0 when the marker stands away
// from column 1 behind any byte.
constexpr unsigned char FirstByteOf(const StartMarker& marker) {
  if (!marker.prefix.empty()) return static_cast<unsigned char>(marker.prefix[0]);
  return marker.first_col == 1 ? static_cast<unsigned char>(marker.text[0]) : 0;
}

// The bytes the markers tied to column 1 begin with. Most lines begin with none of them,
// and for those only the markers free of column 1 need testing.
constexpr std::array<bool, 256> kTiedFirstBytes = [] {
  std::array<bool, 256> bytes{};
  for (const StartMarker& marker : kStartMarkers) bytes[FirstByteOf(marker)] = true;
  return bytes;  // byte 0 (an empty line) is marked too, by the free markers: all are tested
}();

constexpr size_t kQuotedColumns = 9;  // a quote mark in columns 1-9 marks a quoted line

constexpr std::string_view kStandardQuikBookStart = "-Begin Recipe Export-";
constexpr size_t kLowerCaseTailColumn = 22;  // the rest of the line, from here...
constexpr size_t kLowerCaseTailLast = 78;    // ...to here, is kept

int FindMarkerColumn(std::string_view line, const StartMarker& marker) {
  if (!marker.prefix.empty() && !BeginsWith(line, marker.prefix)) return 0;
  for (int col = marker.first_col; col <= marker.last_col; ++col) {
    if (line.size() < col - 1 + marker.text.size()) break;  // later columns reach further
    // The first byte decides nearly every column without a call to memcmp.
    if (line[col - 1] == marker.text[0] &&
        std::memcmp(line.data() + col - 1, marker.text.data(), marker.text.size()) == 0) {
      return col;
    }
  }
  return 0;
}

}  // namespace

bool IsQuotedLine(std::string_view line) {
  // A plain loop: every input line meets this test, and it looks at ten bytes at most.
  const size_t columns = std::min(line.size(), kQuotedColumns);
  for (size_t i = 0; i < columns; ++i) {
    if (line[i] == '>') return true;
    // "::" may start in column 9 and so reach column 10.
    if (line[i] == ':' && i + 1 < line.size() && line[i + 1] == ':') return true;
  }
  return false;
}

StartMatch DetectRecipeStart(std::string_view line) {
  const bool tied_may_hold = kTiedFirstBytes[CharAt(line, 1)];
  for (const StartMarker& marker : kStartMarkers) {
    if (!tied_may_hold && FirstByteOf(marker) != 0) continue;
    if (int col = FindMarkerColumn(line, marker); col != 0) return {marker.start, col};
  }
  return {};
}

void AppendStandardQuikBookStart(std::string_view line, std::string* out) {
  out->append(kStandardQuikBookStart);
  out->append(ColumnRange(line, kLowerCaseTailColumn, kLowerCaseTailLast));
}

}  // namespace druv
