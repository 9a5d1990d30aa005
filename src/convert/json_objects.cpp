#include "convert/json_objects.h"

#include <algorithm>
#include <array>
#include <charconv>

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
  return text.size() >= kShortest && std::all_of(text.begin(), text.end(), [](char c) {
           return kRuleBytes.is[static_cast<unsigned char>(c)];
         });
}

}  // namespace

void JsonObjects::AppendString(std::string_view text) {
  char* out = out_->bytes.Room(JsonTextRoom(text.size()) + 2);
  *out++ = '"';
  out = WriteJsonText(text, form_, out);
  *out++ = '"';
  out_->bytes.Commit(out);
}

void JsonObjects::Make(Record& record, std::optional<InputPlace> place, bool first,
                       PieceBlock* out) {
  out_ = out;
  Append(first ? "\n" : ",\n");
  AppendBody(record);
  AppendOrigin(record.sort_file(), record.start_line(), place);
  Append("}");
  out_->EndPiece();
}

void JsonObjects::MakeBody(Record& record, PieceBlock* out) {
  out_ = out;
  AppendBody(record);
  out_->EndPiece();
}

void JsonObjects::MakeTail(std::string_view sort_file, int64_t start_line,
                           std::optional<InputPlace> place, PieceBlock* out) {
  out_ = out;
  AppendOrigin(sort_file, start_line, place);
  Append("}");
  out_->EndPiece();
}

void JsonObjects::AppendBody(Record& record) {
  record.ReadBody();
  form_ = TextForm(record.all_text());

  Append(kObjectHead);
  Append(R"(,"name":)");
  AppendString(TrimBlanks(record.title()));  // the import file keeps a blank before a "+"

  // The keywords, each once trimmed; an empty one stands where two separators met.
  const Record::Line* list = record.keyword_list();
  Append(R"(,"recipeCategory":[)");
  joined_.clear();
  if (list != nullptr) {
    for (const Record::Span keyword : record.keywords(*list)) {
      const std::string_view text = TrimBlanks(record.text(keyword));
      if (text.empty()) continue;
      if (!joined_.empty()) {
        Append(",");
        joined_ += ", ";
      }
      AppendString(text);
      joined_ += text;
    }
  }
  Append(R"(],"keywords":)");
  AppendString(joined_);

  if (!record.yield().empty()) {
    Append(R"(,"recipeYield":)");
    AppendString(record.yield());
  }
  Append(R"(,"recipeIngredient":[)");
  bool first_entry = true;
  for (const Record::Span ingredient : record.ingredients()) {
    if (!first_entry) Append(",");
    AppendString(record.entry(ingredient));
    first_entry = false;
  }
  Append("]");
  AppendInstructions(record);
}

namespace {

std::string_view Digits(int64_t number, char (&digits)[24]) {
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
  return std::string_view(digits, static_cast<size_t>(end - digits));
}

}  // namespace

void JsonObjects::AppendOrigin(std::string_view sort_file, int64_t start_line,
                               std::optional<InputPlace> place) {
  char digits[24];
  // The input file and its line where the recipe starts, as the sort phase noted them.
  if (place && place->file < input_names_.size()) {
    if (place_file_ != place->file || place_.empty()) {
      place_file_ = place->file;
      const std::string& name = input_names_[place->file];
      place_.assign(R"(,"isBasedOn":")");
      AppendJsonText(name, IsUtf8(name), &place_);
      place_ += ", line ";
    }
    Append(place_);
    Append(Digits(place->line, digits));
    Append("\"");
    return;
  }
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
  Append(origin_);
  Append(Digits(start_line, digits));
  Append(")\"");
}

void JsonObjects::AppendInstructions(const Record& record) {
  // One step for each paragraph of the directions: lines between empty lines, each
  // trimmed, joined by a blank.
  Append(R"(,"recipeInstructions":[)");
  bool first_step = true;
  bool in_step = false;
  for (const Record::Line& line : record.lines().subspan(record.body_begin())) {
    if (line.role != Record::Role::kText) continue;
    const std::string_view text = TrimBlanks(record.text(line));
    if (text.empty()) {
      if (in_step) Append("\"}");
      in_step = false;
      continue;
    }
    if (IsRule(text)) continue;
    if (in_step) {
      Append(" ");
    } else {
      if (!first_step) Append(",");
      Append(kStepHead);
      Append("\"");
      first_step = false;
      in_step = true;
    }
    char* const out = out_->bytes.Room(JsonTextRoom(text.size()));
    out_->bytes.Commit(WriteJsonText(text, form_, out));
  }
  if (in_step) Append("\"}");
  Append("]");
}

}  // namespace druv
