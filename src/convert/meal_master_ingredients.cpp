#include "convert/meal_master_ingredients.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The columns of a side up to its ingredient's text, one bit each from its first column:
// the amount field, the blank after it, the unit field, the blank after that.
constexpr unsigned kAmountColumns = (1u << kAmountWidth) - 1;
constexpr unsigned kUnitColumns = ((1u << kUnitWidth) - 1) << kUnitOffset;
constexpr unsigned kBlankColumns = (1u << kAmountWidth) | (1u << (kTextOffset - 1));
constexpr unsigned kFieldColumns = kAmountColumns | kUnitColumns | kBlankColumns;
static_assert(kFieldColumns == (1u << kTextOffset) - 1);

// What the columns up to an ingredient's text hold: a bit for each that is a blank, that
// may be in an amount (a digit, '/', '.' or '-'), that may be in a unit (a letter).
struct ColumnKinds {
  unsigned blank = 0;
  unsigned amount = 0;
  unsigned letter = 0;
};

#if defined(__SSE2__)
// All the columns are looked at at once, as every list line has them looked at. Reads the
// twelve bytes from `first` on (the first byte of the text too), which must be there.
[[gnu::always_inline]] inline ColumnKinds KindsOf(const char* first) {
  int32_t last;
  std::memcpy(&last, first + 8, sizeof last);
  const __m128i x = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first)),
                                       _mm_cvtsi32_si128(last));
  auto in_range = [](__m128i bytes, char low, char count) {  // low to low + count, unsigned
    const __m128i shifted = _mm_sub_epi8(bytes, _mm_set1_epi8(low));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(count)), shifted));
  };
  ColumnKinds kinds;
  kinds.blank = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(' '))));
  kinds.amount = static_cast<unsigned>(in_range(x, '-', '9' - '-'));  // "-./0123456789"
  kinds.letter =
      static_cast<unsigned>(in_range(_mm_or_si128(x, _mm_set1_epi8(0x20)), 'a', 'z' - 'a'));
  return kinds;
}
#else
ColumnKinds KindsOf(const char* first) {
  ColumnKinds kinds;
  for (size_t i = 0; i < kTextOffset; ++i) {
    const char c = first[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    kinds.blank |= (c == ' ' ? 1u : 0u) << i;
    kinds.amount |= (c >= '-' && c <= '9' ? 1u : 0u) << i;
    kinds.letter |= (letter ? 1u : 0u) << i;
  }
  return kinds;
}
#endif

// The field of `count` columns from `offset` on that `filled` (a bit for each column that is
// no blank) shows, without its leading and trailing blanks.
std::string_view Field(const char* first, unsigned filled, size_t offset, size_t count) {
  const unsigned bits = filled & (((1u << count) - 1) << offset);
  if (bits == 0) return {};
  const auto begin = static_cast<size_t>(__builtin_ctz(bits));
  const auto end = static_cast<size_t>(32 - __builtin_clz(bits));
  return {first + begin, end - begin};
}

// One ingredient's fields, as written.
struct Fields {
  std::string_view amount;
  std::string_view unit;
  std::string_view text;
};

// The ingredient that starts at `side` (0-based) of `line`, its text ending at `text_end`;
// false when the columns hold no ingredient.
[[gnu::always_inline]] inline bool ReadFields(std::string_view line, size_t side, size_t text_end,
                                              Fields* fields) {
  if (line.size() <= side + kTextOffset) return false;
  const char* const first = line.data() + side;
  const ColumnKinds kinds = KindsOf(first);
  const unsigned fit =
      (kinds.amount & kAmountColumns) | (kinds.letter & kUnitColumns) | kinds.blank;
  if ((fit & kFieldColumns) != kFieldColumns || (kinds.blank & kBlankColumns) != kBlankColumns) {
    return false;
  }
  fields->amount = Field(first, ~kinds.blank, 0, kAmountWidth);
  fields->unit = Field(first, ~kinds.blank, kUnitOffset, kUnitWidth);
  fields->text = TrimBlanks(line.substr(side + kTextOffset, text_end - side - kTextOffset));
  return !fields->text.empty() || !fields->amount.empty();
}

// Adds "1 c Flour" to the record: the fields that are there, parted by one blank. Fields
// that one blank parts in the line already go in as one stretch of it.
void AddEntry(const Fields& fields, Record& record) {
  record.BeginIngredient();
  std::string_view run = fields.amount;  // the fields not added yet, as the line holds them
  auto add = [&](std::string_view part) {
    if (part.empty()) return;
    if (run.empty()) {
      run = part;
    } else if (part.data() == run.data() + run.size() + 1) {
      run = std::string_view(run.data(), run.size() + 1 + part.size());
    } else {
      // A field is followed by a blank in the line.
      record.AddToIngredient(std::string_view(run.data(), run.size() + 1));
      run = part;
    }
  };
  add(fields.unit);
  add(fields.text);
  record.AddToIngredient(run);
}

// SectionName of a line that begins with a rule.
[[gnu::noinline]] std::string_view NameBetweenRules(std::string_view line) {
  const std::string_view text = TrimTrailingBlanks(line);
  if (!text.ends_with(kSectionRule)) return {};
  auto is_rule = [](char c) { return c == '-' || c == ' '; };
  const auto first = std::find_if_not(text.begin(), text.end(), is_rule);
  if (first == text.end()) return {};
  const auto last = std::find_if_not(text.rbegin(), text.rend(), is_rule).base();
  return std::string_view(first, last);
}

// The name of a section line ("-----FILLING-----" gives FILLING), or empty. Most lines are
// ingredients, told apart here by their first byte.
[[gnu::always_inline]] inline std::string_view SectionName(std::string_view line) {
  if (line.empty() || line[0] != kSectionRule[0] || !line.starts_with(kSectionRule)) return {};
  return NameBetweenRules(line);
}

// Reads both sides of a list line; false when the line is none. A first side left empty
// (a continuation of the second side alone) comes back with no fields. This and ReadFields
// are made part of their callers, as every list line is read through them: calls cost
// about 2 % of making the objects.
[[gnu::always_inline]] inline bool ReadLine(std::string_view line, Fields* first, Fields* second,
                                            bool* two_sides) {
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
      if (side == 1 && sides_.empty()) sided_first_ = last_[side];
      if (!sides_.empty() || side == 1) sides_.push_back(static_cast<uint8_t>(side));
    }
  }
  return true;
}

void MealMasterIngredients::EndSection() {
  // The entries went in as the lines gave them; the second side's move behind the first's.
  // Those before the section's first second-side entry are all of the first side.
  if (!sides_.empty()) {
    const std::span<Record::Span> entries = record_.ingredient_order().subspan(sided_first_);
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
  return line.find_first_not_of(' ') == std::string_view::npos;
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
    if (list.Take(record.text(lines[at]))) {
      record.SetRole(at, Record::Role::kIngredient);
      ++at;
      continue;
    }
    // No list line takes an empty one. Empty lines inside the list belong to it when a list
    // line follows them.
    if (!IsBlank(record.text(lines[at]))) break;
    const size_t next = skip_blanks(at);
    if (next >= lines.size() || !is_text(next) ||
        !MealMasterIngredients::IsListLine(record.text(lines[next]))) {
      break;
    }
    for (size_t i = at; i < next; ++i) record.SetRole(i, Record::Role::kIngredient);
    at = next;
  }
  list.Finish();
}

}  // namespace druv
