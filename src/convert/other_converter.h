#pragma once

#include <string>
#include <string_view>

#include "settings/settings.h"

namespace druv {

// The Other converter's line texts; ConvertOther (converters.h) runs it.

/// "Title: " and the whole line after "---Start", trimmed, styled by TitleRule1.
std::string OtherTitleLine(std::string_view line, const CaseSettings& settings);

/// "Keywords: " and the fallback word of FallbackRule2: the kind has no keywords.
std::string OtherKeywordsLine(const CaseSettings& settings);

}  // namespace druv
