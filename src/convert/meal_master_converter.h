#pragma once

#include <string>
#include <string_view>

#include "convert/converter_frame.h"
#include "convert/line_rules.h"
#include "convert/record.h"
#include "settings/settings.h"
#include "sortfile/fixed_lines.h"

namespace druv {

// The line rules both Meal-Master converters share. They differ only in the header lines
// they look for, their sort file and their screen row (see their own files).

constexpr std::string_view kMealMasterTitleMarker = "     Title: ";
constexpr std::string_view kMealMasterCategoryMarker = "Categories: ";

/// The title: the text from column 13, trimmed and cut before its first "+", still to be
/// styled by TitleRule2.
std::string_view MealMasterTitleText(std::string_view line);

/// Adds the keyword list: the list from column 13, trimmed ("misc" when empty), parted at
/// its commas and at its blanks except inside a two-word category that opens the list,
/// styled by KeywordRule1.
void AddMealMasterKeywords(std::string_view line, const CaseSettings& settings, Record* record);

// The import-file lines, from the two above. Each is built in `out`, which it overwrites,
// and returned.

/// "Title: " and the text from column 13, trimmed, lower-cased and cut before its first
/// "+", styled by TitleRule2.
std::string_view MealMasterTitleLine(std::string_view line, const CaseSettings& settings,
                                     std::string* out);

/// "Keywords: " and the list from column 13, trimmed and lower-cased ("misc" when empty),
/// its blanks turned into commas except inside a two-word category that opens the list,
/// a blank after every comma, styled by KeywordRule1.
std::string_view MealMasterKeywordsLine(std::string_view line, const CaseSettings& settings,
                                        std::string* out);

/// The actions of the Meal-Master line rules.
class MealMasterConverter {
 public:
  explicit MealMasterConverter(ConverterFrame& frame) : frame_(frame) {}
  /// It keeps nothing from line to line: always as a fresh one.
  bool AtRest() const { return true; }

  /// The export header line, then the line after the recipe's header, unchanged.
  Outcome Header(std::string_view line);
  Outcome Title(std::string_view line);
  Outcome Categories(std::string_view line);
  Outcome Closing(std::string_view line);

 private:
  ConverterFrame& frame_;
};

}  // namespace druv
