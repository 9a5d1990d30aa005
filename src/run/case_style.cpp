/*
 * Turns the three numbers of a CaseSettings into a letter case or a fallback word, and applies a
 * letter case to text. Each rule function hands its own table to Decide, which returns the result
 * of the first row whose three masks accept the settings. A caller passes the CaseStyle it gets to
 * ApplyCaseStyle, which returns a changed copy of the text. The tables are constants and no state
 * is kept, so equal settings give equal answers.
 */
#include <span>

#include "run/settings.h"

namespace druv {
namespace {

// Only the 26 ASCII letters change; code page 437's accented letters keep their form.
char ToUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char ToLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWord(char previous) {
  return previous == ' ' || previous == '-' || previous == '(';
}

// Which values of one setting a rule row accepts: a bit for 0, for 1 and for the rest.
enum Accepts : unsigned {
  kZero = 1u << 0,
  kOne = 1u << 1,
  kOther = 1u << 2,
  kZeroOrOne = kZero | kOne,
  kAny = kZero | kOne | kOther,  // the dash of a row, and every column of the last row
};

// A value maps to exactly one bit: 0 to kZero, 1 to kOne, anything else, 2 and -1 alike, to
// kOther. So kZeroOrOne turns 2 away.
bool Matches(unsigned accepts, int value) {
  const unsigned bit = value == 0 ? kZero : value == 1 ? kOne : kOther;
  return (accepts & bit) != 0;
}

template <typename Result>
struct RuleRow {
  unsigned setting1;
  unsigned setting2;
  unsigned setting3;
  Result result;
};

// Rows are tried from the top; every table ends in an all-kAny row, so one always matches.
template <typename Result>
Result Decide(std::span<const RuleRow<Result>> rows, const CaseSettings& s) {
  for (const auto& row : rows) {
    if (Matches(row.setting1, s.setting1) && Matches(row.setting2, s.setting2) &&
        Matches(row.setting3, s.setting3)) {
      return row.result;
    }
  }
  return rows.back().result;
}

using StyleRow = RuleRow<CaseStyle>;
using WordRow = RuleRow<std::string_view>;

constexpr StyleRow kTitleRule1[] = {
    {kOne, kAny, kAny, CaseStyle::kUpper},
    {kAny, kAny, kAny, CaseStyle::kCapWords},
};
// Differs from kTitleRule1 only when setting2 is neither 0 nor 1: 1,2,0 gives kCapWords here and
// kUpper there.
constexpr StyleRow kTitleRule2[] = {
    {kOne, kZeroOrOne, kAny, CaseStyle::kUpper},
    {kAny, kAny, kAny, CaseStyle::kCapWords},
};
// 0,1,0 fails the first two rows on setting1 and matches the third, giving kCapWords; 0,0,0 drops
// through to kLower.
constexpr StyleRow kKeywordRule1[] = {
    {kOne, kOne, kAny, CaseStyle::kUpper},
    {kOne, kZero, kOne, CaseStyle::kCapWords},
    {kZero, kOne, kZero, CaseStyle::kCapWords},
    {kAny, kAny, kAny, CaseStyle::kLower},
};
// The first row also wants setting3 to be 0, so 1,1,1 gives kLower here but kUpper by
// kKeywordRule1.
constexpr StyleRow kKeywordRule2[] = {
    {kOne, kOne, kZero, CaseStyle::kUpper},
    {kOne, kZero, kOne, CaseStyle::kCapWords},
    {kZero, kOne, kZero, CaseStyle::kCapWords},
    {kAny, kAny, kAny, CaseStyle::kLower},
};
// The caller applies kCapFirst to each keyword by itself.
constexpr StyleRow kCompuChefKeywordRule[] = {
    {kOne, kOne, kAny, CaseStyle::kUpper},
    {kOne, kZero, kZero, CaseStyle::kLower},
    {kZero, kZero, kAny, CaseStyle::kLower},
    {kAny, kAny, kAny, CaseStyle::kCapFirst},
};
// The masks are those of kKeywordRule1, row for row, so the fallback word gets the case a keyword
// would; change both together. kFallbackRule2 pairs with kKeywordRule2 likewise.
constexpr WordRow kFallbackRule1[] = {
    {kOne, kOne, kAny, "MISC"},
    {kOne, kZero, kOne, "Misc"},
    {kZero, kOne, kZero, "Misc"},
    {kAny, kAny, kAny, "misc"},
};
constexpr WordRow kFallbackRule2[] = {
    {kOne, kOne, kZero, "MISC"},
    {kOne, kZero, kOne, "Misc"},
    {kZero, kOne, kZero, "Misc"},
    {kAny, kAny, kAny, "misc"},
};

template <typename Result, std::size_t N>
constexpr bool EndsInOtherwise(const RuleRow<Result> (&rows)[N]) {
  const auto& last = rows[N - 1];
  return last.setting1 == kAny && last.setting2 == kAny && last.setting3 == kAny;
}
// Tables are listed by hand: a new one must be added here to be checked.
static_assert(EndsInOtherwise(kTitleRule1) && EndsInOtherwise(kTitleRule2) &&
              EndsInOtherwise(kKeywordRule1) && EndsInOtherwise(kKeywordRule2) &&
              EndsInOtherwise(kCompuChefKeywordRule) && EndsInOtherwise(kFallbackRule1) &&
              EndsInOtherwise(kFallbackRule2));

}  // namespace

std::string ApplyCaseStyle(CaseStyle style, std::string_view text) {
  std::string out(text);
  switch (style) {
    case CaseStyle::kUpper:
      for (char& c : out) c = ToUpper(c);
      break;
    case CaseStyle::kLower:
      for (char& c : out) c = ToLower(c);
      break;
    case CaseStyle::kCapWords:
      for (std::size_t i = 0; i < out.size(); ++i) {
        // out[i - 1] is already converted, but a case change leaves blanks, hyphens and brackets
        // alone, so the test still holds. "SWEET-AND-SOUR" becomes "Sweet-And-Sour", and "MOM'S"
        // becomes "Mom's".
        out[i] = (i == 0 || StartsWord(out[i - 1])) ? ToUpper(out[i]) : ToLower(out[i]);
      }
      break;
    case CaseStyle::kCapFirst:
      for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = i == 0 ? ToUpper(out[i]) : ToLower(out[i]);
      }
      break;
  }
  return out;
}

CaseStyle TitleRule1(const CaseSettings& s) {
  // The result type is spelled out because template deduction does not convert an array to a
  // std::span.
  return Decide<CaseStyle>(kTitleRule1, s);
}
CaseStyle TitleRule2(const CaseSettings& s) {
  return Decide<CaseStyle>(kTitleRule2, s);
}
CaseStyle KeywordRule1(const CaseSettings& s) {
  return Decide<CaseStyle>(kKeywordRule1, s);
}
CaseStyle KeywordRule2(const CaseSettings& s) {
  return Decide<CaseStyle>(kKeywordRule2, s);
}
CaseStyle CompuChefKeywordRule(const CaseSettings& s) {
  return Decide<CaseStyle>(kCompuChefKeywordRule, s);
}
std::string_view FallbackRule1(const CaseSettings& s) {
  return Decide<std::string_view>(kFallbackRule1, s);
}
std::string_view FallbackRule2(const CaseSettings& s) {
  return Decide<std::string_view>(kFallbackRule2, s);
}

}  // namespace druv
