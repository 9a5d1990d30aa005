#include "textfile/special_byte_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace druv {
namespace {

constexpr unsigned char kHighest = 26;  // the end mark, the highest of the special bytes

#if defined(__SSE2__)

// Bit i is set where byte i of the 16-byte block is at most kHighest: an unsigned minimum
// and one compare, where testing for each special byte would take four and three ors.
inline uint64_t Mask16(const char* block) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(kHighest)), bytes);
  return static_cast<uint32_t>(_mm_movemask_epi8(low));
}

#else

inline uint64_t Mask16(const char* block) {
  uint64_t mask = 0;
  for (unsigned i = 0; i < 16; ++i) {
    if (static_cast<unsigned char>(block[i]) <= kHighest) mask |= uint64_t{1} << i;
  }
  return mask;
}

#endif

}  // namespace

uint64_t LowControlByteMask(const char* block) {
  return Mask16(block) | Mask16(block + 16) << 16 | Mask16(block + 32) << 32 |
         Mask16(block + 48) << 48;
}

}  // namespace druv
