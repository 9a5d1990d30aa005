#pragma once

#include <cstring>
#include <string_view>

namespace druv {

// Byte tests and cuts on one line of text, shared by the sort phase and the converters;
// columns count from 1. A line too short to hold the whole text never matches it.

// Nearly every test fails at the text's first two bytes, so they are compared before
// memcmp is called: every input line meets many of these tests.

/// True when `line` begins with `text`; an empty `text` matches no line.
inline bool BeginsWith(std::string_view line, std::string_view text) {
  return !text.empty() && line.size() >= text.size() && line[0] == text[0] &&
         (text.size() < 2 || line[1] == text[1]) &&
         std::memcmp(line.data(), text.data(), text.size()) == 0;
}

/// True when `text` stands at column `col` of `line`.
inline bool TextAt(std::string_view line, size_t col, std::string_view text) {
  return line.size() >= col - 1 + text.size() && (text.empty() || line[col - 1] == text[0]) &&
         std::memcmp(line.data() + col - 1, text.data(), text.size()) == 0;
}

/// The byte at column `col`, or 0 when the line does not reach it.
inline unsigned char CharAt(std::string_view line, size_t col) {
  return col <= line.size() ? static_cast<unsigned char>(line[col - 1]) : 0;
}

/// Columns `first` to `last` of `line`, fewer where the line is shorter.
inline std::string_view ColumnRange(std::string_view line, size_t first, size_t last) {
  if (first > line.size()) return {};
  return line.substr(first - 1, last - first + 1);
}

/// The characters from `column` to the end; empty when the line is shorter.
constexpr std::string_view FromColumn(std::string_view line, size_t column) {
  return column - 1 < line.size() ? line.substr(column - 1) : std::string_view();
}

/// At most `count` characters from `column` on; shorter or empty near the line's end.
constexpr std::string_view ColumnsFrom(std::string_view line, size_t column, size_t count) {
  return FromColumn(line, column).substr(0, count);
}

/// `text` without blanks (code 32) at the start.
constexpr std::string_view TrimLeadingBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

/// `text` without blanks at the end.
constexpr std::string_view TrimTrailingBlanks(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

/// `text` without blanks at either end.
constexpr std::string_view TrimBlanks(std::string_view text) {
  return TrimTrailingBlanks(TrimLeadingBlanks(text));
}

}  // namespace druv
