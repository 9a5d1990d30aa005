#pragma once

#include "textfile/line_block.h"

namespace druv {

/// The lines of the recipe being collected, line 1 its start line, ready to be written
/// whole to its sort file. Its size is the fill count.
using RecipeBuffer = LineBlock;

}  // namespace druv
