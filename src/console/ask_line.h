#pragma once

#include <string>
#include <string_view>

namespace druv {

class Console;

/// Writes `prompt` and "? ", reads one answer with echo, edited as a shell edits its line
/// (see LineEditor; Enter ends it, Ctrl-D on an empty one throws Interrupted as Ctrl-C
/// does), and ends the line. A name is shown as typed, one glyph a character (ShownText). An answer
/// holding a comma gets "Redo from start" on a new line and the prompt again. On a line-fed device
/// the answer is the next input line, shown as if typed.
std::string AskLine(Console& console, std::string_view prompt);

}  // namespace druv
