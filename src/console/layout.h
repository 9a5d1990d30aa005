#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/screen.h"
#include "kinds/recipe_kinds.h"

namespace druv {

class Console;

/// Label, row and second-pass glyph of every track, and of one (kinds/recipe_kinds.h).
constexpr std::span<const TrackLook> TrackLooks() {
  return kTrackLooks;
}
const TrackLook& LookOf(Track track);

/// The track counters and their marks, one track for each row of kTrackLooks. A mark is
/// drawn in the current colours: those of the kind whose recipe it counts.
class ProgressTracks {
 public:
  ProgressTracks() { Reset(); }
  /// Every counter back to 13, the last column of the label.
  void Reset();
  /// Draws the labels in the current colours.
  void DrawLabels(Screen& screen) const;
  /// Counts one more recipe and draws its mark in the current colours.
  void Advance(Screen& screen, Track track);
  /// Recipes sorted into the track so far.
  int64_t Count(Track track) const;
  /// The end-of-input line (row 2) and the counts in front of the labels.
  void ShowSummary(Screen& screen, int64_t line_count) const;

 private:
  std::array<int64_t, kTrackCount> counters_;  // position of the last mark, 13 at start
};

/// "Input File Line #" and `n` at row 1, column 25, in the current colours.
void ShowLineCounter(Screen& screen, int64_t n);

/// ShowLineCounter as drawn during the sort phase: leaves the screen as ShowLineCounter
/// does, but while the cells hold what it drew last it leaves the label's glyphs be
/// (recoloured if the colours changed), and of a larger number of as many digits it
/// writes only the digits that changed.
class LineCounter {
 public:
  void Show(Screen& screen, int64_t n);

 private:
  /// The screen holds the counter as drawn last.
  bool Holds(const Screen& screen) const;
  /// Sets in drawn_ the trailing digits in which `n`, of as many digits, differs from the
  /// number shown; returns the place of the first cell changed (of the blank after the
  /// number when none is).
  size_t SetChangedDigits(int64_t n);
  /// Keeps what the screen shows of the counter now that it shows `n`, drawn whole.
  void Remember(const Screen& screen, int64_t n);

  static constexpr size_t kMaxCells = 48;  // the label, the sign place, 19 digits, a blank

  const Screen* screen_ = nullptr;       // the screen drawn on last
  uint64_t generation_ = 0;              // its generation right after that
  std::array<Cell, kMaxCells> drawn_{};  // the label and number as drawn then
  size_t drawn_size_ = 0;                // cells of drawn_ in use
  int64_t shown_ = 0;                    // the number drawn
  uint64_t wider_from_ = 0;              // the first number with more digits (0: none)
};

/// A single-line box; its inside is blanked in the current colours.
void DrawBox(Screen& screen, int top, int bottom, int left, int right);
/// Clears the screen and plays the falling sweep: 101 tones from 2000 Hz down to 1000 Hz.
void AlarmTone(Console& console);

}  // namespace druv
