#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace druv {

/// Bytes gathered to go to a file at once. The storage keeps its capacity from one use to
/// the next, so once warmed up adding bytes costs one copy and no allocation.
class ByteBuffer {
 public:
  void Append(std::string_view bytes) {
    if (!bytes.empty()) std::memcpy(Extend(bytes.size()), bytes.data(), bytes.size());
  }
  /// `line` followed by CR LF.
  void AppendLine(std::string_view line) {
    char* out = Extend(line.size() + 2);
    if (!line.empty()) std::memcpy(out, line.data(), line.size());
    out[line.size()] = '\r';
    out[line.size() + 1] = '\n';
  }
  /// Room for `count` more bytes at the end, to write through the pointer; Commit then
  /// keeps what was written.
  char* Room(size_t count) {
    Reserve(size_ + count);
    return storage_.get() + size_;
  }
  /// Keeps the bytes written into Room up to `end`.
  void Commit(const char* end) { size_ = static_cast<size_t>(end - storage_.get()); }
  /// Keeps the first `size` bytes. Needs `size` <= size().
  void Truncate(size_t size) { size_ = size; }
  /// Drops the first `count` bytes; the rest moves to the front. Needs `count` <= size().
  void DropFront(size_t count);
  void Clear() { size_ = 0; }
  /// Makes room for `capacity` bytes in all.
  void Reserve(size_t capacity) {
    if (capacity > capacity_) Grow(capacity);
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  /// Valid until the buffer next changes.
  std::string_view bytes() const { return {storage_.get(), size_}; }

 private:
  /// Adds `count` bytes to the end and returns where they go.
  char* Extend(size_t count) {
    if (count > capacity_ - size_) Grow(size_ + count);
    char* out = storage_.get() + size_;
    size_ += count;
    return out;
  }
  /// Makes room for at least `needed` bytes in all, keeping those stored.
  void Grow(size_t needed);

  std::unique_ptr<char[]> storage_;
  size_t size_ = 0;      // bytes stored
  size_t capacity_ = 0;  // bytes the storage holds
};

}  // namespace druv
