#pragma once

#include <string>
#include <string_view>

#include "convert/record.h"
#include "settings/settings.h"

namespace druv {

/// The title: the text from column 18, trimmed, still to be styled by TitleRule1.
std::string_view VittlesTitleText(std::string_view line);

/// Adds the keyword list: columns 18 to 86, trimmed, parted where a comma and a blank
/// stand, styled by KeywordRule1; the fallback word of FallbackRule1 when nothing is left.
void AddVittlesKeywords(std::string_view line, const CaseSettings& settings, Record* record);

// The Vittles converter's import-file lines, from the two above; ConvertVittles (converters.h) runs
// it. Each builds its line in `out`, which it overwrites, and returns it.

/// "Title: " and the text from column 18, trimmed, styled by TitleRule1.
std::string_view VittlesTitleLine(std::string_view line, const CaseSettings& settings,
                                  std::string* out);

/// "Keywords: " and columns 18 to 86, trimmed, styled by KeywordRule1; the fallback word
/// of FallbackRule1 when nothing is left. At most 79 characters.
std::string_view VittlesKeywordsLine(std::string_view line, const CaseSettings& settings,
                                     std::string* out);

}  // namespace druv
