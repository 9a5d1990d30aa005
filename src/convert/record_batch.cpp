/*
 * Packs records into one block that starts on a cache line, and rebuilds them from it. Add lays
 * out header, lines, keywords and text in staging_, then copies the padded whole to the block's
 * end and notes its start; Get walks the same layout, so the two must change together. Publish
 * belongs between the last Add and the handover to the reading thread. The sort file is held as
 * pointer and length only, so its characters must outlive the batch's use.
 */
#include "convert/record_batch.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace druv {
namespace {

constexpr size_t kCacheLine = 64;

size_t RoundUp(size_t size) {
  // 1 to 64 give 64, 65 gives 128, and 0 stays 0.
  return (size + kCacheLine - 1) / kCacheLine * kCacheLine;
}

// Copies `size` bytes, a whole number of cache lines, to `to`, on a cache line's start,
// with stores that go past the cache where the machine has them.
void CopyPastTheCache(char* to, const char* from, size_t size) {
#if defined(__SSE2__)
  // The streaming store needs `to` on a 16-byte boundary, while the load takes `from` anywhere. A
  // whole number of 64-byte lines leaves no tail over.
  for (size_t i = 0; i < size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), bytes);
  }
#else
  std::memcpy(to, from, size);
#endif
}

template <typename T>
char* Put(char* at, const T& value) {
  std::memcpy(at, &value, sizeof value);
  return at + sizeof value;
}

}  // namespace

void RecordBatch::Free::operator()(char* room) const {
  // The room comes from std::aligned_alloc, so delete[] would not match it.
  std::free(room);
}

RecordBatch::RecordBatch() = default;

void RecordBatch::Reserve(size_t bytes) {
  kept_ = RoundUp(bytes);
  // Grow adds size_ back, so this asks for kept_ bytes in all.
  if (kept_ > capacity_) Grow(kept_ - size_);
}

void RecordBatch::Grow(size_t count) {
  // At capacity 1024 with 960 bytes stored, 128 more give max(1088, 2048) = 2048.
  const size_t capacity = RoundUp(std::max(size_ + count, 2 * capacity_));
  char* fresh = static_cast<char*>(std::aligned_alloc(kCacheLine, capacity));
  if (fresh == nullptr) throw std::bad_alloc();
  if (size_ > 0) std::memcpy(fresh, room_.get(), size_);
  room_.reset(fresh);
  capacity_ = capacity;
}

void RecordBatch::Add(const Record& record) {
  const std::string_view text = record.all_text();
  const std::span<const Record::Line> lines = record.lines();
  const std::span<const Record::Span> keywords = record.all_keywords();
  // Offsets and sizes are stored in 32 bits; this test comes before the batch is changed.
  if (text.size() > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
  const Header header{text.size(),
                      static_cast<uint32_t>(lines.size()),
                      static_cast<uint32_t>(keywords.size()),
                      record.start_line(),
                      record.sort_file().data(),
                      record.sort_file().size(),
                      record.body_reader()};
  // Made up in the filler's own room first, then copied in by whole cache lines.
  const size_t size = RoundUp(sizeof header + lines.size() * sizeof(Line) +
                              keywords.size() * sizeof(Span) + text.size());
  staging_.resize(size);
  char* at = Put(staging_.data(), header);
  // Field by field: a whole Line built on the stack first would be read back before its
  // stores are done.
  for (const Record::Line& line : lines) {
    Put(at + offsetof(Line, offset), static_cast<uint32_t>(line.text.offset));
    Put(at + offsetof(Line, size), static_cast<uint32_t>(line.text.size));
    Put(at + offsetof(Line, role), line.role);
    at += sizeof(Line);
  }
  for (const Record::Span& keyword : keywords) {
    Put(at + offsetof(Span, offset), static_cast<uint32_t>(keyword.offset));
    Put(at + offsetof(Span, size), static_cast<uint32_t>(keyword.size));
    at += sizeof(Span);
  }
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  // size_ and size are both multiples of 64, so every record starts on a cache line, as the
  // streaming stores need.
  if (size_ + size > capacity_) Grow(size);
  CopyPastTheCache(room_.get() + size_, staging_.data(), size);
  starts_.push_back(size_);
  size_ += size;
}

void RecordBatch::Publish() {
#if defined(__SSE2__)
  _mm_sfence();  // the stores past the cache are ordered by nothing else
#endif
}

RecordBatch::Header RecordBatch::HeaderOf(size_t index) const {
  Header header;
  std::memcpy(&header, room_.get() + starts_[index], sizeof header);
  return header;
}

std::string_view RecordBatch::sort_file(size_t index) const {
  const Header header = HeaderOf(index);
  return {header.sort_file, header.sort_file_size};
}

int64_t RecordBatch::start_line(size_t index) const {
  return HeaderOf(index).start_line;
}

void RecordBatch::Get(size_t index, Record* record, Scratch* scratch) const {
  const Header header = HeaderOf(index);
  // After both loops `at` stands on the text's first byte. Offsets count from there, so they carry
  // over unchanged.
  const char* at = room_.get() + starts_[index] + sizeof header;
  scratch->lines.clear();
  for (uint32_t i = 0; i < header.line_count; ++i, at += sizeof(Line)) {
    Line line;
    std::memcpy(&line, at, sizeof line);
    scratch->lines.push_back({line.role, {line.offset, line.size}});
  }
  scratch->keywords.clear();
  for (uint32_t i = 0; i < header.keyword_count; ++i, at += sizeof(Span)) {
    Span keyword;
    std::memcpy(&keyword, at, sizeof keyword);
    scratch->keywords.push_back({keyword.offset, keyword.size});
  }
  record->SetSource({header.sort_file, header.sort_file_size}, header.read_body);
  record->Load(std::string_view(at, header.text_size), scratch->lines, scratch->keywords,
               header.start_line);
}

void RecordBatch::Clear() {
  size_ = 0;
  starts_.clear();
  // One doubling from kept_ is kept; anything larger is freed. capacity_ must be 0 before Reserve,
  // which would otherwise allocate nothing.
  if (capacity_ > 2 * kept_) {
    room_.reset();
    capacity_ = 0;
    Reserve(kept_);
  }
}

}  // namespace druv
