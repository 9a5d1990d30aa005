#include "console/cp437.h"

#include <gtest/gtest.h>

#include <string>

#include "console/utf8.h"

namespace druv {
namespace {

TEST(ShownText, EachCharacterIsOneGlyphOrAQuestionMark) {
  struct {
    std::string_view text;
    std::string_view shown;
  } kCases[] = {
      {"MAIL.TXT", "MAIL.TXT"},
      {"M\xC3\xBCsli.txt", "M\x81sli.txt"},                  // ü
      {"\xC3\x89t\xC3\xA9", "\x90t\x82"},                    // É, é
      {"\xE2\x95\x94\xE2\x96\x88\xC2\xA0", "\xC9\xDB\xFF"},  // ╔ █ no-break space
      {"\xE2\x98\xBA\xE2\x99\xAA", "\x01\x0D"},  // ☺ ♪: the pictures of control codes
      {"a\x01\x1b", "a\x01\x1b"},                // a control byte stays, to show as its picture
      {"\xE2\x82\xACuro", "?uro"},               // € has no glyph
      {"\xF0\x9F\x8D\xB2!", "?!"},               // nor has an emoji
      {"caf\xE9", "caf?"},                       // a Latin-1 byte starts no character
      {"\xC3", "?"},                             // a character cut short
      {"\xC0\xAF", "??"},                        // an overlong form is no character
      {"\xED\xA0\x80", "???"},                   // nor is a surrogate
  };
  for (const auto& c : kCases) EXPECT_EQ(c.shown, ShownText(c.text)) << c.text;
}

TEST(ShownText, EveryGlyphAbove127ComesBackFromItsOwnText) {
  for (int glyph = 128; glyph < 256; ++glyph) {
    std::string_view text = Cp437ToUtf8(static_cast<uint8_t>(glyph));
    EXPECT_EQ(std::string(1, static_cast<char>(glyph)), ShownText(text)) << glyph;
  }
}

TEST(Utf8, CharactersAreSteppedOverWholeBothWays) {
  std::string_view text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8D\xB2\xFF";
  size_t starts[] = {0, 1, 3, 6, 10, 11};
  for (size_t i = 0; i + 1 < std::size(starts); ++i) {
    EXPECT_EQ(starts[i + 1] - starts[i], CharacterSize(text, starts[i])) << i;
    EXPECT_EQ(starts[i], PreviousCharacter(text, starts[i + 1])) << i;
  }
}

}  // namespace
}  // namespace druv
