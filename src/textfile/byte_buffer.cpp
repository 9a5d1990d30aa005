/*
 * Moves the stored bytes down over a dropped front, or into larger storage.
 */
#include "textfile/byte_buffer.h"

#include <algorithm>

namespace druv {
namespace {

constexpr size_t kFirstCapacity = 4096;  // a recipe of some 100 lines fits at once

}  // namespace

void ByteBuffer::DropFront(size_t count) {
  if (count < size_) std::memmove(storage_.get(), storage_.get() + count, size_ - count);
  size_ -= count;
}

void ByteBuffer::Grow(size_t needed) {
  // At least doubling keeps repeated appends cheap: a full 4096 bytes that needs 4100 grows to
  // 8192.
  const size_t capacity = std::max({needed, capacity_ * 2, kFirstCapacity});
  auto fresh = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ != 0) std::memcpy(fresh.get(), storage_.get(), size_);
  storage_ = std::move(fresh);
  capacity_ = capacity;
}

}  // namespace druv
