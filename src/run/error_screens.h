#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "sorter/recipe_fault.h"

namespace druv {

/// Sounds the alarm and draws the fault's screen in yellow on blue, naming its line. The
/// run is not ended here: the caller closes the files and chooses the exit status. The
/// cursor is left at column 1 of the row below the last body line. A `file_name` (given
/// when the input is more than one file) stands on the row below the box.
void ShowErrorScreen(Console& console, const RecipeFault& fault, std::string_view file_name = {});

/// The screen's title and the input line to repair (in `file_name` when given), as two lines
/// of text: what a user must hear when a stop signal ends the run before the screen shows.
std::string ErrorScreenNote(const RecipeFault& fault, std::string_view file_name = {});

}  // namespace druv
