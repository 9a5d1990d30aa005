#include "console/utf8.h"

namespace druv {
namespace {

bool IsContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

uint8_t ByteAt(std::string_view text, size_t at) {
  return static_cast<uint8_t>(text[at]);
}

// The bytes of a well-formed sequence that starts with `lead`, and the range its second
// byte must lie in (which rules out overlong forms, surrogates and code points past
// U+10FFFF); 0 for a byte that starts none.
struct LeadShape {
  size_t size;
  uint8_t second_low, second_high;
};

LeadShape ShapeOf(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

size_t CharacterSize(std::string_view text, size_t at) {
  const LeadShape shape = ShapeOf(ByteAt(text, at));
  if (shape.size == 0 || at + shape.size > text.size()) return 1;
  const uint8_t second = ByteAt(text, at + 1);
  if (second < shape.second_low || second > shape.second_high) return 1;
  for (size_t i = 2; i < shape.size; ++i) {
    if (!IsContinuation(ByteAt(text, at + i))) return 1;
  }
  return shape.size;
}

size_t PreviousCharacter(std::string_view text, size_t at) {
  // A lead byte never stands inside another well-formed character, so the longest
  // sequence that ends at `at` is the character there.
  for (size_t size = 4; size > 1; --size) {
    if (size <= at && CharacterSize(text, at - size) == size) return at - size;
  }
  return at - 1;
}

uint32_t CodePointAt(std::string_view text, size_t at) {
  const size_t size = CharacterSize(text, at);
  const uint8_t lead = ByteAt(text, at);
  if (size == 1) return lead < 0x80 ? lead : kNoCodePoint;
  uint32_t code = lead & (0x7F >> size);
  for (size_t i = 1; i < size; ++i) code = (code << 6) | (ByteAt(text, at + i) & 0x3F);
  return code;
}

}  // namespace druv
