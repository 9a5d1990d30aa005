#include "sorter/recipe_start.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "sortfile/block_markers.h"
#include "textfile/line_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace druv {

namespace {

// The byte a line must begin with for `marker` to hold, or 0 when the marker stands away
// from column 1 behind any byte.
constexpr unsigned char FirstByteOf(const StartMarker& marker) {
  return marker.head().empty() ? 0 : static_cast<unsigned char>(marker.head()[0]);
}

// As narrow as the table allows: the candidates of a line are looked up for every line.
using CandidateSet = std::conditional_t<kMarkerCount <= 16, uint16_t, StartTests>;

// For each first byte of a line, the markers that can hold on it, as bits in table order.
// A marker tied to column 1 needs its own first byte; the others may hold behind any.
// Most lines begin with a byte no tied marker begins with, and meet one test only.
constexpr std::array<CandidateSet, 256> kCandidates = [] {
  std::array<CandidateSet, 256> candidates{};
  for (size_t i = 0; i < kMarkerCount; ++i) {
    const unsigned char first = FirstByteOf(kStartMarkers[i]);
    for (size_t byte = 0; byte < 256; ++byte) {
      if (first == 0 || byte == first) candidates[byte] |= static_cast<CandidateSet>(TestBit(i));
    }
  }
  return candidates;
}();

// The first bytes a line must have for a marker tied to column 1 (its prefix, or else its
// text), up to sixteen; a marker free of column 1 lets every line through.
struct MarkerHead {
  char bytes[16] = {};
  uint32_t care = 0;    // bit i set where byte i must match
  size_t min_size = 0;  // no shorter line can hold the marker
};

constexpr std::array<MarkerHead, kMarkerCount> kHeads = [] {
  std::array<MarkerHead, kMarkerCount> heads{};
  for (size_t i = 0; i < kMarkerCount; ++i) {
    const StartMarker& marker = kStartMarkers[i];
    const std::string_view begins = marker.head();
    const size_t count = std::min<size_t>(begins.size(), 16);
    for (size_t j = 0; j < count; ++j) heads[i].bytes[j] = begins[j];
    heads[i].care = static_cast<uint32_t>((uint64_t{1} << count) - 1);
    heads[i].min_size = marker.min_size();
  }
  return heads;
}();

constexpr bool IsMealMasterMarker(const StartMarker& marker) {
  return marker.start == RecipeStart::kMealMasterHeader ||
         marker.start == RecipeStart::kMealMasterDashes ||
         marker.start == RecipeStart::kMealMasterMmmmm;
}
// The Meal-Master tests come first, so none of the others can hold before them: making
// only these tells what the whole row of tests would.
constexpr StartTests kMealMasterTests = [] {
  StartTests tests = 0;
  for (size_t i = 0; i < kMarkerCount && IsMealMasterMarker(kStartMarkers[i]); ++i) {
    tests |= TestBit(i);
  }
  return tests;
}();
static_assert(std::ranges::count_if(kStartMarkers, IsMealMasterMarker) ==
                  std::popcount(kMealMasterTests),
              "the Meal-Master rows come first in kStartMarkers: put the new row after them");

constexpr size_t kQuotedColumns = 9;  // a quote mark in columns 1-9 marks a quoted line

constexpr std::string_view kStandardQuikBookStart = "-Begin Recipe Export-";
constexpr size_t kLowerCaseTailColumn = 22;  // the rest of the line, from here...
constexpr size_t kLowerCaseTailLast = 78;    // ...to here, is kept

// Bit i is set where byte i of the 16 at `a` equals byte i of those at `b`, or `c`.
#if defined(__SSE2__)
uint32_t BytesEqual(const char* a, const char* b) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
}
uint32_t BytesEqualTo(const char* a, char c) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(c))));
}
#else
uint32_t BytesEqual(const char* a, const char* b) {
  uint32_t bits = 0;
  for (unsigned i = 0; i < 16; ++i) bits |= uint32_t{a[i] == b[i]} << i;
  return bits;
}
uint32_t BytesEqualTo(const char* a, char c) {
  uint32_t bits = 0;
  for (unsigned i = 0; i < 16; ++i) bits |= uint32_t{a[i] == c} << i;
  return bits;
}
#endif

bool TextAtOffset(std::string_view line, size_t at, std::string_view text) {
  return std::memcmp(line.data() + at, text.data(), text.size()) == 0;
}

int FindMarkerColumn(std::string_view line, const StartMarker& marker) {
  if (!marker.prefix.empty() && !BeginsWith(line, marker.prefix)) return 0;
  const std::string_view text = marker.text;
  if (line.size() < text.size()) return 0;
  const size_t first = static_cast<size_t>(marker.first_col) - 1;
  // The last column at which the text still fits on the line.
  const size_t last = std::min(static_cast<size_t>(marker.last_col) - 1, line.size() - text.size());
  if (first > last) return 0;
  if (first == last) return BeginsWith(line.substr(first), text) ? marker.first_col : 0;
  if constexpr (std::endian::native == std::endian::little) {
    // A range of at most eight columns: one 8-byte load shows every column holding the
    // text's first byte, so most lines are passed over without a loop.
    if (last - first < 8 && first + 8 <= line.size()) {
      uint64_t bytes;
      std::memcpy(&bytes, line.data() + first, sizeof bytes);
      uint64_t hits = ZeroBytes(bytes ^ (0x0101010101010101ULL * static_cast<uint8_t>(text[0])));
      if (last - first < 7) hits &= (uint64_t{1} << (8 * (last - first + 1))) - 1;
      for (; hits != 0; hits &= hits - 1) {
        const size_t at = first + static_cast<size_t>(std::countr_zero(hits)) / 8;
        if (TextAtOffset(line, at, text)) return static_cast<int>(at) + 1;
      }
      return 0;
    }
  }
  // A wider range, as on the dash lines and section lines of Meal-Master recipes, which are
  // tested line by line: memchr finds the columns holding the text's first byte.
  for (size_t at = first; at <= last; ++at) {
    const void* hit = std::memchr(line.data() + at, text[0], last - at + 1);
    if (hit == nullptr) return 0;
    at = static_cast<size_t>(static_cast<const char*>(hit) - line.data());
    if (TextAtOffset(line, at, text)) return static_cast<int>(at) + 1;
  }
  return 0;
}

// The first 16 bytes of a line, zeros past its end: loaded once, they settle the quoted-line
// test and rule out most markers tied to column 1 for an ordinary mail line.
class LineHead {
 public:
  explicit LineHead(std::string_view line) {
    // A copy of fixed size is one move, which the loads of the tests can take over at once.
    if (line.size() >= sizeof bytes_) {
      std::memcpy(bytes_, line.data(), sizeof bytes_);
    } else if (!line.empty()) {
      std::memcpy(bytes_, line.data(), line.size());
    }
  }
  /// A quote mark in columns 1-9, or "::" starting in one of them (so reaching column 10).
  bool IsQuoted() const {
    const uint32_t colons = BytesEqualTo(bytes_, ':');
    return ((BytesEqualTo(bytes_, '>') | (colons & colons >> 1)) & kQuotedColumnBits) != 0;
  }
  /// The line may begin with the head of `marker`.
  bool MayBegin(const MarkerHead& marker) const {
    return (BytesEqual(bytes_, marker.bytes) & marker.care) == marker.care;
  }
  unsigned char first() const { return static_cast<unsigned char>(bytes_[0]); }

 private:
  static constexpr uint32_t kQuotedColumnBits = (1u << kQuotedColumns) - 1;
  char bytes_[16] = {};
};

// The tests in `candidates` (bits in table order), the first that holds deciding. Kept out
// of line: inlined, its register saving would burden the quick exit in DetectRecipeStart.
[[gnu::noinline]] StartMatch RunStartTests(std::string_view line, const LineHead& head,
                                           StartTests candidates) {
  // Lowest bit first keeps the order of the tests.
  for (StartTests bits = candidates; bits != 0; bits &= bits - 1) {
    const size_t index = static_cast<size_t>(std::countr_zero(bits));
    if (line.size() < kHeads[index].min_size || !head.MayBegin(kHeads[index])) continue;
    const StartMarker& marker = kStartMarkers[index];
    if (int col = FindMarkerColumn(line, marker); col != 0) return {marker.start, col};
  }
  return {};
}

StartMatch DetectStartAmong(std::string_view line, const LineHead& head, StartTests tests) {
  const StartTests candidates = kCandidates[head.first()] & tests;
  // For most lines only the markers away from column 1 are left (the Meal-Master header's),
  // which the prefilter's quick look rules out at once.
  if ((candidates & ~kFarStartTests) == 0 && !StartPrefilter::MayHoldFarMarker(line)) return {};
  return RunStartTests(line, head, candidates);
}

StartMatch DetectRecipeStart(std::string_view line, const LineHead& head, bool mmmmm_form) {
  return DetectStartAmong(line, head, StartTestsFor(mmmmm_form));
}

}  // namespace

bool IsQuotedLine(std::string_view line) {
  return LineHead(line).IsQuoted();
}

StartMatch DetectRecipeStart(std::string_view line, bool mmmmm_form) {
  return DetectRecipeStart(line, LineHead(line), mmmmm_form);
}

RecipeStart MealMasterStartOfLine(std::string_view line, bool mmmmm_form) {
  const StartTests tests = kMealMasterTests & StartTestsFor(mmmmm_form);
  return DetectStartAmong(line, LineHead(line), tests).start;
}

StartMatch ExamineLineBetweenRecipes(std::string_view line, bool mmmmm_form) {
  const LineHead head(line);
  if (head.IsQuoted()) return {};
  return DetectRecipeStart(line, head, mmmmm_form);
}

void AppendStandardQuikBookStart(std::string_view line, std::string* out) {
  out->append(kStandardQuikBookStart);
  out->append(ColumnRange(line, kLowerCaseTailColumn, kLowerCaseTailLast));
}

}  // namespace druv
