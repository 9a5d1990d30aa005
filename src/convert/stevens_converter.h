#pragma once

#include <string>
#include <string_view>

#include "settings/settings.h"

namespace druv {

/// The title: the text from column 6 without its leading blanks and its last five
/// characters, trimmed, still to be styled by TitleRule1; empty when five characters or
/// fewer are left.
std::string_view StevensTitleText(std::string_view line);

// The Stevens converter's import-file lines; ConvertStevens (converters.h) runs it. Each builds
// its line in `out`, which it overwrites, and returns it.

/// "Title: " and the text from column 6 without its leading blanks and its last five
/// characters, trimmed, styled by TitleRule1. A text of five characters or fewer gives
/// "Title: " alone.
std::string_view StevensTitleLine(std::string_view line, const CaseSettings& settings,
                                  std::string* out);

/// "Keywords: " and the fallback word of FallbackRule1: the kind has no keywords.
std::string_view StevensKeywordsLine(const CaseSettings& settings, std::string* out);

}  // namespace druv
