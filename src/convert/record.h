#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace druv {

class JsonRecordWriter;
class Record;

/// Reads what a kind's layout shows of a finished record's body: the yield and the
/// ingredient list. Only writers beside the import file need it.
using BodyReader = void (*)(Record& record);

/// One recipe as a converter read it from its sort file: every line it stored, in order,
/// each with the part it plays, and the title, keywords, yield and ingredients read from
/// them. Record writers take it whole; its room is kept from one recipe to the next.
/// The lines' text stands in one buffer in the lines' order, each line but a start (which
/// holds none) followed by CR LF, so lines stored one after another can be written out as
/// one stretch of bytes.
class Record {
 public:
  enum class Role : uint8_t {
    kText,        // a line of the recipe, as the sort file holds it
    kStart,       // where the recipe starts; holds no text
    kLayout,      // a line only the import file's layout has (the blank after its header)
    kTitle,       // the title, in the case the settings chose
    kKeywords,    // the keyword list, its keywords parted by ", "
    kYield,       // the line that gives the servings or the yield, as the sort file holds it
    kIngredient,  // a line of the ingredient list, as the sort file holds it
  };
  /// A stretch of the record's text.
  struct Span {
    size_t offset = 0;
    size_t size = 0;
  };
  struct Line {
    Role role = Role::kText;
    Span text;
  };

  /// Empties the record for the next recipe; its source stays.
  void Clear();

  /// The sort file the record is read from, and the reader of its kind's body (none:
  /// every body line is a direction).
  void SetSource(std::string_view sort_file, BodyReader read_body) {
    sort_file_ = sort_file;
    read_body_ = read_body;
  }
  /// The reader of the body its source set.
  BodyReader body_reader() const { return read_body_; }
  /// Reads the yield and the ingredients from the body, once it is whole.
  void ReadBody() {
    if (read_body_ != nullptr) read_body_(*this);
  }
  /// Notes `sort_file_line` as the record's first line when the record is empty.
  void NoteFirstLine(int64_t sort_file_line) {
    if (line_count_ == 0) start_line_ = sort_file_line;
  }

  void Add(Role role, std::string_view text) {
    PushLine({role, {text_.size(), text.size()}});
    text_.append(text).append(kLineEnd);
  }
  /// kText lines of the sizes `sizes`, which stand one after another in `bytes`, each
  /// followed by CR LF: a run of a recipe's lines taken in one piece.
  void AddTextLines(std::string_view bytes, std::span<const size_t> sizes);
  /// The recipe's start, at line `sort_file_line` of the sort file.
  void AddStart(int64_t sort_file_line);
  /// The title, `text` restyled by `style`.
  void AddTitle(CaseStyle style, std::string_view text);
  /// Opens a keyword list; AddKeyword fills it.
  void BeginKeywords();
  /// A keyword of the list opened last, as it stands.
  void AddKeyword(std::string_view keyword);
  /// A keyword of the list opened last, restyled by `style` by itself.
  void AddKeyword(CaseStyle style, std::string_view keyword);
  /// A keyword list made of `text`, parted at every position `i` where `parts(i)` holds:
  /// that byte gives way to ", ". The list then stands as the import file joins it.
  template <typename Parts>
  void AddKeywordsParted(std::string_view text, Parts parts);
  /// Restyles the list opened last as one text. Every style the lists use gives each
  /// keyword the same as restyling it by itself.
  void StyleKeywords(CaseStyle style);

  /// The servings or yield, as the recipe writes it.
  void SetYield(std::string_view yield) { yield_ = AppendEntry(yield); }
  /// One entry of the ingredient list.
  void AddIngredient(std::string_view text) { ingredients_.push_back(AppendEntry(text)); }
  /// Adds `more` to the end of entry `index`.
  void ExtendIngredient(size_t index, std::string_view more);
  /// The entries, to put in another order.
  std::span<Span> ingredient_order() { return ingredients_; }
  /// Starts an entry of the ingredient list; AddToIngredient fills it.
  void BeginIngredient() { ingredients_.push_back({entries_.size(), 0}); }
  /// Adds `text` to the entry begun last; nothing may be added to the record in between.
  void AddToIngredient(std::string_view text) {
    entries_.append(text);
    ingredients_.back().size += text.size();
  }
  /// Gives line `index` another role: a kText line that belongs to the ingredients or
  /// gives the yield.
  void SetRole(size_t index, Role role) { lines_[index].role = role; }

  std::span<const Line> lines() const { return {lines_.data(), line_count_}; }
  std::string_view text(Span span) const {
    return std::string_view(text_).substr(span.offset, span.size);
  }
  std::string_view text(const Line& line) const { return text(line.text); }
  /// The text of lines `first` to `last`, each followed by CR LF: what the buffer holds
  /// from the one to the other.
  std::string_view LinesWithEnds(const Line& first, const Line& last) const;
  /// The keywords of a kKeywords line, one by one.
  std::span<const Span> keywords(const Line& line) const;

  /// The keywords of every list, one list after another, to copy the record by.
  std::span<const Span> all_keywords() const { return keywords_; }
  /// Makes the record a copy of one whose all_text(), lines(), all_keywords() and
  /// start_line() gave these, its body not read yet; its source stays.
  void Load(std::string_view text, std::span<const Line> lines, std::span<const Span> keywords,
            int64_t start_line);

  /// The first title, or empty when there is none.
  std::string_view title() const;
  /// The first keyword list, or none.
  const Line* keyword_list() const;
  /// The servings or yield; empty when the recipe gives none.
  std::string_view yield() const { return entry(yield_); }
  std::span<const Span> ingredients() const { return ingredients_; }
  /// The text of an ingredient entry.
  std::string_view entry(Span span) const {
    return std::string_view(entries_).substr(span.offset, span.size);
  }
  /// Index of the first line after the recipe's start (0 when it has none): lines before
  /// it stood between two recipes of the sort file.
  size_t body_begin() const { return body_begin_; }
  /// Sort-file line of the recipe's start, or of its first line when it has none.
  int64_t start_line() const { return start_line_; }
  std::string_view sort_file() const { return sort_file_; }
  /// The text of every line, in order, each followed by CR LF.
  std::string_view all_text() const { return text_; }
  /// The text the yield and every ingredient entry stand in, among bytes of no entry.
  std::string_view all_entries() const { return entries_; }

 private:
  static constexpr std::string_view kLineEnd = "\r\n";
  static constexpr std::string_view kKeywordSeparator = ", ";

  // The lines are kept in room that only grows, so storing one is a store and a test.
  void PushLine(Line line) {
    if (line_count_ == lines_.size()) lines_.resize(2 * lines_.size() + 64);
    lines_[line_count_++] = line;
  }
  Line& last_line() { return lines_[line_count_ - 1]; }

  Span Append(std::string_view text) {
    const Span span{text_.size(), text.size()};
    text_.append(text);
    return span;
  }
  // The yield and the entries stand in a text of their own: they are made from views of
  // the lines, which a text that grew under them would move.
  Span AppendEntry(std::string_view text) {
    const Span span{entries_.size(), text.size()};
    entries_.append(text);
    return span;
  }
  /// Opens room for one more keyword at the end of the list opened last.
  Span AddKeywordRoom(size_t size);

  std::string text_;         // lines, keywords and entries, one after another
  std::vector<Line> lines_;  // room for lines; the first line_count_ are stored
  size_t line_count_ = 0;
  std::vector<Span> keywords_;     // of every keyword list, one list after another
  size_t list_keywords_ = 0;       // the first keyword of the list opened last
  std::string entries_;            // the yield and the ingredient entries
  std::vector<Span> ingredients_;  // in entries_
  Span yield_;                     // in entries_
  size_t body_begin_ = 0;
  bool started_ = false;
  int64_t start_line_ = 0;
  std::string_view sort_file_;
  BodyReader read_body_ = nullptr;
};

template <typename Parts>
void Record::AddKeywordsParted(std::string_view text, Parts parts) {
  BeginKeywords();
  text_.resize(text_.size() - kLineEnd.size());
  const size_t list_at = text_.size();
  // Written through a pointer into room made first: appending byte by byte checks the
  // room for every byte, and most keyword lists are read from every recipe.
  text_.resize(list_at + 2 * text.size());
  char* const begin = text_.data() + list_at;
  char* at = begin;
  size_t keyword_at = list_at;
  for (size_t i = 0; i < text.size(); ++i) {
    if (parts(i)) {
      const size_t end = list_at + static_cast<size_t>(at - begin);
      keywords_.push_back({keyword_at, end - keyword_at});
      *at++ = kKeywordSeparator[0];
      *at++ = kKeywordSeparator[1];
      keyword_at = end + kKeywordSeparator.size();
    } else {
      *at++ = text[i];
    }
  }
  const size_t end = list_at + static_cast<size_t>(at - begin);
  keywords_.push_back({keyword_at, end - keyword_at});
  text_.resize(end);
  text_.append(kLineEnd);
  last_line().text.size = end - list_at;
}

/// Takes the records of a conversion, one at a time, and writes them its own way.
class RecordWriter {
 public:
  virtual ~RecordWriter() = default;
  /// Takes a finished record. The writer may read its body (ReadBody) or take what it
  /// holds, source and all; the caller empties it and sets its source again afterwards.
  /// Throws FileFailure.
  virtual void Write(Record& record) = 0;
  /// The writer of RECIPES.JSON, which also takes objects made on worker threads; null
  /// for any other.
  virtual JsonRecordWriter* json_writer() { return nullptr; }
};

}  // namespace druv
