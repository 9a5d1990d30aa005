#pragma once

#include <string>

namespace druv {

/// Whether the locale's character set (LC_ALL, LC_CTYPE, LANG) is UTF-8. Reads it without
/// changing the program's own locale.
bool LocaleIsUtf8();

/// Whether a terminal of type `term` (the TERM value; null when unset) can place the cursor:
/// false for "dumb" and for a type whose terminfo entry lacks cursor addressing. A type
/// without an entry found, or TERM unset, counts as able: most terminals are.
bool CanPlaceCursor(const char* term);

/// The terminfo entry of `term`, read from the usual places; empty when none is found.
std::string ReadTerminfoEntry(const std::string& term);

/// Whether a compiled terminfo entry holds cursor addressing ("cup"). False for an entry
/// that cannot be read as one.
bool TerminfoHasCursorAddressing(const std::string& entry);

}  // namespace druv
