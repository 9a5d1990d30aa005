#pragma once

#include <algorithm>
#include <array>
#include <string>

#include "console/screen.h"

namespace druv {

/// Turns Screen frames into the bytes that bring a terminal from the frame it shows to the
/// next one. Does no I/O: the device writes what Render returns in one write().
class TerminalRenderer {
 public:
  /// `utf8`: the terminal's character set is UTF-8; else each glyph goes out as its ASCII
  /// stand-in (Cp437ToAscii).
  explicit TerminalRenderer(bool utf8 = true) : utf8_(utf8) {}

  /// The bytes for `screen`: each changed cell as its UTF-8 glyph, with a cursor move only
  /// where a cell does not follow the one written last and an SGR only where the colours
  /// change, then the cursor's visibility, shape and place. The first frame, and the first
  /// after Invalidate(), draws every cell.
  std::string Render(const Screen& screen);
  /// The terminal's cells, colours and cursor are no longer known (it was cleared or
  /// resized), so the next Render draws everything.
  void Invalidate();
  /// How many rows the window has. With fewer than 25 (24 at least) row 25 is not drawn,
  /// unless the cursor stands on it (a long listing scrolled the prompt there): then the
  /// window shows rows 2 to 25, so what is typed stays in sight.
  void SetWindowRows(int rows);
  /// The window row that shows screen row `row`, within the window.
  int WindowRow(int row) const;
  /// The last window row the screen is drawn on: what lies below it is not the picture.
  int LastWindowRow() const { return std::min(window_rows_, Screen::kRows); }

  /// Hands the terminal back: default colours, the cursor shown in the terminal's own
  /// shape and placed at window row `row`, column `col` (column 81 counts as 80).
  static std::string RestoreBytes(int row, int col);
  /// Shown instead of the screen while the window is smaller than 80 x 24: what to do,
  /// from the top left, broken between words to fit the window as well as it can.
  static std::string TooSmallNotice(int cols, int rows);

 private:
  static constexpr int kCells = Screen::kRows * Screen::kCols;

  /// The first screen row the window shows, for the screen's cursor row.
  int TopRow(int cursor_row) const;
  void MoveTo(int row, int col, std::string& out);
  /// Sends the colours of a cell unless they are on already.
  void SetPen(int fg, int bg, std::string& out);

  bool utf8_;
  std::array<Cell, kCells> shown_{};  // what the terminal shows, valid when shown_valid_
  bool shown_valid_ = false;
  int pen_fg_ = -1;          // foreground colour last sent (16 the terminal's own), -1 unknown
  int pen_bg_ = -1;          // background colour last sent (16 the terminal's own), -1 unknown
  int at_row_ = 0;           // the terminal's cursor row, 0 unknown
  int at_col_ = 0;           // the terminal's cursor column, 0 unknown
  int cursor_visible_ = -1;  // last sent: 1 shown, 0 hidden, -1 unknown
  int cursor_block_ = -1;    // last sent: 1 block, 0 underline, -1 unknown
  int window_rows_ = Screen::kRows;  // the window's height in rows
  int top_row_ = 1;                  // the screen row shown on the window's first row
};

}  // namespace druv
