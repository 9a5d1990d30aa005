#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "convert/record.h"

namespace druv {

/// Reads a Meal-Master ingredient list the way recipe managers do, into a record's
/// ingredient entries ("1 c Flour", "FILLING:"). Each line is either one ingredient (amount
/// in columns 1-7, unit in 9-10, the ingredient from 12 on), two of them side by side (the
/// second with its amount in columns 42-48, unit in 50-51, ingredient from 53 on), or a
/// section line ("-----FILLING-----"). Two-column lists are read down the first column
/// and then down the second, section by section; a line whose ingredient text begins with
/// "-" goes on the ingredient before it, in its column.
class MealMasterIngredients {
 public:
  explicit MealMasterIngredients(Record& record) : record_(record) {}

  /// Takes the next line of the list; false when the line is no line of a list, which
  /// leaves everything as it was.
  bool Take(std::string_view line);
  /// Puts the last section's entries in reading order.
  void Finish() { EndSection(); }

  /// True when `line` would be taken.
  static bool IsListLine(std::string_view line);

 private:
  /// Ends a section: its first column's entries, then its second's.
  void EndSection();

  Record& record_;
  size_t sided_first_ = 0;      // the section's first entry of the second side
  std::vector<uint8_t> sides_;  // the side of each entry from sided_first_ on: 0 or 1
  size_t last_[2] = {0, 0};     // the entry last added on each side, for continuations
  bool has_last_[2] = {false, false};
};

/// The body reader of both Meal-Master kinds: the servings or yield line after the
/// categories, then the ingredient list up to the first line that is no list line (empty
/// lines inside it pass when a list line follows them).
void ReadMealMasterBody(Record& record);

}  // namespace druv
