#pragma once

#include <array>
#include <string>
#include <string_view>

#include "sorter/start_markers.h"
#include "sorter/start_prefilter.h"

namespace druv {

struct StartMatch {
  RecipeStart start = RecipeStart::kNone;
  int marker_column = 0;  // where the marker was found (the Meal-Master header's "Recipe Ext")
};

/// A quoted mail line: ">" in one of columns 1-9, or "::" starting at one of them.
bool IsQuotedLine(std::string_view line);

/// The start tests in their fixed order; the first that holds decides. The test for the
/// "MMMMM-----" Meal-Master form is made only with `mmmmm_form`.
StartMatch DetectRecipeStart(std::string_view line, bool mmmmm_form = false);

/// True when `start` begins a Meal-Master recipe of any form.
constexpr bool IsMealMasterStart(RecipeStart start) {
  return start == RecipeStart::kMealMasterHeader || start == RecipeStart::kMealMasterDashes ||
         start == RecipeStart::kMealMasterMmmmm;
}

/// MealMasterStartOf for a line that passed the quick look below.
RecipeStart MealMasterStartOfLine(std::string_view line, bool mmmmm_form);

/// The bytes a line must begin with to hold a Meal-Master marker tied to column 1.
inline constexpr std::array<bool, 256> kMealMasterFirstBytes = [] {
  std::array<bool, 256> first{};
  for (const StartMarker& marker : kStartMarkers) {
    if (IsMealMasterStart(marker.start) && !marker.head().empty()) {
      first[static_cast<unsigned char>(marker.head()[0])] = true;
    }
  }
  return first;
}();

/// What DetectRecipeStart would find on `line` when it is the start of a Meal-Master
/// recipe of any form, else kNone. Only the Meal-Master tests are made, so a collector can
/// ask it of every line; inline, as most lines are ruled out by a look at their first byte
/// and at the columns of the markers away from column 1.
inline RecipeStart MealMasterStartOf(std::string_view line, bool mmmmm_form) {
  if ((line.empty() || !kMealMasterFirstBytes[static_cast<unsigned char>(line[0])]) &&
      !StartPrefilter::MayHoldFarMarker(line)) {
    return RecipeStart::kNone;
  }
  return MealMasterStartOfLine(line, mmmmm_form);
}
inline bool IsMealMasterStartLine(std::string_view line, bool mmmmm_form) {
  return MealMasterStartOf(line, mmmmm_form) != RecipeStart::kNone;
}

/// What a line between recipes starts: nothing for a quoted line, else DetectRecipeStart.
/// One look at the line's first bytes serves both tests.
StartMatch ExamineLineBetweenRecipes(std::string_view line, bool mmmmm_form);

/// The standard QuikBook start line made of a lower-case one: "-Begin Recipe Export-"
/// followed by at most 57 characters from column 22 on. Appends to `out`.
void AppendStandardQuikBookStart(std::string_view line, std::string* out);

}  // namespace druv
