#include "convert/json_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "console/cp437.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The bytes a JSON string cannot hold as they stand, and those above 0x7E, which need a
// look of their own.
struct SpecialTable {
  std::array<bool, 256> byte{};
  constexpr SpecialTable() {
    for (size_t c = 0; c < 256; ++c) byte[c] = c < 0x20 || c >= 0x7F || c == '"' || c == '\\';
  }
};
constexpr SpecialTable kSpecial;

constexpr std::string_view kC1Escapes[] = {
    "\\u0080", "\\u0081", "\\u0082", "\\u0083", "\\u0084", "\\u0085", "\\u0086", "\\u0087",
    "\\u0088", "\\u0089", "\\u008a", "\\u008b", "\\u008c", "\\u008d", "\\u008e", "\\u008f",
    "\\u0090", "\\u0091", "\\u0092", "\\u0093", "\\u0094", "\\u0095", "\\u0096", "\\u0097",
    "\\u0098", "\\u0099", "\\u009a", "\\u009b", "\\u009c", "\\u009d", "\\u009e", "\\u009f"};

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Recipes are nearly all plain ASCII without a quote: both scans pass over sixteen bytes at
// a time, where a loop over single bytes cost more than the rest of writing the file.
constexpr size_t kBlock = 16;

#if defined(__SSE2__)
// A bit for each of the sixteen bytes at `p` that is not plain ASCII.
int HighBytes(const unsigned char* p) {
  return _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// A bit for each of the sixteen bytes at `p` that a JSON string cannot hold as it stands:
// below 0x20, 0x7F and above (handled one by one), '"' and '\'.
int SpecialBytes(const unsigned char* p) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i shifted = _mm_sub_epi8(x, _mm_set1_epi8(0x20));  // 0x20..0x7E: 0x00..0x5E
  const __m128i outside = _mm_xor_si128(
      _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(0x5E)), shifted), _mm_set1_epi8(-1));
  const __m128i quote = _mm_cmpeq_epi8(x, _mm_set1_epi8('"'));
  const __m128i backslash = _mm_cmpeq_epi8(x, _mm_set1_epi8('\\'));
  return _mm_movemask_epi8(_mm_or_si128(outside, _mm_or_si128(quote, backslash)));
}
#else
int HighBytes(const unsigned char* p) {
  int mask = 0;
  for (size_t i = 0; i < kBlock; ++i) mask |= (p[i] >= 0x80 ? 1 : 0) << i;
  return mask;
}
int SpecialBytes(const unsigned char* p) {
  int mask = 0;
  for (size_t i = 0; i < kBlock; ++i) {
    const unsigned char c = p[i];
    mask |= (c < 0x20 || c >= 0x7F || c == '"' || c == '\\' ? 1 : 0) << i;
  }
  return mask;
}
#endif

}  // namespace

bool IsUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  // Most records are plain ASCII: one pass that tests no byte by itself tells so.
  {
    uint64_t high = 0;
    const unsigned char* q = p;
    for (; end - q >= 8; q += 8) {
      uint64_t word;
      std::memcpy(&word, q, sizeof word);
      high |= word;
    }
    for (; q < end; ++q) high |= *q;
    if ((high & 0x8080808080808080u) == 0) return true;
  }
  while (p < end) {
    if (static_cast<size_t>(end - p) >= kBlock && HighBytes(p) == 0) {
      p += kBlock;
      continue;
    }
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

namespace {

// Where the first byte at or after `from` that needs a look of its own stands, or `size`.
size_t NextSpecial(const unsigned char* bytes, size_t from, size_t size) {
  size_t at = from;
  for (; size - at >= kBlock; at += kBlock) {
    if (const int mask = SpecialBytes(bytes + at); mask != 0) {
      return at + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
  }
  if (at == size) return size;
  if (size >= kBlock) {
    // The last sixteen bytes, of which those before `at` were looked at already.
    const int mask = SpecialBytes(bytes + size - kBlock) >> (kBlock - (size - at));
    return mask == 0 ? size : at + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
  for (; at < size; ++at) {
    if (kSpecial.byte[bytes[at]]) return at;
  }
  return size;
}

}  // namespace

void AppendJsonText(std::string_view text, bool utf8, std::string* out) {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  size_t plain = 0;  // the start of the bytes that go out as they stand
  for (size_t i = NextSpecial(bytes, 0, size); i < size; i = NextSpecial(bytes, i, size)) {
    const unsigned char c = bytes[i];
    std::string_view instead;
    size_t skip = 1;
    if (c < 0x80) {
      instead = kEscapes.text[c];
    } else if (!utf8) {
      instead = Cp437ToUtf8(c);
    } else if (c == 0xC2 && i + 1 < size && bytes[i + 1] < 0xA0) {
      instead = kC1Escapes[bytes[i + 1] - 0x80];
      skip = 2;
    } else {
      ++i;  // a byte of a UTF-8 character: it stands
      continue;
    }
    out->append(text.substr(plain, i - plain));
    out->append(instead);
    i += skip;
    plain = i;
  }
  out->append(text.substr(plain));
}

}  // namespace druv
