#include <algorithm>
#include <array>
#include <span>

#include "settings/settings.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace druv {
namespace {

// Only the 26 ASCII letters change; code page 437's accented letters keep their form.
// A letter changes case when its case is not the one asked for: the flip is one bit.
constexpr char kCaseBit = 'a' - 'A';

// Texts are restyled sixteen bytes at a time: titles and keyword lists run to some 20-70
// bytes, and a loop over single bytes cost more than the rest of building their lines.
constexpr size_t kBlock = 16;

#if defined(__SSE2__)
// 0xFF in each byte of `x` that lies in `first`..`first` + 25.
__m128i InLetterRange(__m128i x, char first) {
  const __m128i offset = _mm_sub_epi8(x, _mm_set1_epi8(first));
  return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(25)), offset);
}

// `x` with the letters marked in `to_upper` in upper case and all others in lower case.
__m128i Restyle(__m128i x, __m128i to_upper) {
  const __m128i flip = _mm_or_si128(_mm_and_si128(InLetterRange(x, 'a'), to_upper),
                                    _mm_andnot_si128(to_upper, InLetterRange(x, 'A')));
  return _mm_xor_si128(x, _mm_and_si128(flip, _mm_set1_epi8(kCaseBit)));
}

// 0xFF in each byte of `x` that follows a blank, '-' or '('; `before` is the byte ahead.
__m128i StartsWord(__m128i x, char before) {
  const __m128i previous =
      _mm_or_si128(_mm_slli_si128(x, 1), _mm_cvtsi32_si128(static_cast<unsigned char>(before)));
  return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(previous, _mm_set1_epi8(' ')),
                                   _mm_cmpeq_epi8(previous, _mm_set1_epi8('-'))),
                      _mm_cmpeq_epi8(previous, _mm_set1_epi8('(')));
}

// Restyles the kBlock bytes at `block`: `before` is the byte ahead of them, `first` tells
// whether they open the text.
void RestyleBlock(CaseStyle style, char* block, char before, bool first) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  __m128i to_upper = _mm_setzero_si128();
  switch (style) {
    case CaseStyle::kUpper:
      to_upper = _mm_set1_epi8(-1);
      break;
    case CaseStyle::kLower:
      break;
    case CaseStyle::kCapWords:
      to_upper = StartsWord(x, before);
      break;
    case CaseStyle::kCapFirst:
      if (first) to_upper = _mm_cvtsi32_si128(0xFF);
      break;
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(block), Restyle(x, to_upper));
}
#else
char Restyle(char c, bool to_upper) {
  const bool lower = static_cast<unsigned char>(c - 'a') < 26;
  const bool upper = static_cast<unsigned char>(c - 'A') < 26;
  const bool flip = to_upper ? lower : upper;
  return static_cast<char>(c ^ (flip ? kCaseBit : 0));
}

bool StartsWord(char previous) {
  return previous == ' ' || previous == '-' || previous == '(';
}

void RestyleBlock(CaseStyle style, char* block, char before, bool first) {
  for (size_t i = 0; i < kBlock; ++i) {
    const char previous = i == 0 ? before : block[i - 1];
    bool to_upper = false;
    switch (style) {
      case CaseStyle::kUpper:
        to_upper = true;
        break;
      case CaseStyle::kLower:
        break;
      case CaseStyle::kCapWords:
        to_upper = StartsWord(previous);
        break;
      case CaseStyle::kCapFirst:
        to_upper = first && i == 0;
        break;
    }
    block[i] = Restyle(block[i], to_upper);
  }
}
#endif

// Which values of one setting a rule row accepts: a bit for 0, for 1 and for the rest.
enum Accepts : unsigned {
  kZero = 1u << 0,
  kOne = 1u << 1,
  kOther = 1u << 2,
  kZeroOrOne = kZero | kOne,
  kAny = kZero | kOne | kOther,  // the dash of a row, and every column of the last row
};

// The class of a setting's value: 0, 1 or the rest, the number of its bit in Accepts.
constexpr unsigned ClassOf(int value) {
  return value == 0 ? 0 : value == 1 ? 1 : 2;
}

constexpr bool Takes(unsigned accepts, unsigned value_class) {
  return (accepts >> value_class & 1u) != 0;
}

template <typename Result>
struct RuleRow {
  unsigned setting1;
  unsigned setting2;
  unsigned setting3;
  Result result;
};

// Rows are tried from the top; every table ends in an all-kAny row, so one always matches.
template <typename Result, std::size_t N>
constexpr Result Decide(const RuleRow<Result> (&rows)[N], unsigned class1, unsigned class2,
                        unsigned class3) {
  for (const auto& row : rows) {
    if (Takes(row.setting1, class1) && Takes(row.setting2, class2) && Takes(row.setting3, class3)) {
      return row.result;
    }
  }
  return rows[N - 1].result;
}

// Three settings of three classes each: the rows' result for each of the 27 is worked out
// once, as a title or keyword line asks for it in every recipe.
constexpr size_t kSettingClasses = 27;

constexpr size_t TableIndex(const CaseSettings& s) {
  return 9 * ClassOf(s.setting1) + 3 * ClassOf(s.setting2) + ClassOf(s.setting3);
}

template <typename Result, std::size_t N>
constexpr std::array<Result, kSettingClasses> Tabulate(const RuleRow<Result> (&rows)[N]) {
  std::array<Result, kSettingClasses> table{};
  for (unsigned i = 0; i < kSettingClasses; ++i) table[i] = Decide(rows, i / 9, i / 3 % 3, i % 3);
  return table;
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

void ApplyCaseStyleInPlace(CaseStyle style, std::span<char> text) {
  constexpr char kBeforeText = ' ';  // the text's first letter starts a word
  char* const data = text.data();
  const size_t size = text.size();
  if (size < kBlock) {
    char block[kBlock] = {};
    std::copy_n(data, size, block);
    RestyleBlock(style, block, kBeforeText, true);
    std::copy_n(block, size, data);
    return;
  }
  // Case changes never make or remove a blank, '-' or '(', so whether a letter starts a
  // word may be read from bytes already restyled.
  for (size_t at = 0; at + kBlock <= size; at += kBlock) {
    RestyleBlock(style, data + at, at == 0 ? kBeforeText : data[at - 1], at == 0);
  }
  // What lies past the last whole block goes with the block's end once more: restyling
  // a byte twice gives what restyling it once does.
  if (size % kBlock != 0) {
    RestyleBlock(style, data + size - kBlock, data[size - kBlock - 1], false);
  }
}

void AppendCaseStyled(CaseStyle style, std::string_view text, std::string* out) {
  const size_t from = out->size();
  out->append(text);
  ApplyCaseStyleInPlace(style, std::span<char>(*out).subspan(from));
}

std::string ApplyCaseStyle(CaseStyle style, std::string_view text) {
  std::string out;
  AppendCaseStyled(style, text, &out);
  return out;
}

CaseStyle TitleRule1(const CaseSettings& s) {
  static constexpr auto kTable = Tabulate(kTitleRule1);
  return kTable[TableIndex(s)];
}
CaseStyle TitleRule2(const CaseSettings& s) {
  static constexpr auto kTable = Tabulate(kTitleRule2);
  return kTable[TableIndex(s)];
}
CaseStyle KeywordRule1(const CaseSettings& s) {
  static constexpr auto kTable = Tabulate(kKeywordRule1);
  return kTable[TableIndex(s)];
}
CaseStyle KeywordRule2(const CaseSettings& s) {
  static constexpr auto kTable = Tabulate(kKeywordRule2);
  return kTable[TableIndex(s)];
}
CaseStyle CompuChefKeywordRule(const CaseSettings& s) {
  static constexpr auto kTable = Tabulate(kCompuChefKeywordRule);
  return kTable[TableIndex(s)];
}
std::string_view FallbackRule1(const CaseSettings& s) {
  static constexpr auto kTable = Tabulate(kFallbackRule1);
  return kTable[TableIndex(s)];
}
std::string_view FallbackRule2(const CaseSettings& s) {
  static constexpr auto kTable = Tabulate(kFallbackRule2);
  return kTable[TableIndex(s)];
}

}  // namespace druv
