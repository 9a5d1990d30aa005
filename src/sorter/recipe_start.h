#pragma once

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

/// What DetectRecipeStart would find on `line` when it is the start of a Meal-Master
/// recipe of any form, else kNone. Only the Meal-Master tests are made, so a collector can
/// ask it of every line.
RecipeStart MealMasterStartOf(std::string_view line, bool mmmmm_form);
inline bool IsMealMasterStartLine(std::string_view line, bool mmmmm_form) {
  return MealMasterStartOf(line, mmmmm_form) != RecipeStart::kNone;
}

/// What a line between recipes starts: nothing for a quoted line, else DetectRecipeStart.
/// One look at the line's first bytes serves both tests.
StartMatch ExamineLineBetweenRecipes(std::string_view line, bool mmmmm_form);

/// True when `start` begins a Meal-Master recipe of any form.
constexpr bool IsMealMasterStart(RecipeStart start) {
  return start == RecipeStart::kMealMasterHeader || start == RecipeStart::kMealMasterDashes ||
         start == RecipeStart::kMealMasterMmmmm;
}

/// The standard QuikBook start line made of a lower-case one: "-Begin Recipe Export-"
/// followed by at most 57 characters from column 22 on. Appends to `out`.
void AppendStandardQuikBookStart(std::string_view line, std::string* out);

}  // namespace druv
