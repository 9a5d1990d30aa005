#include "textfile/special_byte_scan.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace druv {
namespace {

constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kNul = 0;
constexpr char kEndMark = 26;

#if defined(__SSE2__)

// Bit i is set where byte i of the block is one of the four.
inline unsigned SpecialMask(const char* block) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kCr)),
                                                 _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kLf))),
                                    _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kNul)),
                                                 _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kEndMark))));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

#else

inline unsigned SpecialMask(const char* block) {
  unsigned mask = 0;
  for (unsigned i = 0; i < 16; ++i) {
    const char c = block[i];
    if (c == kCr || c == kLf || c == kNul || c == kEndMark) mask |= 1u << i;
  }
  return mask;
}

#endif

}  // namespace

size_t FindLineSpecial(const char* data, size_t size) {
  for (size_t offset = 0; offset < size; offset += 16) {
    unsigned mask = SpecialMask(data + offset);
    if (mask != 0) {
      const size_t found = offset + static_cast<size_t>(std::countr_zero(mask));
      return found < size ? found : size;  // a hit in the padding is no hit
    }
  }
  return size;
}

}  // namespace druv
