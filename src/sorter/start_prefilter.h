#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "sorter/start_markers.h"

namespace druv {

/// The high bit of each byte of the result is set where that byte of `x` is zero; exact
/// for every byte, unlike the shorter form that can flag a byte above a true zero.
constexpr uint64_t ZeroBytes(uint64_t x) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

/// A set of start tests, one bit for each row of kStartMarkers in table order.
using StartTests = std::conditional_t<kMarkerCount <= 32, uint32_t, uint64_t>;
static_assert(kMarkerCount <= 64,
              "more than 64 start markers: make StartTests (start_prefilter.h) a std::bitset");
constexpr StartTests TestBit(size_t index) {
  return static_cast<StartTests>(StartTests{1} << index);
}
inline constexpr StartTests kAllStartTests = static_cast<StartTests>(
    kMarkerCount == 8 * sizeof(StartTests) ? ~StartTests{0} : TestBit(kMarkerCount) - 1);
/// The test of the "MMMMM-----" Meal-Master form, made only when that form is asked for.
inline constexpr StartTests kMmmmmStartTest = [] {
  StartTests tests = 0;
  for (size_t i = 0; i < kMarkerCount; ++i) {
    if (kStartMarkers[i].start == RecipeStart::kMealMasterMmmmm) tests |= TestBit(i);
  }
  return tests;
}();
constexpr StartTests StartTestsFor(bool mmmmm_form) {
  return mmmmm_form ? kAllStartTests : kAllStartTests & ~kMmmmmStartTest;
}

/// The tests of the markers that stand away from column 1, behind any bytes: a line's first
/// bytes rule none of them out.
inline constexpr StartTests kFarStartTests = [] {
  StartTests tests = 0;
  for (size_t i = 0; i < kMarkerCount; ++i) {
    if (kStartMarkers[i].head().empty()) tests |= TestBit(i);
  }
  return tests;
}();

/// What the quick look between recipes derives from a table of start markers.
namespace prefilter {

// The bytes of a line's head compared at once: eight tell the indented CompuChef markers
// from the many lines of mail and text that begin with four blanks.
using HeadBytes = uint64_t;
inline constexpr size_t kHeadSize = sizeof(HeadBytes);

/// The rows of the table that are tested: the "MMMMM-----" form's only when asked for.
constexpr bool IsTested(const StartMarker& marker, bool mmmmm_form) {
  return mmmmm_form || marker.start != RecipeStart::kMealMasterMmmmm;
}
/// A tested marker that a line's first bytes decide on.
constexpr bool IsTied(const StartMarker& marker, bool mmmmm_form) {
  return IsTested(marker, mmmmm_form) && !marker.head().empty();
}

/// A marker tied to column 1 as the first look sees it: the first bytes of its head, and
/// which of them count (all but for a head shorter than kHeadSize).
struct Head {
  HeadBytes bytes = 0;
  HeadBytes care = 0;
  bool operator==(const Head&) const = default;
};
constexpr Head HeadOf(const StartMarker& marker) {
  const std::string_view begins = marker.head();
  std::array<char, kHeadSize> bytes{};
  std::array<unsigned char, kHeadSize> care{};
  for (size_t i = 0; i < std::min(begins.size(), kHeadSize); ++i) {
    bytes[i] = begins[i];
    care[i] = 0xFF;
  }
  // The bytes as a line's head loads them.
  return {std::bit_cast<HeadBytes>(bytes), std::bit_cast<HeadBytes>(care)};
}

/// How many first bytes the tied markers of a table begin with, and the most distinct
/// heads that begin with one of them.
struct Shape {
  size_t groups = 0;
  size_t group_size = 0;
  bool short_heads = false;  // a head shorter than kHeadSize
};
constexpr Shape ShapeOf(std::span<const StartMarker> markers) {
  Shape shape;
  std::array<size_t, 256> heads{};
  for (size_t i = 0; i < markers.size(); ++i) {
    const StartMarker& marker = markers[i];
    if (!IsTied(marker, true)) continue;
    bool repeat = false;  // the same head as an earlier marker's
    for (size_t j = 0; j < i; ++j) {
      repeat = repeat || (IsTied(markers[j], true) && HeadOf(markers[j]) == HeadOf(marker));
    }
    if (repeat) continue;
    const auto first = static_cast<unsigned char>(marker.head()[0]);
    if (heads[first]++ == 0) ++shape.groups;
    shape.group_size = std::max(shape.group_size, heads[first]);
    shape.short_heads = shape.short_heads || marker.head().size() < kHeadSize;
  }
  return shape;
}

inline constexpr uint8_t kNoGroup = 0xFF;
using Groups = std::array<uint8_t, 256>;
template <Shape kShape>
using Group = std::array<Head, kShape.group_size>;

/// The heads of the tied markers, grouped by first byte, each group without repeats;
/// unused places repeat the group's first head.
template <Shape kShape>
struct Tables {
  static_assert(kShape.groups < kNoGroup);  // there are 256 bytes, and one value means none
  Groups groups{};
  std::array<Group<kShape>, kShape.groups> heads{};
};
template <Shape kShape>
constexpr Tables<kShape> TablesFor(std::span<const StartMarker> markers, bool mmmmm_form) {
  Tables<kShape> tables;
  for (uint8_t& group : tables.groups) group = kNoGroup;
  std::array<size_t, kShape.groups> sizes{};
  size_t groups = 0;
  for (const StartMarker& marker : markers) {
    if (!IsTied(marker, mmmmm_form)) continue;
    uint8_t& group = tables.groups[static_cast<unsigned char>(marker.head()[0])];
    if (group == kNoGroup) group = static_cast<uint8_t>(groups++);
    Group<kShape>& members = tables.heads[group];
    const auto used = members.begin() + static_cast<std::ptrdiff_t>(sizes[group]);
    if (std::find(members.begin(), used, HeadOf(marker)) == used) {
      members[sizes[group]++] = HeadOf(marker);
    }
  }
  for (size_t group = 0; group < groups; ++group) {
    Group<kShape>& members = tables.heads[group];
    std::fill(members.begin() + static_cast<std::ptrdiff_t>(sizes[group]), members.end(),
              members[0]);
  }
  return tables;
}

/// A marker away from column 1 as the first look sees it.
struct Far {
  size_t offset = 0;     // the first column it may begin at, from 0
  size_t columns = 0;    // how many columns it may begin at
  size_t min_size = 0;   // no shorter line holds it
  size_t text_size = 0;  // its text's length
  char letter = 0;       // its text's first letter
};
constexpr size_t FarCount(std::span<const StartMarker> markers) {
  return static_cast<size_t>(std::ranges::count_if(
      markers, [](const StartMarker& marker) { return marker.head().empty(); }));
}
template <size_t kCount>
constexpr std::array<Far, kCount> FarMarkers(std::span<const StartMarker> markers) {
  std::array<Far, kCount> far{};
  size_t n = 0;
  for (const StartMarker& marker : markers) {
    if (!marker.head().empty()) continue;
    far[n++] = {static_cast<size_t>(marker.first_col) - 1,
                static_cast<size_t>(marker.last_col - marker.first_col) + 1, marker.min_size(),
                marker.text.size(), marker.text[0]};
  }
  return far;
}

/// False for a line that cannot hold `far`: its first letter is looked for in the columns
/// it may begin at.
template <Far far>
bool MayHoldFar(std::string_view line) {
  if (line.size() < far.min_size) return false;
  if constexpr (far.columns < 8 && far.offset + 8 <= far.min_size) {
    // The columns it may begin at, and the bytes after them, in one 8-byte load.
    constexpr uint64_t kLetters = 0x0101010101010101ULL * static_cast<uint8_t>(far.letter);
    constexpr uint64_t kColumns = 0x8080808080808080ULL & ((uint64_t{1} << (8 * far.columns)) - 1);
    uint64_t bytes;
    std::memcpy(&bytes, line.data() + far.offset, sizeof bytes);
    return (ZeroBytes(bytes ^ kLetters) & kColumns) != 0;
  } else {
    const size_t last = std::min(far.offset + far.columns - 1, line.size() - far.text_size);
    return std::memchr(line.data() + far.offset, far.letter, last - far.offset + 1) != nullptr;
  }
}
template <const auto& kFar, size_t... I>
bool MayHoldAnyFar(std::string_view line, std::index_sequence<I...>) {
  return (MayHoldFar<kFar[I]>(line) || ...);
}

}  // namespace prefilter

/// A first look at a line between recipes, cheap enough for every line of mail: false only
/// for a line on which a marker of `kMarkers` may hold. Most mail lines begin with bytes no
/// marker tied to column 1 begins with, and lack the first letter of the markers away from
/// it in the columns they may stand at. Its tables are derived from `kMarkers`, whatever
/// rows it holds.
template <const auto& kMarkers>
class BasicStartPrefilter {
 public:
  static constexpr size_t kHeadSize = prefilter::kHeadSize;

  explicit BasicStartPrefilter(bool mmmmm_form) {
    const Tables& tables = mmmmm_form ? kTablesMmmmm : kTablesPlain;
    group_of_first_byte_ = tables.groups;
    heads_ = tables.heads;
  }

  bool MayStart(std::string_view line) const {
    if (line.size() >= kHeadSize) {
      const uint8_t group = group_of_first_byte_[static_cast<unsigned char>(line[0])];
      if (group != prefilter::kNoGroup) {
        prefilter::HeadBytes head;
        std::memcpy(&head, line.data(), sizeof head);
        if (AnyHeadMatches(heads_[group], head)) return true;
      }
    } else if constexpr (kShape.short_heads) {
      // A line shorter than the bytes compared may still hold a marker of a short head.
      if (!line.empty()) {
        const uint8_t group = group_of_first_byte_[static_cast<unsigned char>(line[0])];
        if (group != prefilter::kNoGroup) {
          prefilter::HeadBytes head = 0;
          std::memcpy(&head, line.data(), line.size());
          if (AnyHeadMatches(heads_[group], head)) return true;
        }
      }
    }
    return MayHoldFarMarker(line);
  }

  /// False for a line that cannot hold any marker away from column 1.
  static bool MayHoldFarMarker(std::string_view line) {
    return prefilter::MayHoldAnyFar<kFar>(line, std::make_index_sequence<kFar.size()>());
  }

 private:
  static constexpr prefilter::Shape kShape = prefilter::ShapeOf(kMarkers);
  using Tables = prefilter::Tables<kShape>;
  using Group = prefilter::Group<kShape>;
  static constexpr Tables kTablesPlain = prefilter::TablesFor<kShape>(kMarkers, false);
  static constexpr Tables kTablesMmmmm = prefilter::TablesFor<kShape>(kMarkers, true);
  static constexpr auto kFar = prefilter::FarMarkers<prefilter::FarCount(kMarkers)>(kMarkers);

  /// Compared all at once, without a branch for each.
  static bool AnyHeadMatches(const Group& group, prefilter::HeadBytes head) {
    unsigned hits = 0;
    for (const prefilter::Head& tied : group) {
      if constexpr (kShape.short_heads) {
        hits |= static_cast<unsigned>((head & tied.care) == tied.bytes);
      } else {
        hits |= static_cast<unsigned>(head == tied.bytes);
      }
    }
    return hits != 0;
  }

  // For each byte, the group of heads of the markers tied to column 1 that begin with it.
  prefilter::Groups group_of_first_byte_{};
  // The heads of those markers, by first byte; unused places repeat a head.
  decltype(Tables::heads) heads_{};
};

/// The quick look for the start tests of kStartMarkers.
class StartPrefilter : public BasicStartPrefilter<kStartMarkers> {
 public:
  using BasicStartPrefilter::BasicStartPrefilter;
};

}  // namespace druv
