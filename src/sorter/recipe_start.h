#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace druv {

/// What the first line of a recipe starts.
enum class RecipeStart {
  kNone,
  kMealMasterHeader,   // "Recipe Ext" at columns 12..18
  kMealMasterDashes,   // "-----" and "Meal-Master" at columns 6..69
  kMealMasterMmmmm,    // "MMMMM-----" and "Meal-Master" further on (only when asked for)
  kQuikBook,           // "-Begin" or " -Begin"
  kQuikBookLowerCase,  // "-begin recipe export-": rewritten before collecting
  kCompuChef,          // 4 blanks, 10 asterisks
  kCompuChefShifted,   // 5 blanks, 9 asterisks: a CompuChef recipe one column off
  kMrs,
  kVittles,
  kOther,
  kStevens,
};

struct StartMatch {
  RecipeStart start = RecipeStart::kNone;
  int marker_column = 0;  // where the marker was found (the Meal-Master header's "Recipe Ext")
};

/// A quoted mail line: ">" in one of columns 1-9, or "::" starting at one of them.
bool IsQuotedLine(std::string_view line);

/// The start tests in their fixed order; the first that holds decides. The test for the
/// "MMMMM-----" Meal-Master form is made only with `mmmmm_form`.
StartMatch DetectRecipeStart(std::string_view line, bool mmmmm_form = false);

/// What DetectRecipeStart would find on `line` when it is the start of a Meal-Master
/// recipe of any form, else kNone. Only the Meal-Master tests are made, so a collector can
/// ask it of every line.
RecipeStart MealMasterStartOf(std::string_view line, bool mmmmm_form);
inline bool IsMealMasterStartLine(std::string_view line, bool mmmmm_form) {
  return MealMasterStartOf(line, mmmmm_form) != RecipeStart::kNone;
}

/// What a line between recipes starts: nothing for a quoted line, else DetectRecipeStart.
/// One look at the line's first bytes serves both tests.
StartMatch ExamineLineBetweenRecipes(std::string_view line, bool mmmmm_form);

/// The high bit of each byte of the result is set where that byte of `x` is zero; exact
/// for every byte, unlike the shorter form that can flag a byte above a true zero.
constexpr uint64_t ZeroBytes(uint64_t x) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

/// A first look at a line between recipes, cheap enough for every line of mail: false only
/// for a line in which ExamineLineBetweenRecipes would find no start. Most mail lines begin
/// with bytes no marker tied to column 1 begins with, and lack the header marker's first
/// letter in the columns it may stand at.
class StartPrefilter {
 public:
  static constexpr size_t kHeadSize = 4;   // the bytes of a line's head compared at once
  static constexpr size_t kGroups = 8;     // first bytes that markers tied to column 1 begin with
  static constexpr size_t kGroupSize = 4;  // heads of such markers beginning with one byte
  static_assert(kGroupSize == 4, "MayStart compares a group's four heads at once");
  static constexpr uint8_t kNoGroup = 0xFF;
  using Groups = std::array<uint8_t, 256>;
  using Heads = std::array<std::array<uint32_t, kGroupSize>, kGroups>;

  explicit StartPrefilter(bool mmmmm_form);
  bool MayStart(std::string_view line) const {
    if (line.size() >= kHeadSize) {
      const uint8_t group = group_of_first_byte_[static_cast<unsigned char>(line[0])];
      if (group != kNoGroup) {
        uint32_t head;
        std::memcpy(&head, line.data(), sizeof head);
        const std::array<uint32_t, kGroupSize>& tied = heads_[group];
        // Compared all at once, without a branch for each.
        const unsigned hits =
            static_cast<unsigned>(head == tied[0]) | static_cast<unsigned>(head == tied[1]) |
            static_cast<unsigned>(head == tied[2]) | static_cast<unsigned>(head == tied[3]);
        if (hits != 0) return true;
      }
    }
    return MayHoldHeaderMarker(line);
  }
  /// False for a line that cannot hold the header marker: its first letter is looked for
  /// in the columns the marker may begin at, in one 8-byte load.
  static bool MayHoldHeaderMarker(std::string_view line) {
    if (line.size() < kHeaderMinSize) return false;
    uint64_t bytes;  // the columns the header marker may begin at, and one after them
    std::memcpy(&bytes, line.data() + kHeaderOffset, sizeof bytes);
    return (ZeroBytes(bytes ^ kHeaderLetters) & kHeaderColumns) != 0;
  }

  /// The Meal-Master header marker, "Recipe Ext" at one of columns 12..18, as the quick
  /// look sees it (checked against the start tests where they are defined).
  static constexpr size_t kHeaderOffset = 11;   // its first column, from 0
  static constexpr size_t kHeaderMinSize = 21;  // no shorter line holds it
  static constexpr char kHeaderLetter = 'R';
  static constexpr size_t kHeaderColumnCount = 7;

 private:
  static_assert(kHeaderOffset + 8 <= kHeaderMinSize && kHeaderColumnCount < 8);
  static constexpr uint64_t kHeaderLetters = 0x0101010101010101ULL * kHeaderLetter;
  // The high bits of the bytes the marker may begin at.
  static constexpr uint64_t kHeaderColumns =
      0x8080808080808080ULL & ((uint64_t{1} << (8 * kHeaderColumnCount)) - 1);

  // For each byte, the group of heads of the markers tied to column 1 that begin with it.
  Groups group_of_first_byte_{};
  // The first four bytes of those markers, by first byte; unused places repeat a head.
  Heads heads_{};
};

/// True when `start` begins a Meal-Master recipe of any form.
constexpr bool IsMealMasterStart(RecipeStart start) {
  return start == RecipeStart::kMealMasterHeader || start == RecipeStart::kMealMasterDashes ||
         start == RecipeStart::kMealMasterMmmmm;
}

/// The standard QuikBook start line made of a lower-case one: "-Begin Recipe Export-"
/// followed by at most 57 characters from column 22 on. Appends to `out`.
void AppendStandardQuikBookStart(std::string_view line, std::string* out);

}  // namespace druv
