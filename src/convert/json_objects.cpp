#include "convert/json_objects.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <span>

#include "textfile/line_text.h"

namespace druv {
namespace {

constexpr std::string_view kObjectHead = R"({"@context":"https://schema.org","@type":"Recipe")";
constexpr std::string_view kStepHead = R"({"@type":"HowToStep","text":)";

// A line drawn across the recipe ("+++++", "=====", "-----"): no step of the directions.
struct RuleBytes {
  std::array<bool, 256> is{};
  constexpr RuleBytes() {
    for (const char c : std::string_view("-=+~_*")) is[static_cast<unsigned char>(c)] = true;
  }
};
constexpr RuleBytes kRuleBytes;

bool IsRule(std::string_view text) {
  constexpr size_t kShortest = 3;
  const auto is_rule = [](char c) { return kRuleBytes.is[static_cast<unsigned char>(c)]; };
  // The first byte tells most lines apart before the search is set up.
  return text.size() >= kShortest && is_rule(text[0]) &&
         std::all_of(text.begin(), text.end(), is_rule);
}

}  // namespace

char* JsonObjects::MoreRoom(char* out, size_t count) {
  // Room for a few objects at a time: most are under a kilobyte.
  constexpr size_t kLeast = 4096;
  if (out != nullptr) out_->bytes.Commit(out);
  const size_t size = std::max(count, kLeast);
  char* const room = out_->bytes.Room(size);
  room_end_ = room + size;
  return room;
}

char* JsonObjects::Copy(char* out, std::string_view json) {
  std::memcpy(out, json.data(), json.size());
  return out + json.size();
}

char* JsonObjects::Put(char* out, std::string_view json) {
  return Copy(Room(out, json.size()), json);
}

char* JsonObjects::PutString(char* out, std::string_view text) {
  out = Room(out, JsonTextRoom(text.size()) + 2);
  *out++ = '"';
  out = WriteJsonText(text, form_, out);
  *out++ = '"';
  return out;
}

void JsonObjects::Make(Record& record, std::optional<InputPlace> place, bool first,
                       PieceBlock* out) {
  out_ = out;
  char* at = Begin();
  at = Put(at, first ? "\n" : ",\n");
  End(PutBody(at, record));
  AppendTail(record.sort_file(), record.start_line(), place);
  out_->EndPiece();
}

void JsonObjects::MakeBody(Record& record, PieceBlock* out) {
  out_ = out;
  End(PutBody(Begin(), record));
  out_->EndPiece();
}

void JsonObjects::MakeTail(std::string_view sort_file, int64_t start_line,
                           std::optional<InputPlace> place, PieceBlock* out) {
  out_ = out;
  AppendTail(sort_file, start_line, place);
  out_->EndPiece();
}

char* JsonObjects::PutBody(char* out, Record& record) {
  record.ReadBody();
  form_ = TextForm(record.all_text());

  out = Put(out, kObjectHead);
  out = Put(out, R"(,"name":)");
  out = PutString(out, TrimBlanks(record.title()));  // the import file keeps a blank before a "+"

  // The keywords, each once trimmed; an empty one stands where two separators met. They go
  // in twice: as a list, and joined by ", " as one string. The joined string is made of the
  // keywords as the list has them written, as escaping the joined text gives the same: the
  // record's text holds the list joined, so no UTF-8 sequence stands across a separator.
  const Record::Line* list = record.keyword_list();
  const std::span<const Record::Span> keywords =
      list != nullptr ? record.keywords(*list) : std::span<const Record::Span>();
  out = Put(out, R"(,"recipeCategory":[)");
  // Room for both at once, the keywords standing in the list's text: for each, its quotes
  // and the comma after it in the list, and ", " in the joined string.
  constexpr size_t kAroundKeywords = 32;  // R"(],"keywords":")" and the closing quote
  const size_t list_size = list != nullptr ? list->text.size : 0;
  out = Room(out, 2 * JsonTextRoom(list_size) + 5 * keywords.size() + kAroundKeywords);
  written_keywords_.clear();
  for (const Record::Span keyword : keywords) {
    const std::string_view text = TrimBlanks(record.text(keyword));
    if (text.empty()) continue;
    if (!written_keywords_.empty()) *out++ = ',';
    *out++ = '"';
    char* const written = out;
    out = WriteJsonText(text, form_, out);
    written_keywords_.emplace_back(written, static_cast<size_t>(out - written));
    *out++ = '"';
  }
  out = Copy(out, R"(],"keywords":")");
  for (size_t i = 0; i < written_keywords_.size(); ++i) {
    if (i != 0) out = Copy(out, ", ");
    out = Copy(out, written_keywords_[i]);
  }
  out = Copy(out, "\"");

  if (!record.yield().empty()) {
    out = Put(out, R"(,"recipeYield":)");
    out = PutString(out, record.yield());
  }
  out = Put(out, R"(,"recipeIngredient":[)");
  // Most ingredient lists need no escape at all: told so by one look at all the entries,
  // they are copied as they stand.
  const bool plain = IsPlainJsonText(record.all_entries());
  bool first_entry = true;
  for (const Record::Span ingredient : record.ingredients()) {
    const std::string_view text = record.entry(ingredient);
    if (plain) {
      out = Room(out, text.size() + 3);
      if (!first_entry) *out++ = ',';
      *out++ = '"';
      out = Copy(out, text);
      *out++ = '"';
    } else {
      if (!first_entry) out = Put(out, ",");
      out = PutString(out, text);
    }
    first_entry = false;
  }
  out = Put(out, "]");
  return PutInstructions(out, record);
}

void JsonObjects::AppendTail(std::string_view sort_file, int64_t start_line,
                             std::optional<InputPlace> place) {
  const std::string* start;  // "isBasedOn" up to the line number
  int64_t line;
  std::string_view end;
  // The input file and its line where the recipe starts, as the sort phase noted them.
  if (place && place->file < input_names_.size()) {
    if (place_file_ != place->file || place_.empty()) {
      place_file_ = place->file;
      const std::string& name = input_names_[place->file];
      place_.assign(R"(,"isBasedOn":")");
      AppendJsonText(name, IsUtf8(name), &place_);
      place_ += ", line ";
    }
    start = &place_;
    line = place->line;
    end = "\"}";
  } else {
    // Not known: the origin names the mail, and the line of the sort file where the recipe
    // starts.
    if (origin_sort_file_ != sort_file) {
      origin_sort_file_ = sort_file;
      origin_.assign(R"(,"isBasedOn":")");
      AppendJsonText(input_files_, IsUtf8(input_files_), &origin_);
      origin_ += " (sort file ";
      AppendJsonText(origin_sort_file_, true, &origin_);
      origin_ += ", line ";
    }
    start = &origin_;
    line = start_line;
    end = ")\"}";
  }
  constexpr size_t kMostDigits = 20;  // of an int64_t, with its sign
  char* out = Room(Begin(), start->size() + kMostDigits + end.size());
  out = Copy(out, *start);
  out = std::to_chars(out, out + kMostDigits, line).ptr;
  End(Copy(out, end));
}

char* JsonObjects::PutInstructions(char* out, const Record& record) {
  // One step for each paragraph of the directions: lines between empty lines, each
  // trimmed, joined by a blank.
  out = Put(out, R"(,"recipeInstructions":[)");
  bool first_step = true;
  bool in_step = false;
  for (const Record::Line& line : record.lines().subspan(record.body_begin())) {
    if (line.role != Record::Role::kText) continue;
    const std::string_view text = TrimBlanks(record.text(line));
    if (text.empty()) {
      if (in_step) out = Put(out, "\"}");
      in_step = false;
      continue;
    }
    if (IsRule(text)) continue;
    out = Room(out, JsonTextRoom(text.size()) + kStepHead.size() + 2);
    if (in_step) {
      *out++ = ' ';
    } else {
      if (!first_step) *out++ = ',';
      out = Copy(out, kStepHead);
      *out++ = '"';
      first_step = false;
      in_step = true;
    }
    out = WriteJsonText(text, form_, out);
  }
  if (in_step) out = Put(out, "\"}");
  return Put(out, "]");
}

}  // namespace druv
