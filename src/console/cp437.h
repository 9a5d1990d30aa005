#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace druv {

/// The UTF-8 text of a code page 437 glyph. Control codes map to their pictures
/// (1 is a smiling face, 13 a note), so no byte of a file ever reaches a terminal raw.
std::string_view Cp437ToUtf8(uint8_t glyph);
/// What stands for a glyph where the terminal's character set is not UTF-8: itself for
/// printable ASCII, a box line as + - |, a block as #, a blank as a blank, any other "?".
/// Never a byte above 0x7E, so no byte can be a control code of another character set.
char Cp437ToAscii(uint8_t glyph);
/// The code page 437 glyph that shows a code point, "?" where none does. Below U+0080 the
/// byte itself, so a control code still shows as its picture.
uint8_t Cp437FromCodePoint(uint32_t code);
/// Text the user typed or the system named (UTF-8), as the glyphs that show it: each
/// character one glyph, "?" for one without a glyph and for a byte that starts no UTF-8
/// character. For showing only: files are opened by the bytes as they are.
std::string ShownText(std::string_view text);

}  // namespace druv
