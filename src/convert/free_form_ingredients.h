#pragma once

#include <string_view>

#include "convert/record.h"

namespace druv {

/// True when `line` begins, after its blanks, with an amount: a digit or a fraction sign
/// (in code page 437 or UTF-8).
bool BeginsWithAmount(std::string_view line);

/// The body reader of the kinds whose ingredients stand one to a line with no columns of
/// their own (CompuChef, MRS, Other, Stevens, Vittles). After the title and keyword lines:
/// a servings or yield line, if there is one; then the ingredient list, when the first
/// line after them begins with an amount: the lines that begin with an amount or stand
/// further in than the first, and after an empty line a heading ("Gravy:") with more such
/// lines under it. It ends at the first other line. A body that begins otherwise has no
/// list: all of it is directions.
void ReadFreeFormBody(Record& record);

}  // namespace druv
