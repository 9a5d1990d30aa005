#pragma once

#include <string_view>

#include "sorter/collector.h"
#include "sortfile/fixed_lines.h"

namespace druv {

// The fixed header and end lines the Meal-Master entries write are in sortfile/.
inline constexpr std::string_view kDashLine13 = "-------------";
inline constexpr std::string_view kCrossLine13 = "+-+-+-+-+-+-+";

/// Collects a recipe that opens with an extracted-recipe header ("Recipe Ext" at
/// `marker_column`); the version digits choose MEALMAST or IMPORT.MMF.
CollectResult CollectMealMasterHeader(CollectContext& ctx, int marker_column);

/// Collects a recipe that opens with a dash line naming Meal-Master; it goes to IMPORT.MMF.
/// An end line that starts another Meal-Master recipe is handed back to be examined.
CollectResult CollectMealMasterDashes(CollectContext& ctx);

/// Collects a recipe of the later form that opens with "MMMMM-----" and names
/// Meal-Master, and writes it to IMPORT.MMF in the dash form.
CollectResult CollectMealMasterMmmmm(CollectContext& ctx);

}  // namespace druv
