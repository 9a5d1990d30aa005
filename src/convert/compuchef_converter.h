#pragma once

#include <string>
#include <string_view>

#include "convert/record.h"
#include "settings/settings.h"

namespace druv {

/// The title: the text between the ten-character marker and the line's last six
/// characters, trimmed, still to be styled by TitleRule2; empty for a line of fewer than
/// 16 characters.
std::string_view CompuChefTitleText(std::string_view line);

/// Adds the keyword list: the category fields of columns 17-32, 33-48 and 49-63 up to the
/// first empty one, each styled by CompuChefKeywordRule; the fallback word of
/// FallbackRule1 when the first field is empty.
void AddCompuChefKeywords(std::string_view line, const CaseSettings& settings, Record* record);

// The CompuChef converter's import-file lines, from the two above; ConvertCompuChef
// (converters.h) runs it. Each builds its line in `out`, which it overwrites, and
// returns it.

/// "Title: " and the text between the ten-character marker and the line's last six
/// characters, trimmed and styled by TitleRule2. A line of fewer than 16 characters has
/// no room for a title and gives "Title: " alone.
std::string_view CompuChefTitleLine(std::string_view line, const CaseSettings& settings,
                                    std::string* out);

/// "Keywords: " and the category fields of columns 17-32, 33-48 and 49-63 up to the first
/// empty one, joined by ", " and styled by CompuChefKeywordRule; the fallback word of
/// FallbackRule1 when the first field is empty.
std::string_view CompuChefKeywordsLine(std::string_view line, const CaseSettings& settings,
                                       std::string* out);

}  // namespace druv
