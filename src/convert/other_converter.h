#pragma once

#include <string>
#include <string_view>

#include "settings/settings.h"

namespace druv {

// The Other converter's line texts; ConvertOther (converters.h) runs it. Each builds its
// line in `out`, which it overwrites, and returns it.

/// "Title: " and the whole line after "---Start", trimmed, styled by TitleRule1.
std::string_view OtherTitleLine(std::string_view line, const CaseSettings& settings,
                                std::string* out);

/// "Keywords: " and the fallback word of FallbackRule2: the kind has no keywords.
std::string_view OtherKeywordsLine(const CaseSettings& settings, std::string* out);

}  // namespace druv
