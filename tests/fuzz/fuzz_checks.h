#pragma once

// Both phases run on arbitrary bytes, and the checks of what must always hold after them.
// Shared by the fuzz target and the test that replays its corpus and regression cases.

#include <string>
#include <string_view>

namespace druv::fuzz {

/// Runs the sort phase and the conversion phase in the current folder on `data`: its
/// first byte chooses DRUV.CFG and the options, the rest is the mail. Returns what broke
/// (every sort file whole recipe blocks and the closing line, the counts equal to the
/// blocks, every output whole records and their count; with the high bit, the conversion
/// on the worker threads in tiny stretches making what one thread makes), or empty.
std::string CheckBothPhases(std::string_view data);

/// Reads `data` with LineReader at every buffer size up to its length, in both line-end
/// modes, whole and by heads, and compares with the plain model of the line rules.
/// Returns the first difference, or empty.
std::string CheckLineReader(std::string_view data);

}  // namespace druv::fuzz
