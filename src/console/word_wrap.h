#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace druv {

class Screen;

/// `text` cut into lines of at most `width` bytes, broken at blanks (the blank where a
/// line breaks is dropped). A word longer than `width` stands whole on a line of its own.
std::vector<std::string_view> BreakBetweenWords(std::string_view text, size_t width);

/// Writes `text` from the cursor on, one WriteLine per line of BreakBetweenWords at the
/// screen's width; the cursor should stand in column 1.
void WriteWrapped(Screen& screen, std::string_view text);

}  // namespace druv
