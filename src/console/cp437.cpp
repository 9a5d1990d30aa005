#include "console/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/utf8.h"

namespace druv {
namespace {

// Index: the code page 437 byte. Byte 0 shows as a blank, 255 as a no-break space.
// Eight glyphs a row, each row followed by what it shows.
// clang-format off
constexpr std::array<std::string_view, 256> kGlyphs = {
    " ", "\xe2\x98\xba", "\xe2\x98\xbb", "\xe2\x99\xa5", "\xe2\x99\xa6", "\xe2\x99\xa3", "\xe2\x99\xa0", "\xe2\x80\xa2",  //   ☺ ☻ ♥ ♦ ♣ ♠ •
    "\xe2\x97\x98", "\xe2\x97\x8b", "\xe2\x97\x99", "\xe2\x99\x82", "\xe2\x99\x80", "\xe2\x99\xaa", "\xe2\x99\xab", "\xe2\x98\xbc",  // ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    "\xe2\x96\xba", "\xe2\x97\x84", "\xe2\x86\x95", "\xe2\x80\xbc", "\xc2\xb6", "\xc2\xa7", "\xe2\x96\xac", "\xe2\x86\xa8",  // ► ◄ ↕ ‼ ¶ § ▬ ↨
    "\xe2\x86\x91", "\xe2\x86\x93", "\xe2\x86\x92", "\xe2\x86\x90", "\xe2\x88\x9f", "\xe2\x86\x94", "\xe2\x96\xb2", "\xe2\x96\xbc",  // ↑ ↓ → ← ∟ ↔ ▲ ▼
    " ", "!", "\x22", "#", "$", "%", "&", "'",  //   ! " # $ % & '
    "(", ")", "*", "+", ",", "-", ".", "/",  // ( ) * + , - . /
    "0", "1", "2", "3", "4", "5", "6", "7",  // 0 1 2 3 4 5 6 7
    "8", "9", ":", ";", "<", "=", ">", "?",  // 8 9 : ; < = > ?
    "@", "A", "B", "C", "D", "E", "F", "G",  // @ A B C D E F G
    "H", "I", "J", "K", "L", "M", "N", "O",  // H I J K L M N O
    "P", "Q", "R", "S", "T", "U", "V", "W",  // P Q R S T U V W
    "X", "Y", "Z", "[", "\x5c", "]", "^", "_",  // X Y Z [ \ ] ^ _
    "`", "a", "b", "c", "d", "e", "f", "g",  // ` a b c d e f g
    "h", "i", "j", "k", "l", "m", "n", "o",  // h i j k l m n o
    "p", "q", "r", "s", "t", "u", "v", "w",  // p q r s t u v w
    "x", "y", "z", "{", "|", "}", "~", "\xe2\x8c\x82",  // x y z { | } ~ ⌂
    "\xc3\x87", "\xc3\xbc", "\xc3\xa9", "\xc3\xa2", "\xc3\xa4", "\xc3\xa0", "\xc3\xa5", "\xc3\xa7",  // Ç ü é â ä à å ç
    "\xc3\xaa", "\xc3\xab", "\xc3\xa8", "\xc3\xaf", "\xc3\xae", "\xc3\xac", "\xc3\x84", "\xc3\x85",  // ê ë è ï î ì Ä Å
    "\xc3\x89", "\xc3\xa6", "\xc3\x86", "\xc3\xb4", "\xc3\xb6", "\xc3\xb2", "\xc3\xbb", "\xc3\xb9",  // É æ Æ ô ö ò û ù
    "\xc3\xbf", "\xc3\x96", "\xc3\x9c", "\xc2\xa2", "\xc2\xa3", "\xc2\xa5", "\xe2\x82\xa7", "\xc6\x92",  // ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "\xc3\xa1", "\xc3\xad", "\xc3\xb3", "\xc3\xba", "\xc3\xb1", "\xc3\x91", "\xc2\xaa", "\xc2\xba",  // á í ó ú ñ Ñ ª º
    "\xc2\xbf", "\xe2\x8c\x90", "\xc2\xac", "\xc2\xbd", "\xc2\xbc", "\xc2\xa1", "\xc2\xab", "\xc2\xbb",  // ¿ ⌐ ¬ ½ ¼ ¡ « »
    "\xe2\x96\x91", "\xe2\x96\x92", "\xe2\x96\x93", "\xe2\x94\x82", "\xe2\x94\xa4", "\xe2\x95\xa1", "\xe2\x95\xa2", "\xe2\x95\x96",  // ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    "\xe2\x95\x95", "\xe2\x95\xa3", "\xe2\x95\x91", "\xe2\x95\x97", "\xe2\x95\x9d", "\xe2\x95\x9c", "\xe2\x95\x9b", "\xe2\x94\x90",  // ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "\xe2\x94\x94", "\xe2\x94\xb4", "\xe2\x94\xac", "\xe2\x94\x9c", "\xe2\x94\x80", "\xe2\x94\xbc", "\xe2\x95\x9e", "\xe2\x95\x9f",  // └ ┴ ┬ ├ ─ ┼ ╞ ╟
    "\xe2\x95\x9a", "\xe2\x95\x94", "\xe2\x95\xa9", "\xe2\x95\xa6", "\xe2\x95\xa0", "\xe2\x95\x90", "\xe2\x95\xac", "\xe2\x95\xa7",  // ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "\xe2\x95\xa8", "\xe2\x95\xa4", "\xe2\x95\xa5", "\xe2\x95\x99", "\xe2\x95\x98", "\xe2\x95\x92", "\xe2\x95\x93", "\xe2\x95\xab",  // ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    "\xe2\x95\xaa", "\xe2\x94\x98", "\xe2\x94\x8c", "\xe2\x96\x88", "\xe2\x96\x84", "\xe2\x96\x8c", "\xe2\x96\x90", "\xe2\x96\x80",  // ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    "\xce\xb1", "\xc3\x9f", "\xce\x93", "\xcf\x80", "\xce\xa3", "\xcf\x83", "\xc2\xb5", "\xcf\x84",  // α ß Γ π Σ σ µ τ
    "\xce\xa6", "\xce\x98", "\xce\xa9", "\xce\xb4", "\xe2\x88\x9e", "\xcf\x86", "\xce\xb5", "\xe2\x88\xa9",  // Φ Θ Ω δ ∞ φ ε ∩
    "\xe2\x89\xa1", "\xc2\xb1", "\xe2\x89\xa5", "\xe2\x89\xa4", "\xe2\x8c\xa0", "\xe2\x8c\xa1", "\xc3\xb7", "\xe2\x89\x88",  // ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    "\xc2\xb0", "\xe2\x88\x99", "\xc2\xb7", "\xe2\x88\x9a", "\xe2\x81\xbf", "\xc2\xb2", "\xe2\x96\xa0", "\xc2\xa0",  // ° ∙ · √ ⁿ ² ■ nbsp
};
// clang-format on

}  // namespace

std::string_view Cp437ToUtf8(uint8_t glyph) {
  return kGlyphs[glyph];
}

char Cp437ToAscii(uint8_t glyph) {
  if (glyph >= 0x20 && glyph <= 0x7E) return static_cast<char>(glyph);
  if (glyph == 0x00 || glyph == 0xFF) return ' ';  // blank, no-break space
  if (glyph == 0xB3 || glyph == 0xBA) return '|';  // │ ║
  if (glyph == 0xC4 || glyph == 0xCD) return '-';  // ─ ═
  if (glyph >= 0xB4 && glyph <= 0xDA) return '+';  // corners, tees, crosses
  if ((glyph >= 0xB0 && glyph <= 0xB2) || (glyph >= 0xDB && glyph <= 0xDF) || glyph == 0xFE) {
    return '#';  // ░ ▒ ▓ █ ▄ ▌ ▐ ▀ ■
  }
  return '?';
}

uint8_t Cp437FromCodePoint(uint32_t code) {
  if (code < 0x80) return static_cast<uint8_t>(code);  // pictures of control codes included
  // (code point, glyph) of the glyphs 128 to 255, in code point order: built once.
  using Entry = std::pair<uint32_t, uint8_t>;
  static const std::array<Entry, 128> kByCodePoint = [] {
    std::array<Entry, 128> table{};
    for (int glyph = 128; glyph < 256; ++glyph) {
      table[glyph - 128] = {CodePointAt(kGlyphs[glyph], 0), static_cast<uint8_t>(glyph)};
    }
    std::sort(table.begin(), table.end());
    return table;
  }();
  auto found = std::lower_bound(kByCodePoint.begin(), kByCodePoint.end(), Entry{code, 0});
  if (found != kByCodePoint.end() && found->first == code) return found->second;
  // Above the ASCII range the pictures of the control codes 1 to 31 and 127 (☺, ♪, ⌂...).
  for (int glyph = 1; glyph < 32; ++glyph) {
    if (CodePointAt(kGlyphs[glyph], 0) == code) return static_cast<uint8_t>(glyph);
  }
  if (CodePointAt(kGlyphs[127], 0) == code) return 127;
  return '?';
}

std::string ShownText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t at = 0; at < text.size(); at += CharacterSize(text, at)) {
    uint32_t code = CodePointAt(text, at);
    shown += static_cast<char>(code == kNoCodePoint ? '?' : Cp437FromCodePoint(code));
  }
  return shown;
}

}  // namespace druv
