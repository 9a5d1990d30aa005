/*
 * Turns the way a recipe starts into a fixed display name, with several start forms sharing one
 * name.
 */
#include "sorter/sort_notes.h"

namespace druv {

std::string_view KindName(RecipeStart start) {
  switch (start) {
    case RecipeStart::kMealMasterHeader:
    case RecipeStart::kMealMasterDashes:
    case RecipeStart::kMealMasterMmmmm:
      return "Meal-Master";
    case RecipeStart::kQuikBook:
    case RecipeStart::kQuikBookLowerCase:
      return "QuikBook";
    case RecipeStart::kCompuChef:
    case RecipeStart::kCompuChefShifted:
      return "CompuChef";
    case RecipeStart::kMrs:
      return "MRS";
    case RecipeStart::kVittles:
      return "Vittles";
    case RecipeStart::kOther:
      return "Other";
    case RecipeStart::kStevens:
      return "Stevens";
    case RecipeStart::kNone:
      break;
  }
  // Reached by kNone, which starts no recipe, and by any value without a case above: the name is
  // then empty.
  return "";
}

}  // namespace druv
