#pragma once

#include <cstddef>
#include <string_view>

namespace druv {

// Cuts of a line by 1-based columns, and blank trimming. A blank is code 32 only.

/// The characters from `column` to the end; empty when the line is shorter.
constexpr std::string_view FromColumn(std::string_view line, size_t column) {
  return column - 1 < line.size() ? line.substr(column - 1) : std::string_view();
}

/// At most `count` characters from `column` on; shorter or empty near the line's end.
constexpr std::string_view Columns(std::string_view line, size_t column, size_t count) {
  return FromColumn(line, column).substr(0, count);
}

constexpr std::string_view TrimLeadingBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

constexpr std::string_view TrimTrailingBlanks(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

constexpr std::string_view TrimBlanks(std::string_view text) {
  return TrimTrailingBlanks(TrimLeadingBlanks(text));
}

}  // namespace druv
