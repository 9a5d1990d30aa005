#include <span>

#include "settings/settings.h"

namespace druv {
namespace {

// Only the 26 ASCII letters change; code page 437's accented letters keep their form.
// Written without a branch: titles mix letters and blanks too freely for a guess.
char ToUpper(char c) {
  const bool lower = static_cast<unsigned char>(c - 'a') < 26;
  return static_cast<char>(c - (lower ? 'a' - 'A' : 0));
}
char ToLower(char c) {
  const bool upper = static_cast<unsigned char>(c - 'A') < 26;
  return static_cast<char>(c + (upper ? 'a' - 'A' : 0));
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
constexpr StyleRow kTitleRule2[] = {
    {kOne, kZeroOrOne, kAny, CaseStyle::kUpper},
    {kAny, kAny, kAny, CaseStyle::kCapWords},
};
constexpr StyleRow kKeywordRule1[] = {
    {kOne, kOne, kAny, CaseStyle::kUpper},
    {kOne, kZero, kOne, CaseStyle::kCapWords},
    {kZero, kOne, kZero, CaseStyle::kCapWords},
    {kAny, kAny, kAny, CaseStyle::kLower},
};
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
static_assert(EndsInOtherwise(kTitleRule1) && EndsInOtherwise(kTitleRule2) &&
              EndsInOtherwise(kKeywordRule1) && EndsInOtherwise(kKeywordRule2) &&
              EndsInOtherwise(kCompuChefKeywordRule) && EndsInOtherwise(kFallbackRule1) &&
              EndsInOtherwise(kFallbackRule2));

}  // namespace

std::string ApplyCaseStyle(CaseStyle style, std::string_view text) {
  // Each letter is read from `text`, not from `out`: reading back the byte just stored
  // would chain every letter to the one before it.
  std::string out(text.size(), ' ');
  char* to = out.data();
  switch (style) {
    case CaseStyle::kUpper:
      for (char c : text) *to++ = ToUpper(c);
      break;
    case CaseStyle::kLower:
      for (char c : text) *to++ = ToLower(c);
      break;
    case CaseStyle::kCapWords: {
      // A word starts after a blank, '-' or '('; changing the case never makes or
      // removes one of those, so the test may look at the text as it was.
      bool starts_word = true;
      for (char c : text) {
        *to++ = starts_word ? ToUpper(c) : ToLower(c);
        starts_word = StartsWord(c);
      }
      break;
    }
    case CaseStyle::kCapFirst: {
      bool first = true;
      for (char c : text) {
        *to++ = first ? ToUpper(c) : ToLower(c);
        first = false;
      }
      break;
    }
  }
  return out;
}

CaseStyle TitleRule1(const CaseSettings& s) {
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
