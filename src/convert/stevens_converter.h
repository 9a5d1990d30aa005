#pragma once

#include <string>
#include <string_view>

#include "settings/settings.h"

namespace druv {

// The Stevens converter's line texts; ConvertStevens (converters.h) runs it.

/// "Title: " and the text from column 6 without its leading blanks and its last five
/// characters, trimmed, styled by TitleRule1. A text of five characters or fewer gives
/// "Title: " alone.
std::string StevensTitleLine(std::string_view line, const CaseSettings& settings);

/// "Keywords: " and the fallback word of FallbackRule1: the kind has no keywords.
std::string StevensKeywordsLine(const CaseSettings& settings);

}  // namespace druv
