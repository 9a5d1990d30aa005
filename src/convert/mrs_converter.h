#pragma once

#include <string>
#include <string_view>

#include "convert/record.h"
#include "settings/settings.h"

namespace druv {

/// The title: the text from column 12, trimmed, still to be styled by TitleRule2.
std::string_view MrsTitleText(std::string_view line);

/// Adds the keyword list: the text from column 12, trimmed, parted at every blank, styled
/// by KeywordRule1. An empty text is one empty keyword.
void AddMrsKeywords(std::string_view line, const CaseSettings& settings, Record* record);

// The MRS converter's import-file lines, from the two above; ConvertMrs (converters.h)
// runs it. Each builds its line in `out`, which it overwrites, and returns it.

/// "Title: " and the text from column 12, trimmed, styled by TitleRule2.
std::string_view MrsTitleLine(std::string_view line, const CaseSettings& settings,
                              std::string* out);

/// "Keywords: " and the text from column 12, trimmed, with a comma put before every
/// blank, styled by KeywordRule1. An empty list stays empty.
std::string_view MrsKeywordsLine(std::string_view line, const CaseSettings& settings,
                                 std::string* out);

}  // namespace druv
