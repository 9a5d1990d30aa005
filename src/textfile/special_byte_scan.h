#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace druv {

/// Extra bytes a buffer must own past the data handed to SpecialByteScan: the scan reads
/// whole 64-byte blocks and may look up to 63 bytes beyond the end (it never reports them).
constexpr size_t kLineScanPadding = 64;

/// Bit i is set where byte i of `block[0..64)` is a CR, LF, NUL or byte 26.
uint64_t SpecialByteMask(const char* block);

/// Finds the CR, LF, NUL and byte 26 of one buffer: the only bytes that make a line more
/// than a plain run of text, so one pass finds both where a line ends and whether it needs
/// rewriting. It keeps the mask of the block it looked at last, so the short lines of one
/// block share a single scan.
class SpecialByteScan {
 public:
  /// Forgets what was seen: the buffer holds new bytes.
  void Reset() { base_ = kNothing; }
  /// The offset of the first special byte in `data[from..size)`, or `size` when there is
  /// none. `data` must stay the same buffer, unchanged, until Reset.
  size_t Find(const char* data, size_t from, size_t size) {
    while (from < size) {
      if (from < base_ || from - base_ >= kBlock) {
        base_ = from;
        mask_ = SpecialByteMask(data + from);
      }
      const uint64_t ahead = mask_ >> (from - base_);
      if (ahead != 0) {
        const size_t found = from + static_cast<size_t>(std::countr_zero(ahead));
        return found < size ? found : size;  // a hit in the padding is no hit
      }
      from = base_ + kBlock;
    }
    return size;
  }

 private:
  static constexpr size_t kBlock = 64;
  static constexpr size_t kNothing = SIZE_MAX;
  size_t base_ = kNothing;  // offset of the block mask_ describes
  uint64_t mask_ = 0;
};

}  // namespace druv
