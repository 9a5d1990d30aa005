#pragma once

#include <string>
#include <string_view>

#include "settings/settings.h"

namespace druv {

// The MRS converter's line texts; ConvertMrs (converters.h) runs it. Each builds its line
// in `out`, which it overwrites, and returns it.

/// "Title: " and the text from column 12, trimmed, styled by TitleRule2.
std::string_view MrsTitleLine(std::string_view line, const CaseSettings& settings,
                              std::string* out);

/// "Keywords: " and the text from column 12, trimmed, with a comma put before every
/// blank, styled by KeywordRule1. An empty list stays empty.
std::string_view MrsKeywordsLine(std::string_view line, const CaseSettings& settings,
                                 std::string* out);

}  // namespace druv
