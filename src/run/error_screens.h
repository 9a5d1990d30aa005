#pragma once

#include <string>

#include "console/console.h"
#include "sorter/recipe_fault.h"

namespace druv {

/// Sounds the alarm and draws the fault's screen in yellow on blue, naming its line. The
/// run is not ended here: the caller closes the files and chooses the exit status. The
/// cursor is left at column 1 of the row below the last body line.
void ShowErrorScreen(Console& console, const RecipeFault& fault);

/// The screen's title and the input line to repair, as two lines of text: what a user must
/// hear when a stop signal ends the run before the screen could be shown.
std::string ErrorScreenNote(const RecipeFault& fault);

}  // namespace druv
