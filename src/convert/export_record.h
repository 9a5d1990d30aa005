#pragma once

#include <string_view>

namespace druv {

/// The fixed lines and prefixes of a QuikBook export record.
constexpr std::string_view kExportHeaderLine = "-Begin Recipe Export- QuikBook version 0.96 Beta A";
constexpr std::string_view kExportEndLine = "-End Recipe Export-";
constexpr std::string_view kTitlePrefix = "Title: ";
constexpr std::string_view kKeywordsPrefix = "Keywords: ";
constexpr std::string_view kKeywordSeparator = ", ";

}  // namespace druv
