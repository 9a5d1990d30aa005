#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <string_view>

#include "sortfile/block_markers.h"

namespace druv {

/// What the first line of a recipe starts.
enum class RecipeStart {
  kNone,
  kMealMasterHeader,   // "Recipe Ext" at columns 12..18
  kMealMasterDashes,   // "-----" and "Meal-Master" at columns 6..69
  kMealMasterMmmmm,    // "MMMMM-----" and "Meal-Master" further on (only when asked for)
  kQuikBook,           // "-Begin" or " -Begin"
  kQuikBookLowerCase,  // "-begin recipe export-": rewritten before collecting
  kCompuChef,          // 4 blanks, 10 asterisks
  kCompuChefShifted,   // 5 blanks, 9 asterisks: a CompuChef recipe one column off
  kMrs,
  kVittles,
  kOther,
  kStevens,
};

/// One start test: `text` at one of columns `first_col`..`last_col`, on a line that begins
/// with `prefix` (when one is given). The lowest matching column is reported.
struct StartMarker {
  std::string_view prefix;
  std::string_view text;
  int first_col;
  int last_col;
  RecipeStart start;

  /// What a line must begin with for the marker to hold: its prefix, or its text when that
  /// stands at column 1; empty for a marker that may stand behind any bytes.
  constexpr std::string_view head() const {
    if (!prefix.empty()) return prefix;
    return first_col == 1 ? text : std::string_view();
  }
  /// No shorter line holds the marker.
  constexpr size_t min_size() const {
    return std::max(prefix.size(), static_cast<size_t>(first_col) - 1 + text.size());
  }
};

inline constexpr int kAnyColumn = std::numeric_limits<int>::max();  // as far as the line goes

/// The start tests in their order: the first that holds decides. A new row needs nothing
/// else here: the tests and the quick look between recipes (StartPrefilter) are derived
/// from this table.
inline constexpr StartMarker kStartMarkers[] = {
    {"", "Recipe Ext", 12, 18, RecipeStart::kMealMasterHeader},
    {"-----", "Meal-Master", 6, 69, RecipeStart::kMealMasterDashes},
    {"MMMMM-----", "Meal-Master", 11, kAnyColumn, RecipeStart::kMealMasterMmmmm},
    {"", "-Begin", 1, 1, RecipeStart::kQuikBook},
    {"", " -Begin", 1, 1, RecipeStart::kQuikBook},
    {"", "-begin recipe export-", 1, 1, RecipeStart::kQuikBookLowerCase},
    {"", kCompuChefBlock.start, 1, 1, RecipeStart::kCompuChef},
    {"", "     *********", 1, 1, RecipeStart::kCompuChefShifted},
    {"", kMrsBlock.start, 1, 1, RecipeStart::kMrs},
    {"", kVittlesBlock.start, 1, 1, RecipeStart::kVittles},
    {"", kOtherBlock.start, 1, 1, RecipeStart::kOther},
    {"", kStevensBlock.start, 1, 1, RecipeStart::kStevens},
};
inline constexpr size_t kMarkerCount = std::size(kStartMarkers);

constexpr bool HasEmptyText(const StartMarker& marker) {
  return marker.text.empty() || marker.first_col < 1 || marker.last_col < marker.first_col;
}
static_assert(std::ranges::none_of(kStartMarkers, HasEmptyText),
              "a row of kStartMarkers needs a text and columns first_col <= last_col from 1");

}  // namespace druv
