#pragma once

#include <cstdint>
#include <string_view>

namespace druv {

/// The UTF-8 text of a code page 437 glyph. Control codes map to their pictures
/// (1 is a smiling face, 13 a note), so no byte of a file ever reaches a terminal raw.
std::string_view Cp437ToUtf8(uint8_t glyph);

}  // namespace druv
