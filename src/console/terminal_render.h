#pragma once

#include <array>
#include <string>

#include "console/screen.h"

namespace druv {

/// Turns Screen frames into the bytes that bring a terminal from the frame it shows to the
/// next one. Does no I/O: the device writes what Render returns in one write().
class TerminalRenderer {
 public:
  /// The bytes for `screen`: each changed cell as its UTF-8 glyph, with a cursor move only
  /// where a cell does not follow the one written last and an SGR only where the colours
  /// change, then the cursor's visibility, shape and place. The first frame, and the first
  /// after Invalidate(), draws every cell.
  std::string Render(const Screen& screen);
  /// The terminal's cells, colours and cursor are no longer known (it was cleared or
  /// resized), so the next Render draws everything.
  void Invalidate();

  /// Hands the terminal back: default colours, the cursor shown in the terminal's own
  /// shape and placed at `row`, `col` (column 81 counts as 80).
  static std::string RestoreBytes(int row, int col);
  /// Shown instead of the screen while the window is smaller than 80 x 25: what to do,
  /// from the top left, broken between words to fit the window as well as it can.
  static std::string TooSmallNotice(int cols, int rows);

 private:
  static constexpr int kCells = Screen::kRows * Screen::kCols;

  void MoveTo(int row, int col, std::string& out);
  void SetPen(uint8_t fg, uint8_t bg, std::string& out);

  std::array<Cell, kCells> shown_{};  // what the terminal shows, valid when shown_valid_
  bool shown_valid_ = false;
  int pen_fg_ = -1;          // foreground colour last sent, -1 unknown
  int pen_bg_ = -1;          // background colour last sent, -1 unknown
  int at_row_ = 0;           // the terminal's cursor row, 0 unknown
  int at_col_ = 0;           // the terminal's cursor column, 0 unknown
  int cursor_visible_ = -1;  // last sent: 1 shown, 0 hidden, -1 unknown
  int cursor_block_ = -1;    // last sent: 1 block, 0 underline, -1 unknown
};

}  // namespace druv
