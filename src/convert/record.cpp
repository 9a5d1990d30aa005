/*
 * Holds one record as a text buffer plus tables of offset-and-size spans into it, which stay valid
 * when the buffer grows and moves. Lines are added at the end. A keyword list can grow or be
 * styled only while it is the last line, so BeginKeywords, its AddKeyword calls and StyleKeywords
 * must run with no other line added between them. Ingredient entries have their own buffer,
 * entries_, where extending an entry may move its text but keeps its index.
 */
#include "convert/record.h"

#include <algorithm>

namespace druv {

// lines_ keeps its size for reuse: slots from line_count_ on hold stale lines.
void Record::Clear() {
  text_.clear();
  line_count_ = 0;
  keywords_.clear();
  list_keywords_ = 0;
  entries_.clear();
  ingredients_.clear();
  yield_ = {};
  body_begin_ = 0;
  started_ = false;
  start_line_ = 0;
}

void Record::Load(std::string_view text, std::span<const Line> lines,
                  std::span<const Span> keywords, int64_t start_line) {
  Clear();
  text_.assign(text);
  if (lines.size() > lines_.size()) lines_.resize(lines.size());
  std::copy(lines.begin(), lines.end(), lines_.begin());
  line_count_ = lines.size();
  keywords_.assign(keywords.begin(), keywords.end());
  const auto start = std::find_if(lines.begin(), lines.end(),
                                  [](const Line& line) { return line.role == Role::kStart; });
  started_ = start != lines.end();
  body_begin_ = started_ ? static_cast<size_t>(start - lines.begin()) + 1 : 0;
  start_line_ = start_line;
}

void Record::AddTextLines(std::string_view bytes, std::span<const size_t> sizes) {
  if (line_count_ + sizes.size() > lines_.size()) {
    lines_.resize(2 * (line_count_ + sizes.size()) + 64);
  }
  Line* line = lines_.data() + line_count_;
  // Taken before the append below, as the new bytes land here. With 100 bytes in the buffer, sizes
  // 5 and 3 give offsets 100 and 105 plus one line end, so `bytes` must have a line end after
  // every line, which `sizes` leaves out.
  size_t offset = text_.size();
  for (const size_t size : sizes) {
    *line++ = {Role::kText, {offset, size}};
    offset += size + kLineEnd.size();
  }
  line_count_ += sizes.size();
  text_.append(bytes);
}

void Record::AddStart(int64_t sort_file_line) {
  PushLine({Role::kStart, {text_.size(), 0}});
  if (started_) return;  // a record that holds two starts began at the first
  started_ = true;
  body_begin_ = line_count_;
  start_line_ = sort_file_line;
}

void Record::AddTitle(CaseStyle style, std::string_view text) {
  Add(Role::kTitle, text);
  ApplyCaseStyleInPlace(style,
                        std::span<char>(text_).subspan(last_line().text.offset, text.size()));
}

void Record::BeginKeywords() {
  PushLine({Role::kKeywords, {text_.size(), 0}});
  text_.append(kLineEnd);
  list_keywords_ = keywords_.size();
}

// Returns a span and no pointer, as text_ may move. For a list at offset 50, a first keyword of 4
// bytes gets {50, 4} and no separator; a second of 6 starts at 54 plus the separator's length.
Record::Span Record::AddKeywordRoom(size_t size) {
  // The list's text ends the buffer, followed by its line end, which moves behind it.
  Span& list = last_line().text;
  text_.resize(text_.size() - kLineEnd.size());
  if (keywords_.size() > list_keywords_) text_.append(kKeywordSeparator);
  const Span keyword{text_.size(), size};
  text_.resize(text_.size() + size);
  text_.append(kLineEnd);
  list.size = keyword.offset + size - list.offset;
  keywords_.push_back(keyword);
  return keyword;
}

void Record::AddKeyword(std::string_view keyword) {
  const Span room = AddKeywordRoom(keyword.size());
  std::copy(keyword.begin(), keyword.end(), text_.begin() + static_cast<ptrdiff_t>(room.offset));
}

void Record::AddKeyword(CaseStyle style, std::string_view keyword) {
  const Span room = AddKeywordRoom(keyword.size());
  std::copy(keyword.begin(), keyword.end(), text_.begin() + static_cast<ptrdiff_t>(room.offset));
  ApplyCaseStyleInPlace(style, std::span<char>(text_).subspan(room.offset, room.size));
}

// Styles the list as one text, separators included, where AddKeyword with a style sees one keyword
// at a time.
void Record::StyleKeywords(CaseStyle style) {
  const Span list = last_line().text;
  ApplyCaseStyleInPlace(style, std::span<char>(text_).subspan(list.offset, list.size));
}

void Record::ExtendIngredient(size_t index, std::string_view more) {
  Span& entry = ingredients_[index];
  if (entry.offset + entry.size != entries_.size()) {
    // Not the last text added: the entry is copied to the end first.
    const std::string copy(this->entry(entry));
    // The old bytes stay behind unused. An 8-byte entry at 0 in a 20-byte buffer moves to 20; a
    // second call in a row finds it last and only appends.
    entry.offset = entries_.size();
    entries_.append(copy);
  }
  entries_.append(more);
  entry.size += more.size();
}

std::string_view Record::LinesWithEnds(const Line& first, const Line& last) const {
  const size_t end = last.text.offset + last.text.size + kLineEnd.size();
  return std::string_view(text_).substr(first.text.offset, end - first.text.offset);
}

std::span<const Record::Span> Record::keywords(const Line& line) const {
  // A list's keywords are those that stand inside its text; lists never overlap, as each
  // ends in a line end.
  const size_t begin = line.text.offset;
  const size_t end = begin + line.text.size;
  auto first = std::lower_bound(keywords_.begin(), keywords_.end(), begin,
                                [](const Span& k, size_t at) { return k.offset < at; });
  // Including `end` itself keeps an empty keyword that closes the list, or is all of it. Both
  // searches need keywords_ in offset order, which AddKeywordRoom keeps by appending.
  auto last = std::upper_bound(first, keywords_.end(), end,
                               [](size_t at, const Span& k) { return at < k.offset; });
  return {first, last};
}

std::string_view Record::title() const {
  for (const Line& line : lines()) {
    if (line.role == Role::kTitle) return text(line);
  }
  return {};
}

const Record::Line* Record::keyword_list() const {
  for (const Line& line : lines()) {
    if (line.role == Role::kKeywords) return &line;
  }
  return nullptr;
}

}  // namespace druv
