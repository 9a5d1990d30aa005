#include "console/screen.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "console/cp437.h"

namespace druv {

Screen::Screen() {
  cells_.fill(Cell{});
}

void Screen::ClearScreen() {
  cells_.fill(Cell{' ', fg_, bg_});
  cursor_.row = 1;
  cursor_.col = 1;
  ++generation_;
}

void Screen::SetColour(int fg, int bg) {
  fg_ = static_cast<uint8_t>(fg & 15);
  bg_ = static_cast<uint8_t>(bg & 15);
}

void Screen::Locate(int row, int col) {
  cursor_.row = std::clamp(row, 1, kRows);
  cursor_.col = std::clamp(col, 1, kCols);
  ++generation_;
}

void Screen::SetCursor(bool visible) {
  cursor_.visible = visible;
  ++generation_;
}

void Screen::SetCursor(bool visible, int first_scan, int last_scan) {
  cursor_.visible = visible;
  cursor_.first_scan = std::clamp(first_scan, 0, 7);
  cursor_.last_scan = std::clamp(last_scan, 0, 7);
  ++generation_;
}

void Screen::Put(uint8_t glyph) {
  if (cursor_.col > kCols) NewLine();
  cells_[Index(cursor_.row, cursor_.col)] = Cell{glyph, fg_, bg_};
  ++cursor_.col;  // may reach 81: the wrap waits for the next glyph, so a full row plus a
                  // line break does not leave an empty row behind
}

void Screen::NewLine() {
  cursor_.col = 1;
  if (cursor_.row == kRows) {
    ScrollUp();
  } else {
    ++cursor_.row;
  }
}

void Screen::ScrollUp() {
  std::copy(cells_.begin() + kCols, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kCols, cells_.end(), Cell{' ', fg_, bg_});
}

void Screen::WriteText(std::string_view text) {
  // Text that ends on the current row cannot wrap, so it needs no test per glyph. The
  // line counter takes this path after every input line.
  if (text.size() <= static_cast<size_t>(kCols + 1 - cursor_.col)) {
    // The colours are copied first: a store to a cell could alias fg_ and bg_ and make
    // the compiler load them again for every glyph.
    const uint8_t fg = fg_;
    const uint8_t bg = bg_;
    Cell* out = cells_.data() + Index(cursor_.row, cursor_.col);
    for (char c : text) {
      out->glyph = static_cast<uint8_t>(c);
      out->fg = fg;
      out->bg = bg;
      ++out;
    }
    cursor_.col += static_cast<int>(text.size());
  } else {
    for (char c : text) Put(static_cast<uint8_t>(c));
  }
  ++generation_;
}

void Screen::WriteLine(std::string_view text) {
  WriteText(text);
  NewLine();
  ++generation_;
}

void Screen::WriteNumber(int64_t n) {
  // Built on the stack: the line counter writes a number after every input line.
  char text[24];  // sign place, up to 20 digits, the trailing blank
  text[0] = n < 0 ? '-' : ' ';
  // Built from the unsigned magnitude so the most negative value is written right too.
  uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  char* end = std::to_chars(text + 1, text + sizeof text - 1, magnitude).ptr;
  *end++ = ' ';
  WriteText(std::string_view(text, static_cast<size_t>(end - text)));
}

void Screen::WriteNumberFormatted(std::string_view format, int64_t n) {
  std::string digits = std::to_string(n);
  if (digits.size() < format.size()) digits.insert(0, format.size() - digits.size(), ' ');
  WriteText(digits);
}

void Screen::Recolour(int row, int col, size_t count) {
  const uint8_t fg = fg_;  // copied first, as in WriteText
  const uint8_t bg = bg_;
  Cell* cell = cells_.data() + Index(row, col);
  for (Cell* end = cell + count; cell != end; ++cell) {
    cell->fg = fg;
    cell->bg = bg;
  }
  ++generation_;
}

void Screen::WriteBlanks(int64_t count) {
  for (int64_t i = 0; i < count; ++i) Put(' ');
  ++generation_;
}

std::string Screen::RowBytes(int row) const {
  std::string bytes(kCols, ' ');
  for (int col = 1; col <= kCols; ++col) bytes[col - 1] = static_cast<char>(At(row, col).glyph);
  return bytes;
}

std::string Screen::RowText(int row) const {
  std::string bytes = RowBytes(row);
  bytes.erase(bytes.find_last_not_of(' ') + 1);
  std::string text;
  for (char c : bytes) text += Cp437ToUtf8(static_cast<uint8_t>(c));
  return text;
}

}  // namespace druv
