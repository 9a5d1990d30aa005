#pragma once

#include <string>
#include <string_view>

namespace druv {

class Console;

/// Writes `prompt` and "? ", reads one answer with echo (backspace edits, Enter ends)
/// and ends the line. An answer holding a comma gets "Redo from start" on a new line and
/// the prompt again. On a line-fed device the answer is the next input line, shown as if
/// typed.
std::string AskLine(Console& console, std::string_view prompt);

}  // namespace druv
