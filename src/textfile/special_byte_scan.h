#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace druv {

/// Extra bytes a buffer must own past the data handed to SpecialByteScan: the scan reads
/// whole 64-byte blocks and may look up to 63 bytes beyond the end (it never reports them).
constexpr size_t kLineScanPadding = 64;

namespace scan_detail {

constexpr unsigned char kHighest = 26;  // the end mark, the highest of the special bytes

#if defined(__SSE2__)
// Bit i is set where byte i of the 16-byte block is at most kHighest: a saturating
// subtraction leaves zero exactly there, where testing for each special byte would take
// four compares and three ors.
inline uint64_t Mask16(const char* block) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  const __m128i low =
      _mm_cmpeq_epi8(_mm_subs_epu8(bytes, _mm_set1_epi8(kHighest)), _mm_setzero_si128());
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

}  // namespace scan_detail

/// Bit i is set where byte i of `block[0..64)` is a control byte up to 26: every CR, LF,
/// NUL and byte 26, and the few others (a tab, say) that the scan then passes over. Inline:
/// it runs once for every 64 bytes of the input.
inline uint64_t LowControlByteMask(const char* block) {
  using scan_detail::Mask16;
  return Mask16(block) | Mask16(block + 16) << 16 | Mask16(block + 32) << 32 |
         Mask16(block + 48) << 48;
}

/// Finds the CR, LF, NUL and byte 26 of one buffer: the only bytes that make a line more
/// than a plain run of text, so one pass finds both where a line ends and whether it needs
/// rewriting. It keeps the mask of the block it looked at last, so the short lines of one
/// block share a single scan.
class SpecialByteScan {
 public:
  /// Forgets what was seen: the buffer holds new bytes.
  void Reset() { base_ = kNothing; }
  /// The offset of the first special byte in `data[from..size)`, or `size` when there is
  /// none. `data` must stay the same buffer, unchanged, until Reset; the scan reads it from
  /// the start of the 64-byte block (counted from `data`) that holds `from`.
  size_t Find(const char* data, size_t from, size_t size) {
    while (from < size) {
      // Blocks start at multiples of 64 into the buffer, so a find tells its block by
      // masking, and the shift below drops the bytes before it.
      const size_t block = from & ~(kBlock - 1);
      if (block != base_) {
        base_ = block;
        mask_ = LowControlByteMask(data + block);
      }
      for (uint64_t ahead = mask_ >> (from % kBlock); ahead != 0; ahead &= ahead - 1) {
        const size_t found = from + static_cast<size_t>(std::countr_zero(ahead));
        if (found >= size) return size;  // a hit in the padding is no hit
        if (IsSpecial(data[found])) return found;
        mask_ &= ~(uint64_t{1} << (found % kBlock));  // other control bytes are text
      }
      from = block + kBlock;
    }
    return size;
  }

 private:
  static constexpr size_t kBlock = 64;
  static constexpr size_t kNothing = SIZE_MAX;
  // Bits 0 (NUL), 10 (LF), 13 (CR) and 26 (the end mark), for a byte the mask holds.
  static constexpr uint32_t kSpecialBits = 1u << 0 | 1u << 10 | 1u << 13 | 1u << 26;

  static bool IsSpecial(char c) { return (kSpecialBits >> static_cast<unsigned char>(c)) & 1; }

  size_t base_ = kNothing;  // offset of the block mask_ describes
  uint64_t mask_ = 0;
};

}  // namespace druv
