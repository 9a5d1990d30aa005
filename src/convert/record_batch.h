#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/record.h"

namespace druv {

/// Records copied one after another into room of the batch's own, to be made again on
/// another thread. Their bodies are not read yet. The batch is filled by one thread and
/// read by another: each record goes in with stores that bypass the cache (where the
/// machine has them), so the filling thread never waits for the reading one to give back
/// the cache lines it read the batch before; Publish then makes them seen. The room is
/// kept from one batch to the next.
class RecordBatch {
 public:
  RecordBatch();
  /// Makes room for records of `bytes` bytes in all.
  void Reserve(size_t bytes);
  /// Copies `record` in. Throws std::bad_alloc for a record of 4 GiB or more.
  void Add(const Record& record);
  /// Makes what Add stored seen by the thread the batch is handed to next; call before
  /// handing it over.
  static void Publish();
  /// Room for a record's lines and keywords on their way out, kept from one to the next.
  struct Scratch {
    std::vector<Record::Line> lines;
    std::vector<Record::Span> keywords;
  };
  /// Makes `*record` a copy of record `index`, source and all.
  void Get(size_t index, Record* record, Scratch* scratch) const;
  /// The sort file and start line of record `index`, as Get would give them.
  std::string_view sort_file(size_t index) const;
  int64_t start_line(size_t index) const;
  /// Empties the batch. Room that a record larger than a batch made grow is given back.
  void Clear();

  size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  /// Bytes the records take in the batch.
  size_t bytes() const { return size_; }

 private:
  // How a record stands in the batch, from a cache line's start: this header, its lines,
  // its keywords, its text.
  struct Header {
    uint64_t text_size;
    uint32_t line_count;
    uint32_t keyword_count;
    int64_t start_line;
    const char* sort_file;
    size_t sort_file_size;
    BodyReader read_body;
  };
  // A line or keyword as the batch keeps it, placed in the record's own text.
  struct Line {
    uint32_t offset;
    uint32_t size;
    Record::Role role;
  };
  struct Span {
    uint32_t offset;
    uint32_t size;
  };
  struct Free {
    void operator()(char* room) const;
  };

  Header HeaderOf(size_t index) const;
  /// Makes room for `count` more bytes, keeping those stored.
  void Grow(size_t count);

  std::unique_ptr<char[], Free> room_;  // on a cache line's start
  size_t capacity_ = 0;
  size_t size_ = 0;
  size_t kept_ = 0;             // the room Reserve asked for
  std::vector<size_t> starts_;  // where each record starts in room_
  std::string staging_;         // a record made up before it goes in: the filler's own
};

}  // namespace druv
