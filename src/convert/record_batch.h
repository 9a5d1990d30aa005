#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/record.h"

namespace druv {

/// Records copied one after another into room of the batch's own, to be made again
/// elsewhere: a thread that reads them touches none of the memory they were built in.
/// Their bodies are not read yet. The room is kept from one batch to the next.
class RecordBatch {
 public:
  /// Makes room for `text_bytes` bytes of text, in records of the usual size.
  void Reserve(size_t text_bytes);
  /// Copies `record` in. Throws std::bad_alloc for a record of 4 GiB or more.
  void Add(const Record& record);
  /// Makes `*record` a copy of record `index`, source and all. `lines` is room for its
  /// lines on the way.
  void Get(size_t index, Record* record, std::vector<Record::Line>* lines) const;
  /// Empties the batch. Room that a record larger than a batch made grow is given back.
  void Clear();

  /// The sort file and start line of record `index`, as Get would give them.
  std::string_view sort_file(size_t index) const { return records_[index].sort_file; }
  int64_t start_line(size_t index) const { return records_[index].start_line; }

  size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  /// Bytes of text the records hold.
  size_t bytes() const { return text_.size(); }

 private:
  // Bytes of text the room is kept for; batches are handed over at a fraction of it.
  static constexpr size_t kTextKept = size_t{512} << 10;

  struct Entry {
    size_t text_end;      // in text_, where the record's text ends
    size_t lines_end;     // in lines_
    size_t keywords_end;  // in keywords_
    int64_t start_line;
    std::string_view sort_file;
    BodyReader read_body;
  };

  // A line as the batch keeps it: half the bytes, which the thread that fills the batch
  // writes and the one that reads it must fetch.
  struct Line {
    uint32_t offset;  // in the record's own text
    uint32_t size;
    Record::Role role;
  };

  std::string text_;                    // the records' text, one after another
  std::vector<Line> lines_;             // each record's lines
  std::vector<Record::Span> keywords_;  // each record's keywords, placed in its own text
  std::vector<Entry> records_;
};

}  // namespace druv
