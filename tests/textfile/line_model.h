#pragma once

// The line rules of LineReader, byte by byte, written as plainly as possible: the model
// the reader is checked against, by the unit tests and by the fuzz target.

#include <string>
#include <string_view>
#include <vector>

#include "textfile/line_reader.h"

namespace druv::testing {

/// The text the rules read: everything before the end mark, without NULs, and without a
/// UTF-8 byte-order mark in front.
inline std::string ModelText(std::string_view bytes) {
  std::string text;
  for (char byte : bytes.substr(0, bytes.find('\x1a'))) {
    if (byte != '\0') text += byte;
  }
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

/// The lines the rules make of `bytes`.
inline std::vector<std::string> ReferenceLines(std::string_view bytes,
                                               LineEnds ends = LineEnds::kCarriageReturn) {
  const std::string text = ModelText(bytes);
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (ends == LineEnds::kAny && text[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (text[i] == '\r' && (line.empty() || line.back() != '\n' ||
                                   (ends == LineEnds::kCarriageReturnLineFeed &&
                                    i + 1 < text.size() && text[i + 1] == '\n'))) {
      lines.push_back(line);
      line.clear();
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

/// LineReader::LineFeedsOnly once every line has been read.
inline bool ReferenceLineFeedsOnly(std::string_view bytes) {
  const std::string text = ModelText(bytes);
  return text.find('\n') != std::string::npos && text.find('\r') == std::string::npos;
}

}  // namespace druv::testing
