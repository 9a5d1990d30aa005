#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace druv {

/// One character place: a code page 437 glyph and its PC text colours (0 to 15).
struct Cell {
  uint8_t glyph = ' ';
  uint8_t fg = 7;  // foreground colour
  uint8_t bg = 0;  // background colour
  bool operator==(const Cell&) const = default;
};
// Runs of cells are compared and copied as bytes.
static_assert(std::has_unique_object_representations_v<Cell>);

/// Where the cursor stands and how it looks. Rows and columns count from 1.
struct Cursor {
  int row = 1;
  int col = 1;  // 81 means "past the last column": the next glyph wraps first
  bool visible = true;
  int first_scan = 6;  // top scan line covered (0 top .. 7 bottom)
  int last_scan = 7;   // bottom scan line covered
  bool IsBlock() const { return first_scan <= 1 && last_scan >= 6; }
  bool operator==(const Cursor&) const = default;
};

/// The 80x25 text screen the whole program draws into, with the console operations.
/// It knows nothing of terminals: a Device shows it.
class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  Screen();

  /// Blanks every cell in the current colours and homes the cursor.
  void ClearScreen();
  void SetColour(int fg, int bg);
  void Locate(int row, int col);
  /// Shows or hides the cursor; the shape stays.
  void SetCursor(bool visible);
  void SetCursor(bool visible, int first_scan, int last_scan);
  /// Draws each byte as a glyph and moves on; past column 80 it goes on at the next row.
  void WriteText(std::string_view text);
  /// WriteText, then a line break; a break on the bottom row scrolls the screen up.
  void WriteLine(std::string_view text = {});
  /// A blank (or "-") in the sign place, all digits, then one blank.
  void WriteNumber(int64_t n);
  /// "####": right-aligned in four columns; a longer number is written in full.
  void WriteNumberFormatted(std::string_view format, int64_t n);
  void WriteBlanks(int64_t count);
  /// Gives `count` cells from a place on the current colours, their glyphs kept; the
  /// cursor stays where it is. Needs col + count - 1 <= kCols.
  void Recolour(int row, int col, size_t count);
  /// Draws `cells` as they are, colours and all, from a place on along its row; the cursor
  /// stays where it is. Needs col + cells.size() - 1 <= kCols.
  void PutCells(int row, int col, std::span<const Cell> cells) {
    std::copy(cells.begin(), cells.end(), cells_.begin() + Index(row, col));
    ++generation_;
  }
  /// Draws one glyph at a place in the current colours; the cursor stays where it is.
  void PutGlyph(int row, int col, uint8_t glyph) {
    cells_[Index(row, col)] = Cell{glyph, fg_, bg_};
    ++generation_;
  }

  const Cell& At(int row, int col) const { return cells_[Index(row, col)]; }
  /// `count` cells from a place on along its row. Needs col + count - 1 <= kCols.
  std::span<const Cell> CellsAt(int row, int col, size_t count) const {
    return {cells_.data() + Index(row, col), count};
  }
  const Cursor& cursor() const { return cursor_; }
  int fg() const { return fg_; }
  int bg() const { return bg_; }
  /// The glyphs of one row as UTF-8, trailing blanks removed.
  std::string RowText(int row) const;
  /// The glyph bytes of one row, all 80 of them.
  std::string RowBytes(int row) const;
  /// Grows on every change, so a device can skip a frame that did not change.
  uint64_t generation() const { return generation_; }

 private:
  static int Index(int row, int col) { return (row - 1) * kCols + (col - 1); }
  void Put(uint8_t glyph);
  void NewLine();
  void ScrollUp();

  std::array<Cell, kRows * kCols> cells_;
  Cursor cursor_;
  uint8_t fg_ = 7;
  uint8_t bg_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace druv
