#pragma once

#include <string_view>

namespace druv {

// The fixed lines the sort phase writes into the sort files and the conversion phase looks
// for there: both phases take them from here, so they cannot drift apart.

/// The headers the Meal-Master entries put in place of a recipe's own header: versions
/// before 6.15 (MEALMAST), 6.15 (MEALMAST), and 6.2 and above (IMPORT.MMF).
inline constexpr std::string_view kMealMasterHeader614 =
    "------------- Recipe Extracted from Meal-Master (tm) v6.14 ------------------";
inline constexpr std::string_view kMealMasterHeader615 =
    "------------- Recipe Extracted from Meal-Master (tm) v6.15 --------------------";
inline constexpr std::string_view kMealMasterHeader62 =
    "----- Recipe in Meal-Master v6.2 and above Importable Format from DRUV 4.1";
/// The lines that end a Meal-Master recipe: 77 dashes after a 6.14 header, else 79.
inline constexpr std::string_view kDashLine79 =
    "-------------------------------------------------------------------------------";
inline constexpr std::string_view kDashLine77 =
    "-----------------------------------------------------------------------------";
/// Where a Meal-Master recipe written in the dash form holds its title and its servings.
inline constexpr std::string_view kMealMasterTitleIndent = "     ";
inline constexpr std::string_view kMealMasterServingsPrefix = "  Servings: ";

/// The end line of a QuikBook export record: the sort phase puts it in place of the odd
/// forms of a QuikBook recipe's end, and the converters end every record with it.
inline constexpr std::string_view kExportEndLine = "-End Recipe Export-";

/// What ends every sort file after its last recipe: one line of a lone carriage return.
inline constexpr std::string_view kSortFileEndLine = "\r";

}  // namespace druv
