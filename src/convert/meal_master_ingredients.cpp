#include "convert/meal_master_ingredients.h"

#include <algorithm>
#include <array>

#include "textfile/line_text.h"

namespace druv {
namespace {

// Where the fields of an ingredient stand, from the first column of its side.
constexpr size_t kAmountWidth = 7;  // columns 1-7
constexpr size_t kUnitOffset = 8;   // columns 9-10
constexpr size_t kUnitWidth = 2;
constexpr size_t kTextOffset = 11;     // column 12 on
constexpr size_t kSecondColumn = 42;   // the second side's amount field
constexpr size_t kFirstSideLast = 40;  // the first side's text ends here in two columns
constexpr char kContinuation = '-';
constexpr std::string_view kSectionRule = "-----";
constexpr std::string_view kYieldLabels[] = {"Servings:", "Yield:"};

// What each byte may be in an ingredient's fields: a table, as every byte of the amount
// and unit fields of every list line is looked up.
enum FieldBytes : uint8_t { kAmountByte = 1, kUnitByte = 2 };
struct FieldByteTable {
  std::array<uint8_t, 256> bits{};
  constexpr FieldByteTable() {
    for (int c = 0; c < 256; ++c) {
      const bool digit = c >= '0' && c <= '9';
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (c == ' ' || digit || c == '/' || c == '.' || c == '-') bits[c] |= kAmountByte;
      if (c == ' ' || letter) bits[c] |= kUnitByte;
    }
  }
};
constexpr FieldByteTable kFieldBytes;

// True when every byte of `field` is of `kind`.
bool AllOf(std::string_view field, FieldBytes kind) {
  for (char c : field) {
    if ((kFieldBytes.bits[static_cast<unsigned char>(c)] & kind) == 0) return false;
  }
  return true;
}

// One ingredient's fields, as written.
struct Fields {
  std::string_view amount;
  std::string_view unit;
  std::string_view text;
};

// The ingredient that starts at `side` (0-based) of `line`, its text ending at `text_end`;
// false when the columns hold no ingredient.
bool ReadFields(std::string_view line, size_t side, size_t text_end, Fields* fields) {
  if (line.size() <= side + kTextOffset) return false;
  const std::string_view amount = line.substr(side, kAmountWidth);
  const std::string_view unit = line.substr(side + kUnitOffset, kUnitWidth);
  if (line[side + kAmountWidth] != ' ' || line[side + kTextOffset - 1] != ' ') return false;
  if (!AllOf(amount, kAmountByte) || !AllOf(unit, kUnitByte)) return false;
  fields->amount = TrimBlanks(amount);
  fields->unit = TrimBlanks(unit);
  fields->text = TrimBlanks(line.substr(side + kTextOffset, text_end - side - kTextOffset));
  return !fields->text.empty() || !fields->amount.empty();
}

// Adds "1 c Flour" to the record: the fields that are there, parted by one blank.
void AddEntry(const Fields& fields, Record& record) {
  record.BeginIngredient();
  bool first = true;
  for (std::string_view part : {fields.amount, fields.unit, fields.text}) {
    if (part.empty()) continue;
    if (!first) record.AddToIngredient(" ");
    record.AddToIngredient(part);
    first = false;
  }
}

// The name of a section line ("-----FILLING-----" gives FILLING), or empty.
std::string_view SectionName(std::string_view line) {
  if (!line.starts_with(kSectionRule)) return {};  // as most lines are ingredients
  const std::string_view text = TrimTrailingBlanks(line);
  if (!text.ends_with(kSectionRule)) return {};
  auto is_rule = [](char c) { return c == '-' || c == ' '; };
  const auto first = std::find_if_not(text.begin(), text.end(), is_rule);
  if (first == text.end()) return {};
  const auto last = std::find_if_not(text.rbegin(), text.rend(), is_rule).base();
  return std::string_view(first, last);
}

// Reads both sides of a list line; false when the line is none. A first side left empty
// (a continuation of the second side alone) comes back with no fields.
bool ReadLine(std::string_view line, Fields* first, Fields* second, bool* two_sides) {
  *two_sides = line.size() > kSecondColumn - 1 + kTextOffset && line[kSecondColumn - 2] == ' ' &&
               ReadFields(line, kSecondColumn - 1, line.size(), second);
  if (*two_sides && TrimBlanks(line.substr(0, kSecondColumn - 1)).empty()) {
    *first = {};
    return true;
  }
  return ReadFields(line, 0, *two_sides ? kFirstSideLast : line.size(), first);
}

}  // namespace

bool MealMasterIngredients::IsListLine(std::string_view line) {
  Fields first, second;
  bool two_sides;
  return !SectionName(line).empty() || ReadLine(line, &first, &second, &two_sides);
}

bool MealMasterIngredients::Take(std::string_view line) {
  if (const std::string_view name = SectionName(line); !name.empty()) {
    EndSection();
    record_.BeginIngredient();
    record_.AddToIngredient(name);
    if (!name.ends_with(':')) record_.AddToIngredient(":");
    section_first_ = record_.ingredients().size();
    has_last_[0] = has_last_[1] = false;
    return true;
  }
  Fields first, second;  // apart, as an array of them is cleared by a slow block store
  bool two_sides;
  if (!ReadLine(line, &first, &second, &two_sides)) return false;
  for (int side = 0; side < (two_sides ? 2 : 1); ++side) {
    const Fields& fields = side == 0 ? first : second;
    if (fields.amount.empty() && fields.text.empty()) continue;  // an empty first side
    if (fields.amount.empty() && fields.unit.empty() && fields.text.starts_with(kContinuation) &&
        has_last_[side]) {
      const std::string_view rest = TrimBlanks(fields.text.substr(1));
      if (!rest.empty()) {
        record_.ExtendIngredient(last_[side], " ");
        record_.ExtendIngredient(last_[side], rest);
      }
    } else {
      last_[side] = record_.ingredients().size();
      has_last_[side] = true;
      AddEntry(fields, record_);
      sides_.push_back(static_cast<uint8_t>(side));
    }
  }
  return true;
}

void MealMasterIngredients::EndSection() {
  // The entries went in as the lines gave them; the second side's move behind the first's.
  const std::span<Record::Span> entries = record_.ingredient_order().subspan(section_first_);
  if (std::find(sides_.begin(), sides_.end(), 1) != sides_.end()) {
    std::vector<Record::Span> order;
    order.reserve(entries.size());
    for (uint8_t side : {0, 1}) {
      for (size_t i = 0; i < entries.size(); ++i) {
        if (sides_[i] == side) order.push_back(entries[i]);
      }
    }
    std::copy(order.begin(), order.end(), entries.begin());
  }
  sides_.clear();
}

namespace {

bool IsBlank(std::string_view line) {
  return TrimBlanks(line).empty();
}

// The servings or yield that `line` gives, or false. The sort phase may have put
// "Servings: " in front of a yield line.
bool ReadYield(std::string_view line, std::string_view* yield) {
  std::string_view text = TrimLeadingBlanks(line);
  bool found = false;
  for (std::string_view label : kYieldLabels) {
    if (text.starts_with(label)) {
      text = TrimLeadingBlanks(text.substr(label.size()));
      found = true;
    }
  }
  *yield = TrimBlanks(text);
  return found;
}

}  // namespace

void ReadMealMasterBody(Record& record) {
  const auto lines = record.lines();
  // The list follows the categories line, or the title line where there is none.
  size_t at = lines.size();
  for (size_t i = record.body_begin(); i < lines.size(); ++i) {
    if (lines[i].role == Record::Role::kKeywords) {
      at = i + 1;
      break;
    }
    if (lines[i].role == Record::Role::kTitle && at == lines.size()) at = i + 1;
  }
  auto is_text = [&](size_t i) { return lines[i].role == Record::Role::kText; };
  auto skip_blanks = [&](size_t i) {
    while (i < lines.size() && is_text(i) && IsBlank(record.text(lines[i]))) ++i;
    return i;
  };
  at = skip_blanks(at);
  std::string_view yield;
  if (at < lines.size() && is_text(at) && ReadYield(record.text(lines[at]), &yield)) {
    record.SetYield(yield);
    record.SetRole(at, Record::Role::kYield);
    at = skip_blanks(at + 1);
  }
  MealMasterIngredients list(record);
  while (at < lines.size() && is_text(at)) {
    if (IsBlank(record.text(lines[at]))) {
      // Empty lines inside the list belong to it when a list line follows them.
      const size_t next = skip_blanks(at);
      if (next >= lines.size() || !is_text(next) ||
          !MealMasterIngredients::IsListLine(record.text(lines[next]))) {
        break;
      }
      for (size_t i = at; i < next; ++i) record.SetRole(i, Record::Role::kIngredient);
      at = next;
    }
    if (!list.Take(record.text(lines[at]))) break;
    record.SetRole(at, Record::Role::kIngredient);
    ++at;
  }
  list.Finish();
}

}  // namespace druv
