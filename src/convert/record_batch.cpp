#include "convert/record_batch.h"

#include <limits>
#include <new>

namespace druv {

void RecordBatch::Reserve(size_t text_bytes) {
  constexpr size_t kUsualLineBytes = 24;  // a typical recipe line, with its line end
  text_.reserve(text_bytes);
  lines_.reserve(text_bytes / kUsualLineBytes);
}

void RecordBatch::Add(const Record& record) {
  const std::string_view text = record.all_text();
  if (text.size() > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
  const std::span<const Record::Line> lines = record.lines();
  const std::span<const Record::Span> keywords = record.all_keywords();
  text_.append(text);
  for (const Record::Line& line : lines) {
    lines_.push_back({static_cast<uint32_t>(line.text.offset),
                      static_cast<uint32_t>(line.text.size), line.role});
  }
  // From pointers, so copied as memmove copies: whole cache lines at a time.
  keywords_.insert(keywords_.end(), keywords.data(), keywords.data() + keywords.size());
  records_.push_back({text_.size(), lines_.size(), keywords_.size(), record.start_line(),
                      record.sort_file(), record.body_reader()});
}

void RecordBatch::Get(size_t index, Record* record, std::vector<Record::Line>* lines) const {
  const Entry& entry = records_[index];
  const Entry before = index > 0 ? records_[index - 1] : Entry{};
  lines->clear();
  for (size_t i = before.lines_end; i < entry.lines_end; ++i) {
    const Line& line = lines_[i];
    lines->push_back({line.role, {line.offset, line.size}});
  }
  record->SetSource(entry.sort_file, entry.read_body);
  record->Load(
      std::string_view(text_).substr(before.text_end, entry.text_end - before.text_end), *lines,
      std::span(keywords_).subspan(before.keywords_end, entry.keywords_end - before.keywords_end),
      entry.start_line);
}

void RecordBatch::Clear() {
  text_.clear();
  lines_.clear();
  keywords_.clear();
  records_.clear();
  if (text_.capacity() > kTextKept) {
    text_.shrink_to_fit();
    lines_.shrink_to_fit();
    keywords_.shrink_to_fit();
  }
}

}  // namespace druv
