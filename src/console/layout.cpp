#include "console/layout.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/console.h"

namespace druv {

namespace {

constexpr uint8_t kFirstPassGlyph = 220;  // lower half block
constexpr int kLabelColumn = 6;
constexpr int64_t kStartCounter = 13;  // the label's last column: the first mark goes to 14

/// Where counter value `c` puts its mark on a track: three rows on the first pass, the
/// same 227 places again on the second, then nothing.
struct MarkPlace {
  int64_t below;  // the band holds counters under this value
  int row_offset;
  int64_t column_base;  // column = c - column_base
  bool second_pass;
};

constexpr MarkPlace kMarkPlaces[] = {
    {81, 0, 0, false},   {161, 1, 80, false}, {241, 2, 160, false},
    {308, 0, 227, true}, {388, 1, 307, true}, {468, 2, 387, true},
};
// The first counter past a full second pass: it draws no mark.
constexpr int64_t kNoMarkFrom = kMarkPlaces[std::size(kMarkPlaces) - 1].below;

constexpr int kLineCounterRow = 1;
constexpr int kLineCounterColumn = 25;
constexpr std::string_view kLineCounterLabel = "Input File Line #";
constexpr int kLineNumberColumn = kLineCounterColumn + static_cast<int>(kLineCounterLabel.size());

int Index(Track track) {
  return static_cast<int>(track);
}

}  // namespace

const TrackLook& LookOf(Track track) {
  return kTrackLooks[Index(track)];
}

void ProgressTracks::Reset() {
  counters_.fill(kStartCounter);
}

void ProgressTracks::DrawLabels(Screen& screen) const {
  for (const TrackLook& look : kTrackLooks) {
    screen.Locate(look.label_row, kLabelColumn);
    screen.WriteLine(look.label);
  }
}

void ProgressTracks::Advance(Screen& screen, Track track) {
  int64_t c = ++counters_[Index(track)];
  // Past a full second pass, as most recipes of a long run are, the recipe is only counted.
  if (c >= kNoMarkFrom) return;
  const TrackLook& look = LookOf(track);
  for (const MarkPlace& place : kMarkPlaces) {
    if (c >= place.below) continue;
    char glyph = static_cast<char>(place.second_pass ? look.second_glyph : kFirstPassGlyph);
    screen.Locate(look.label_row + place.row_offset, static_cast<int>(c - place.column_base));
    screen.WriteLine(std::string_view(&glyph, 1));
    return;
  }
}

int64_t ProgressTracks::Count(Track track) const {
  return counters_[Index(track)] - kStartCounter;
}

void ProgressTracks::ShowSummary(Screen& screen, int64_t line_count) const {
  screen.Locate(2, 25);
  screen.WriteText("  E.O.F. at Line ");
  screen.WriteNumber(line_count);
  screen.WriteLine();
  for (const TrackLook& look : kTrackLooks) {
    screen.Locate(look.label_row, 1);
    screen.WriteNumber(Count(look.track));  // a long count runs over the label, as it should
    screen.WriteLine();
  }
}

void ShowLineCounter(Screen& screen, int64_t n) {
  screen.Locate(kLineCounterRow, kLineCounterColumn);
  screen.WriteText(kLineCounterLabel);
  screen.WriteNumber(n);
}

void LineCounter::Show(Screen& screen, int64_t n) {
  if (!Holds(screen)) {
    ShowLineCounter(screen, n);
    Remember(screen, n);
    return;
  }
  // A collector sets its colour for its recipe: the counter then changes colour too.
  const bool recolour = drawn_[0].fg != screen.fg() || drawn_[0].bg != screen.bg();
  if (n < shown_ || static_cast<uint64_t>(n) >= wider_from_) {
    if (recolour) screen.Recolour(kLineCounterRow, kLineCounterColumn, drawn_size_);
    screen.Locate(kLineCounterRow, kLineNumberColumn);  // the label stands
    screen.WriteNumber(n);
    Remember(screen, n);
    return;
  }
  // The cells are made in the copy kept of them and put on the screen at once: cheaper
  // than writing the digits and the colours apart, and no cell is read back.
  size_t first = SetChangedDigits(n);
  if (recolour) {
    const auto fg = static_cast<uint8_t>(screen.fg());
    const auto bg = static_cast<uint8_t>(screen.bg());
    for (size_t i = 0; i < drawn_size_; ++i) {
      drawn_[i].fg = fg;
      drawn_[i].bg = bg;
    }
    first = 0;
  }
  screen.PutCells(kLineCounterRow, kLineCounterColumn + static_cast<int>(first),
                  std::span<const Cell>(drawn_.data() + first, drawn_size_ - first));
  // The cursor ends where ShowLineCounter leaves it, after the blank behind the number.
  screen.Locate(kLineCounterRow, kLineCounterColumn + static_cast<int>(drawn_size_));
  shown_ = n;
  generation_ = screen.generation();
}

bool LineCounter::Holds(const Screen& screen) const {
  // Every change to the cells or the cursor moves the generation on; when it has moved
  // (a mark drawn elsewhere) the cells themselves tell.
  if (&screen != screen_ || drawn_size_ == 0) return false;
  return screen.generation() == generation_ ||
         std::memcmp(screen.CellsAt(kLineCounterRow, kLineCounterColumn, drawn_size_).data(),
                     drawn_.data(), drawn_size_ * sizeof(Cell)) == 0;
}

size_t LineCounter::SetChangedDigits(int64_t n) {
  // From the right, the digits in which `n` differs from the number shown; the blank
  // after the number stays.
  size_t at = drawn_size_ - 1;
  for (uint64_t now = n, before = shown_; now != before; now /= 10, before /= 10) {
    drawn_[--at].glyph = static_cast<uint8_t>('0' + now % 10);
  }
  return at;
}

void LineCounter::Remember(const Screen& screen, int64_t n) {
  // The counter ends where the cursor stands, after the blank behind the number.
  drawn_size_ = static_cast<size_t>(screen.cursor().col - kLineCounterColumn);
  std::memcpy(drawn_.data(),
              screen.CellsAt(kLineCounterRow, kLineCounterColumn, drawn_size_).data(),
              drawn_size_ * sizeof(Cell));
  shown_ = n;
  screen_ = &screen;
  generation_ = screen.generation();
  wider_from_ = 0;
  if (n >= 0) {
    // Ten to the power of n's digit count; 19 digits at most, which uint64_t holds.
    wider_from_ = 10;
    while (wider_from_ <= static_cast<uint64_t>(n)) wider_from_ *= 10;
  }
}

void DrawBox(Screen& screen, int top, int bottom, int left, int right) {
  const int64_t width = std::max(right - left - 1, 0);  // columns between the two sides
  const std::string edge(static_cast<size_t>(width), static_cast<char>(196));
  auto horizontal = [&](int row, uint8_t left_corner, uint8_t right_corner) {
    screen.Locate(row, left);
    screen.WriteText(std::string(1, static_cast<char>(left_corner)) + edge +
                     static_cast<char>(right_corner));
  };
  const std::string_view side = "\xB3";  // 179, vertical line
  horizontal(top, 218, 191);
  for (int row = top + 1; row < bottom; ++row) {
    screen.Locate(row, left);
    screen.WriteText(side);
    screen.WriteBlanks(width);
    screen.WriteText(side);
  }
  horizontal(bottom, 192, 217);
}

void AlarmTone(Console& console) {
  console.screen().ClearScreen();
  for (int hz = 2000; hz >= 1000; hz -= 10) console.PlayTone(hz, 300.0 / hz);
}

}  // namespace druv
