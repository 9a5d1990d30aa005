#include "textfile/special_byte_scan.h"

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

// Bit i is set where byte i of the 16-byte block is one of the four.
inline uint64_t Mask16(const char* block) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kCr)),
                                                 _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kLf))),
                                    _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kNul)),
                                                 _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kEndMark))));
  return static_cast<uint32_t>(_mm_movemask_epi8(hits));
}

#else

inline uint64_t Mask16(const char* block) {
  uint64_t mask = 0;
  for (unsigned i = 0; i < 16; ++i) {
    const char c = block[i];
    if (c == kCr || c == kLf || c == kNul || c == kEndMark) mask |= uint64_t{1} << i;
  }
  return mask;
}

#endif

}  // namespace

uint64_t SpecialByteMask(const char* block) {
  return Mask16(block) | Mask16(block + 16) << 16 | Mask16(block + 32) << 32 |
         Mask16(block + 48) << 48;
}

}  // namespace druv
