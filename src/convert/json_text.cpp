#include "convert/json_text.h"

#include <array>
#include <cstdint>

#include "console/cp437.h"

namespace druv {
namespace {

// What each byte below 0x80 becomes inside a JSON string: most stand for themselves.
struct AsciiEscapes {
  std::array<std::string_view, 0x80> text;
  constexpr AsciiEscapes() : text{} {
    constexpr std::string_view kHex[] = {
        "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
        "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",     "\\u000e", "\\u000f",
        "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
        "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f"};
    for (size_t i = 0; i < 0x20; ++i) text[i] = kHex[i];
    text['"'] = "\\\"";
    text['\\'] = "\\\\";
    text[0x7F] = "\\u007f";
  }
};
constexpr AsciiEscapes kEscapes;

constexpr std::string_view kC1Escapes[] = {
    "\\u0080", "\\u0081", "\\u0082", "\\u0083", "\\u0084", "\\u0085", "\\u0086", "\\u0087",
    "\\u0088", "\\u0089", "\\u008a", "\\u008b", "\\u008c", "\\u008d", "\\u008e", "\\u008f",
    "\\u0090", "\\u0091", "\\u0092", "\\u0093", "\\u0094", "\\u0095", "\\u0096", "\\u0097",
    "\\u0098", "\\u0099", "\\u009a", "\\u009b", "\\u009c", "\\u009d", "\\u009e", "\\u009f"};

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

}  // namespace

bool IsUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    size_t size;
    uint32_t code;
    if (c >= 0xC2 && c <= 0xDF) {
      size = 2;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      size = 3;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      size = 4;
      code = c & 0x07;
    } else {
      return false;  // a continuation byte, an overlong lead, or beyond U+10FFFF
    }
    if (static_cast<size_t>(end - p) < size) return false;
    for (size_t i = 1; i < size; ++i) {
      if (!IsContinuation(p[i])) return false;
      code = (code << 6) | (p[i] & 0x3F);
    }
    const uint32_t least = size == 3 ? 0x800 : size == 4 ? 0x10000 : 0x80;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    p += size;
  }
  return true;
}

void AppendJsonText(std::string_view text, bool utf8, std::string* out) {
  size_t plain = 0;  // the start of the bytes that go out as they stand
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::string_view instead;
    size_t skip = 1;
    if (c < 0x80) {
      instead = kEscapes.text[c];
      if (instead.empty()) continue;
    } else if (!utf8) {
      instead = Cp437ToUtf8(c);
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      instead = kC1Escapes[static_cast<unsigned char>(text[i + 1]) - 0x80];
      skip = 2;
    } else {
      continue;
    }
    out->append(text.substr(plain, i - plain));
    out->append(instead);
    i += skip - 1;
    plain = i + 1;
  }
  out->append(text.substr(plain));
}

}  // namespace druv
