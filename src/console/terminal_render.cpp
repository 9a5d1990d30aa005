#include "console/terminal_render.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/word_wrap.h"

namespace druv {
namespace {

// ANSI colour number of each PC colour 0-7. The PC palette orders blue before red
// (black, blue, green, cyan, red, magenta, brown, white); ANSI orders red first.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The pen of a cell on background 8 (grey): the terminal's own colours. Only the closing
// screen is grey, and what it leaves behind after the run should look like the shell's
// own screen, in a light terminal as in a dark one.
constexpr int kTerminalColours = 16;
constexpr int kGreyBackground = 8;

// SGR parameter for a foreground: 30-37, 90-97 for the bright half 8-15, 39 the default.
int FgParam(int pc) {
  if (pc == kTerminalColours) return 39;
  return (pc < 8 ? 30 : 90) + kAnsiOfPc[pc & 7];
}
// SGR parameter for a background: 40-47, 100-107 for 8-15, 49 the default.
int BgParam(int pc) {
  if (pc == kTerminalColours) return 49;
  return (pc < 8 ? 40 : 100) + kAnsiOfPc[pc & 7];
}

void AppendNumber(int n, std::string& out) {
  out += std::to_string(n);
}

void AppendMove(int row, int col, std::string& out) {
  out += "\x1b[";
  AppendNumber(row, out);
  out += ';';
  AppendNumber(col, out);
  out += 'H';
}

}  // namespace

void TerminalRenderer::Invalidate() {
  shown_valid_ = false;
  pen_fg_ = pen_bg_ = -1;
  at_row_ = at_col_ = 0;
  cursor_visible_ = cursor_block_ = -1;
}

void TerminalRenderer::MoveTo(int row, int col, std::string& out) {
  if (row == at_row_ && col == at_col_) return;
  AppendMove(row, col, out);
  at_row_ = row;
  at_col_ = col;
}

void TerminalRenderer::SetPen(int fg, int bg, std::string& out) {
  if (bg == kGreyBackground) fg = bg = kTerminalColours;
  bool fg_changed = fg != pen_fg_;
  bool bg_changed = bg != pen_bg_;
  if (!fg_changed && !bg_changed) return;
  out += "\x1b[";
  if (fg_changed) AppendNumber(FgParam(fg), out);
  if (fg_changed && bg_changed) out += ';';
  if (bg_changed) AppendNumber(BgParam(bg), out);
  out += 'm';
  pen_fg_ = fg;
  pen_bg_ = bg;
}

void TerminalRenderer::SetWindowRows(int rows) {
  window_rows_ = rows;
}

int TerminalRenderer::TopRow(int cursor_row) const {
  return window_rows_ < Screen::kRows && cursor_row > window_rows_ ? cursor_row - window_rows_ + 1
                                                                   : 1;
}

int TerminalRenderer::WindowRow(int row) const {
  return std::clamp(row - top_row_ + 1, 1, LastWindowRow());
}

std::string TerminalRenderer::Render(const Screen& screen) {
  std::string out;
  const int top = TopRow(screen.cursor().row);
  if (top != top_row_) {
    top_row_ = top;
    shown_valid_ = false;  // every window row now shows another screen row
  }
  const int last = top + LastWindowRow() - 1;
  for (int row = top; row <= last; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      const Cell& cell = screen.At(row, col);
      Cell& shown = shown_[(row - 1) * Screen::kCols + (col - 1)];
      if (shown_valid_ && shown == cell) continue;
      MoveTo(row - top + 1, col, out);
      SetPen(cell.fg, cell.bg, out);
      if (utf8_) {
        out += Cp437ToUtf8(cell.glyph);
      } else {
        out += Cp437ToAscii(cell.glyph);
      }
      shown = cell;
      // After the last column the terminal's cursor waits to wrap; where it then stands
      // differs between terminals, so the next cell gets a move of its own.
      at_col_ = col < Screen::kCols ? col + 1 : 0;
      if (at_col_ == 0) at_row_ = 0;
    }
  }
  shown_valid_ = true;

  const Cursor& cursor = screen.cursor();
  int visible = cursor.visible ? 1 : 0;
  if (visible != cursor_visible_) {
    out += visible ? "\x1b[?25h" : "\x1b[?25l";
    cursor_visible_ = visible;
  }
  int block = cursor.IsBlock() ? 1 : 0;
  if (block != cursor_block_) {
    out += block ? "\x1b[2 q" : "\x1b[4 q";  // DECSCUSR steady block / steady underline
    cursor_block_ = block;
  }
  MoveTo(WindowRow(cursor.row), std::min(cursor.col, Screen::kCols), out);
  return out;
}

std::string TerminalRenderer::RestoreBytes(int row, int col) {
  std::string out = "\x1b[0m\x1b[?25h\x1b[0 q";  // default colours, cursor on, own shape
  AppendMove(row, std::min(col, Screen::kCols), out);
  return out;
}

std::string TerminalRenderer::TooSmallNotice(int cols, int rows) {
  std::string full = "DRUV needs a window of at least 80 x 24; this one is " +
                     std::to_string(cols) + " x " + std::to_string(rows) +
                     ". Enlarge the window to go on, or press Ctrl-C to quit.";
  constexpr std::string_view kShort = "Enlarge the window to 80 x 24, or press Ctrl-C to quit.";
  auto width = static_cast<size_t>(std::max(cols, 1));
  std::vector<std::string_view> lines = BreakBetweenWords(full, width);
  if (lines.size() > static_cast<size_t>(rows)) lines = BreakBetweenWords(kShort, width);
  lines.resize(std::min(lines.size(), static_cast<size_t>(std::max(rows, 1))));
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    AppendMove(static_cast<int>(i) + 1, 1, out);
    out += lines[i].substr(0, width);  // a word wider than the window would wrap and scroll
  }
  return out;
}

}  // namespace druv
