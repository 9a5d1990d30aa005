#include "convert/json_record_writer.h"

#include <charconv>

#include "convert/json_text.h"
#include "textfile/line_text.h"

namespace druv {
namespace {

constexpr std::string_view kObjectHead = R"({"@context":"https://schema.org","@type":"Recipe")";
constexpr std::string_view kStepHead = R"({"@type":"HowToStep","text":)";

// A line drawn across the recipe ("+++++", "=====", "-----"): no step of the directions.
bool IsRule(std::string_view text) {
  constexpr std::string_view kRuleBytes = "-=+~_*";
  constexpr size_t kShortest = 3;
  return text.size() >= kShortest && text.find_first_not_of(kRuleBytes) == std::string_view::npos;
}

}  // namespace

void JsonRecordWriter::Open(const std::string& path) {
  out_.Open(path, LineWriter::Mode::kEmpty);
  out_.WriteRaw("[");
}

void JsonRecordWriter::Close() {
  if (!out_.is_open()) return;
  out_.WriteRaw(first_ ? "]\n" : "\n]\n");
  out_.Close();
}

void JsonRecordWriter::AppendString(std::string_view text) {
  object_ += '"';
  AppendJsonText(text, utf8_, &object_);
  object_ += '"';
}

void JsonRecordWriter::Write(Record& record) {
  record.ReadBody();
  utf8_ = IsUtf8(record.all_text());

  object_.assign(first_ ? "\n" : ",\n");
  object_ += kObjectHead;
  object_ += R"(,"name":)";
  AppendString(TrimBlanks(record.title()));  // the import file keeps a blank before a "+"

  // The keywords, each once trimmed; an empty one stands where two separators met.
  const Record::Line* list = record.keyword_list();
  object_ += R"(,"recipeCategory":[)";
  joined_.clear();
  if (list != nullptr) {
    for (const Record::Span keyword : record.keywords(*list)) {
      const std::string_view text = TrimBlanks(record.text(keyword));
      if (text.empty()) continue;
      if (!joined_.empty()) {
        object_ += ',';
        joined_ += ", ";
      }
      AppendString(text);
      joined_ += text;
    }
  }
  object_ += R"(],"keywords":)";
  AppendString(joined_);

  if (!record.yield().empty()) {
    object_ += R"(,"recipeYield":)";
    AppendString(record.yield());
  }
  object_ += R"(,"recipeIngredient":[)";
  bool first = true;
  for (const Record::Span ingredient : record.ingredients()) {
    if (!first) object_ += ',';
    AppendString(record.entry(ingredient));
    first = false;
  }
  object_ += ']';
  AppendInstructions(record);
  AppendOrigin(record);
  object_ += '}';
  out_.WriteRaw(object_);
  first_ = false;
}

namespace {

void AppendNumber(int64_t number, std::string* out) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
  out->append(digits, end);
}

}  // namespace

void JsonRecordWriter::AppendOrigin(const Record& record) {
  // The input file and its line where the recipe starts, as the sort phase noted them.
  const std::optional<InputPlace> place =
      origins_ != nullptr ? origins_->Find(record.sort_file(), record.start_line()) : std::nullopt;
  if (place && place->file < input_names_.size()) {
    const std::string& name = input_names_[place->file];
    object_ += R"(,"isBasedOn":")";
    AppendJsonText(name, IsUtf8(name), &object_);
    object_ += ", line ";
    AppendNumber(place->line, &object_);
    object_ += '"';
    return;
  }
  // Not known: the origin names the mail, and the line of the sort file where the recipe
  // starts.
  if (origin_sort_file_ != record.sort_file()) {
    origin_sort_file_ = record.sort_file();
    origin_.assign(R"(,"isBasedOn":")");
    AppendJsonText(input_files_, IsUtf8(input_files_), &origin_);
    origin_ += " (sort file ";
    AppendJsonText(origin_sort_file_, true, &origin_);
    origin_ += ", line ";
  }
  object_ += origin_;
  AppendNumber(record.start_line(), &object_);
  object_ += ")\"";
}

void JsonRecordWriter::AppendInstructions(const Record& record) {
  // One step for each paragraph of the directions: lines between empty lines, each
  // trimmed, joined by a blank.
  object_ += R"(,"recipeInstructions":[)";
  bool first_step = true;
  bool in_step = false;
  for (const Record::Line& line : record.lines().subspan(record.body_begin())) {
    if (line.role != Record::Role::kText) continue;
    const std::string_view text = TrimBlanks(record.text(line));
    if (text.empty()) {
      if (in_step) object_ += "\"}";
      in_step = false;
      continue;
    }
    if (IsRule(text)) continue;
    if (in_step) {
      object_ += ' ';
    } else {
      if (!first_step) object_ += ',';
      object_ += kStepHead;
      object_ += '"';
      first_step = false;
      in_step = true;
    }
    AppendJsonText(text, utf8_, &object_);
  }
  if (in_step) object_ += "\"}";
  object_ += ']';
}

}  // namespace druv
