#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/record.h"

namespace druv {

/// Reads a Meal-Master ingredient list the way recipe managers do. Each line is either
/// one ingredient (amount in columns 1-7, unit in 9-10, the ingredient from 12 on), two
/// of them side by side (the second with its amount in columns 42-48, unit in 50-51,
/// ingredient from 53 on), or a section line ("-----FILLING-----"). Two-column lists are
/// read down the first column and then down the second, section by section; a line whose
/// ingredient text begins with "-" goes on the ingredient before it, in its column.
class MealMasterIngredients {
 public:
  /// Takes the next line of the list; false when the line is no line of a list, which
  /// leaves everything as it was.
  bool Take(std::string_view line);
  /// The entries of the list so far, in reading order: "1 c Flour", "FILLING:".
  const std::vector<std::string>& Finish();

  /// True when `line` would be taken.
  static bool IsListLine(std::string_view line);

 private:
  /// Ends a section: its first column's entries, then its second's.
  void EndSection();

  std::vector<std::string> entries_;
  std::vector<std::string> columns_[2];  // the section being read
};

/// The body reader of both Meal-Master kinds: the servings or yield line after the
/// categories, then the ingredient list up to the first line that is no list line (empty
/// lines inside it pass when a list line follows them).
void ReadMealMasterBody(Record& record);

}  // namespace druv
