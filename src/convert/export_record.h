#pragma once

#include <string>
#include <string_view>

#include "settings/settings.h"
#include "sortfile/fixed_lines.h"  // kExportEndLine

namespace druv {

/// The fixed lines and prefixes of a QuikBook export record.
constexpr std::string_view kExportHeaderLine = "-Begin Recipe Export- QuikBook version 0.96 Beta A";
constexpr std::string_view kTitlePrefix = "Title: ";
constexpr std::string_view kKeywordsPrefix = "Keywords: ";
constexpr std::string_view kKeywordSeparator = ", ";

/// `prefix` and `text` in `style`, built in `out` (overwritten) and returned.
inline std::string_view StyledLine(std::string_view prefix, CaseStyle style, std::string_view text,
                                   std::string* out) {
  out->assign(prefix);
  AppendCaseStyled(style, text, out);
  return *out;
}

}  // namespace druv
