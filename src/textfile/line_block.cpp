/*
 * Appends lines, each with its CR LF, to one growing array; Store makes room first, then copies.
 */
#include "textfile/line_block.h"

#include <algorithm>
#include <cstring>

namespace druv {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kFirstCapacity = 4096;  // a recipe of some 100 lines fits at once

}  // namespace

// `line` must not view this block's own bytes, as Grow frees them before the copy.
void LineBlock::Store(std::string_view line) {
  const size_t needed = size_ + line.size() + kLineEnd.size();
  if (needed > capacity_) Grow(needed);
  char* out = bytes_.get() + size_;
  if (!line.empty()) std::memcpy(out, line.data(), line.size());
  std::memcpy(out + line.size(), kLineEnd.data(), kLineEnd.size());
  size_ = needed;
}

void LineBlock::Grow(size_t needed) {
  // With a capacity of 4096, a need of 4100 gives 8192 and a need of 9000 gives 9000.
  const size_t capacity = std::max({needed, capacity_ * 2, kFirstCapacity});
  auto fresh = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ != 0) std::memcpy(fresh.get(), bytes_.get(), size_);
  bytes_ = std::move(fresh);
  capacity_ = capacity;
}

}  // namespace druv
