#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace druv {

// What a kind of recipe is, named once: its sort file, its import file, its track on the
// sort screen and its row in the conversion box. The sorter, the converters, the screen
// layout and the run sequence all read these tables; the tables that must stay with their
// module (start tests, collectors, converters, error screens) are tied to them by
// static_asserts that say what to add.

/// The sort files, in the order they are created and closed.
enum class SortFileId {
  kQuikBook,
  kCompChef,
  kMealMast,
  kMrsMast,
  kVittles,
  kOther,
  kStevens,
  kImportMmf
};

/// The progress tracks of the sort screen, in the order they are drawn.
enum class Track { kOther, kQuikBook, kCompuChef, kMealMaster, kMrs, kStevens, kVittles };

/// One sort file and what becomes of its recipes.
struct RecipeKind {
  SortFileId file;
  std::string_view sort_file;    // the file's name
  Track track;                   // the track its recipes are counted on
  int colour;                    // foreground, on blue, of its lines while they are sorted
  std::string_view output_file;  // the import file its converter writes ("": none)
  bool output_appends;           // that file is added to, never emptied (both Meal-Master ones)
  int box_row;                   // its converter's row in the conversion box
  std::string_view box_label;    // shown there, after the count
};

/// The sort files' rows, in the order of SortFileId. QUIKBOOK holds import records already,
/// so it has no converter.
inline constexpr RecipeKind kRecipeKinds[] = {
    {SortFileId::kQuikBook, "QUIKBOOK", Track::kQuikBook, 10, "", false, 0, ""},
    {SortFileId::kCompChef, "COMPCHEF", Track::kCompuChef, 11, "CC2QBOUT", false, 5,
     "CompuChef recipes converted"},
    {SortFileId::kMealMast, "MEALMAST", Track::kMealMaster, 13, "MM2QBOUT", true, 9,
     "MealMaster Recipes LESS than 6.2"},
    {SortFileId::kMrsMast, "MRS-MAST", Track::kMrs, 12, "MR2QBOUT", false, 11,
     "MRS recipes converted"},
    {SortFileId::kVittles, "VITTLES", Track::kVittles, 3, "VT2QBOUT", false, 17,
     "Vittles recipes converted"},
    {SortFileId::kOther, "OTHER", Track::kOther, 15, "OT2QBOUT", false, 13,
     "OTHER recipes converted"},
    {SortFileId::kStevens, "STEVENS", Track::kStevens, 13, "SS2QBOUT", false, 15,
     "Stevens recipes converted"},
    {SortFileId::kImportMmf, "IMPORT.MMF", Track::kMealMaster, 14, "MM2QBOUT", true, 7,
     "MealMaster Recipes 6.2 & ABOVE"},
};
inline constexpr int kSortFileCount = static_cast<int>(std::size(kRecipeKinds));

constexpr bool RowsFollowSortFileIds() {
  for (int i = 0; i < kSortFileCount; ++i) {
    if (static_cast<int>(kRecipeKinds[i].file) != i) return false;
  }
  return true;
}
static_assert(RowsFollowSortFileIds(),
              "kRecipeKinds needs one row for each SortFileId, in the enum's order: give a new "
              "sort file its enum value and its row together");

constexpr const RecipeKind& KindOf(SortFileId file) {
  return kRecipeKinds[static_cast<int>(file)];
}

/// Fixed look of one track.
struct TrackLook {
  Track track;
  std::string_view label;  // 8 characters, drawn at column 6 of the label row
  int label_row;           // the track uses this row and the two below
  uint8_t second_glyph;    // drawn once the first pass is full
};

/// The tracks' rows, in the order of Track.
inline constexpr TrackLook kTrackLooks[] = {
    {Track::kOther, "Other   ", 3, 234},     {Track::kQuikBook, "QuikBook", 6, 238},
    {Track::kCompuChef, "CompChef", 9, 228}, {Track::kMealMaster, "MealMast", 12, 251},
    {Track::kMrs, "MRS-Mast", 15, 155},      {Track::kStevens, "Stevens ", 18, 232},
    {Track::kVittles, "Vittles ", 21, 157},
};
inline constexpr int kTrackCount = static_cast<int>(std::size(kTrackLooks));

constexpr bool RowsFollowTracks() {
  for (int i = 0; i < kTrackCount; ++i) {
    if (static_cast<int>(kTrackLooks[i].track) != i || kTrackLooks[i].label.size() != 8) {
      return false;
    }
  }
  return true;
}
static_assert(RowsFollowTracks(),
              "kTrackLooks needs one row for each Track, in the enum's order, with a label of 8 "
              "characters");
/// Each track takes its label row and the two below; rows 1 and 2 hold the line counter.
constexpr bool TracksFit() {
  for (const TrackLook& look : kTrackLooks) {
    if (look.label_row < 3 || look.label_row + 2 > 23) return false;
    for (const TrackLook& other : kTrackLooks) {
      if (&other != &look && other.label_row > look.label_row - 3 &&
          other.label_row < look.label_row + 3) {
        return false;
      }
    }
  }
  return true;
}
static_assert(TracksFit(),
              "a track of kTrackLooks needs three rows of its own within rows 3 to 23: there is "
              "no room for another unless the sort screen's layout changes");
static_assert(std::ranges::all_of(kRecipeKinds,
                                  [](const RecipeKind& kind) {
                                    return std::ranges::any_of(kTrackLooks,
                                                               [&](const TrackLook& look) {
                                                                 return look.track == kind.track;
                                                               });
                                  }),
              "every row of kRecipeKinds counts on a track of kTrackLooks");

/// The rows inside the conversion box; each converter has one of its own.
inline constexpr int kFirstBoxRow = 5, kLastBoxRow = 17;
constexpr bool BoxRowsFit() {
  for (const RecipeKind& kind : kRecipeKinds) {
    if (kind.output_file.empty()) {
      if (kind.box_row != 0) return false;
      continue;
    }
    if (kind.box_row < kFirstBoxRow || kind.box_row > kLastBoxRow) return false;
    for (const RecipeKind& other : kRecipeKinds) {
      if (&other != &kind && other.box_row == kind.box_row) return false;
    }
  }
  return true;
}
static_assert(BoxRowsFit(),
              "each row of kRecipeKinds with an output file needs a box row of its own, from "
              "kFirstBoxRow to kLastBoxRow (a row without one, box row 0): a further converter "
              "needs a taller box in run_sequence.cpp");

/// How many sort files have a converter.
inline constexpr size_t kConverterCount = static_cast<size_t>(std::ranges::count_if(
    kRecipeKinds, [](const RecipeKind& kind) { return !kind.output_file.empty(); }));

/// The sort files that have a converter, in the order of their box rows: the order in
/// which the converters run.
inline constexpr std::array<SortFileId, kConverterCount> kConvertedFiles = [] {
  std::array<SortFileId, kConverterCount> files{};
  size_t n = 0;
  for (const RecipeKind& kind : kRecipeKinds) {
    if (!kind.output_file.empty()) files[n++] = kind.file;
  }
  std::ranges::sort(files, {}, [](SortFileId file) { return KindOf(file).box_row; });
  return files;
}();

}  // namespace druv
