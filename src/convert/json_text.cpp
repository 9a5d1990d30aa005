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

// A bit for each of the sixteen bytes of `x` that a JSON string cannot hold as it stands:
// below 0x20, 0x7F and above (handled one by one), '"' and '\'.
// Each such byte as 0xFF, the others as 0. With bit 1 flipped, '"' (0x22) becomes 0x20, and
// one signed compare finds it, the bytes below 0x20 and those above 0x7F (below zero); 0x7F
// and '\' are found by themselves.
__m128i SpecialVector(__m128i x) {
  const __m128i flipped = _mm_xor_si128(x, _mm_set1_epi8(0x02));
  const __m128i low = _mm_cmpgt_epi8(_mm_set1_epi8(0x21), flipped);
  const __m128i del = _mm_cmpeq_epi8(x, _mm_set1_epi8(0x7F));
  const __m128i backslash = _mm_cmpeq_epi8(x, _mm_set1_epi8('\\'));
  return _mm_or_si128(low, _mm_or_si128(del, backslash));
}
int SpecialBytes(__m128i x) {
  return _mm_movemask_epi8(SpecialVector(x));
}

// Stores the sixteen bytes at `p` at `out` and returns SpecialBytes of them.
int CopyBlock(const unsigned char* p, char* out) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
  return SpecialBytes(x);
}

// Copies a text of 4 to 15 bytes to `out` when none of its bytes needs a look of its own;
// false, having stored nothing that counts, when one does. Most keywords and ingredients are
// that short. The text is read as two stretches of 8 (or 4) bytes that may overlap, as
// reading past its end is not allowed.
bool CopyShortPlain(const unsigned char* p, size_t size, char* out) {
  if (size >= 8) {
    const __m128i head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + size - 8));
    if (SpecialBytes(_mm_unpacklo_epi64(head, tail)) != 0) return false;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), head);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + size - 8), tail);
    return true;
  }
  int32_t head, tail;
  std::memcpy(&head, p, sizeof head);
  std::memcpy(&tail, p + size - 4, sizeof tail);
  const __m128i both = _mm_unpacklo_epi32(_mm_cvtsi32_si128(head), _mm_cvtsi32_si128(tail));
  if ((SpecialBytes(both) & 0xFF) != 0) return false;
  std::memcpy(out, &head, sizeof head);
  std::memcpy(out + size - 4, &tail, sizeof tail);
  return true;
}
#else
int HighBytes(const unsigned char* p) {
  int mask = 0;
  for (size_t i = 0; i < kBlock; ++i) mask |= (p[i] >= 0x80 ? 1 : 0) << i;
  return mask;
}
int CopyBlock(const unsigned char* p, char* out) {
  std::memcpy(out, p, kBlock);
  int mask = 0;
  for (size_t i = 0; i < kBlock; ++i) mask |= (kSpecial.byte[p[i]] ? 1 : 0) << i;
  return mask;
}
bool CopyShortPlain(const unsigned char*, size_t, char*) {
  return false;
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

// Writes the byte at `*at`, which needs a look of its own, and what belongs to it, and
// moves `*at` past them.
char* WriteSpecial(const unsigned char* bytes, size_t size, size_t* at, TextForm& form, char* out) {
  const unsigned char c = bytes[*at];
  std::string_view instead;
  size_t skip = 1;
  if (c < 0x80) {
    instead = kEscapes.text[c];
  } else if (!form.utf8()) {
    instead = Cp437ToUtf8(c);
  } else if (c == 0xC2 && *at + 1 < size && IsContinuation(bytes[*at + 1]) &&
             bytes[*at + 1] < 0xA0) {
    // A C1 control. The first test keeps a text wrongly said to be UTF-8 from reading
    // outside the table.
    instead = kC1Escapes[bytes[*at + 1] - 0x80];
    skip = 2;
  } else {
    instead = std::string_view(reinterpret_cast<const char*>(bytes + *at), 1);  // UTF-8: stands
  }
  *at += skip;
  return std::copy(instead.begin(), instead.end(), out);
}

// Writes the text from `at` on, where a byte that needs a look of its own may stand; those
// before `at` went out as they stand.
[[gnu::noinline]] char* WriteFrom(const unsigned char* bytes, size_t size, size_t at,
                                  TextForm& form, char* out) {
  size_t as_they_stand = 0;  // the bytes from here to `at` went out as they stand
  while (at < size) {
    // Sixteen bytes are stored before they are looked at: the room holds them, and those
    // from the first byte that needs a look of its own on are written over.
    int mask = 0;
    const size_t left = size - at;
    if (left >= kBlock) {
      mask = CopyBlock(bytes + at, out);
      if (mask == 0) {
        at += kBlock;
        out += kBlock;
        continue;
      }
    } else if (const size_t back = kBlock - left; at - as_they_stand >= back) {
      // The sixteen bytes that end the text: those before `at` are stored again over
      // themselves.
      mask = CopyBlock(bytes + size - kBlock, out - back) >> back;
      if (mask == 0) return out + left;
    } else {
      // A short text, or a short end after an escape.
      while (at < size && !kSpecial.byte[bytes[at]]) *out++ = static_cast<char>(bytes[at++]);
      if (at == size) break;
      mask = 1;
    }
    const auto plain = static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    at += plain;
    out += plain;
    out = WriteSpecial(bytes, size, &at, form, out);
    as_they_stand = at;
  }
  return out;
}

}  // namespace

bool IsPlainJsonText(std::string_view text) {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  if (size < kBlock) {
    for (size_t i = 0; i < size; ++i) {
      if (kSpecial.byte[bytes[i]]) return false;
    }
    return true;
  }
  size_t at = 0;
#if defined(__SSE2__)
  // The blocks' bytes that need a look of their own are gathered, and told once.
  const auto block = [bytes](size_t from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from));
  };
  __m128i special = SpecialVector(block(size - kBlock));  // the end, again in part
  for (; size - at >= kBlock; at += kBlock)
    special = _mm_or_si128(special, SpecialVector(block(at)));
  return _mm_movemask_epi8(special) == 0;
#else
  // The blocks are stored to a scratch block only to be looked at.
  alignas(kBlock) char scratch[kBlock];
  int special = 0;
  for (; size - at >= kBlock; at += kBlock) special |= CopyBlock(bytes + at, scratch);
  if (at != size) special |= CopyBlock(bytes + size - kBlock, scratch);
  return special == 0;
#endif
}

char* WriteJsonText(std::string_view text, TextForm& form, char* out) {
  // Most texts need no escape at all: they are copied here, and the first byte that needs
  // a look of its own sends the rest to WriteFrom.
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  if (size < kBlock) {
    if (size >= 4 && CopyShortPlain(bytes, size, out)) return out + size;
    return WriteFrom(bytes, size, 0, form, out);
  }
  size_t at = 0;
  for (; size - at >= kBlock; at += kBlock, out += kBlock) {
    if (CopyBlock(bytes + at, out) != 0) return WriteFrom(bytes, size, at, form, out);
  }
  if (at == size) return out;
  // The sixteen bytes that end the text, those before `at` stored again over themselves.
  const size_t back = kBlock - (size - at);
  if ((CopyBlock(bytes + size - kBlock, out - back) >> back) == 0) return out + (size - at);
  return WriteFrom(bytes, size, at, form, out);
}

void AppendJsonText(std::string_view text, bool utf8, std::string* out) {
  const size_t before = out->size();
  out->resize(before + JsonTextRoom(text.size()));
  TextForm form = TextForm::Settled(utf8);
  char* const end = WriteJsonText(text, form, out->data() + before);
  out->resize(static_cast<size_t>(end - out->data()));
}

}  // namespace druv
