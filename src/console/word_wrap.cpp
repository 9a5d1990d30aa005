#include "console/word_wrap.h"

#include "console/screen.h"

namespace druv {

std::vector<std::string_view> BreakBetweenWords(std::string_view text, size_t width) {
  std::vector<std::string_view> lines;
  while (text.size() > width) {
    // The last blank that still lets the line fit; a blank right at `width` counts.
    size_t cut = text.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0) {
      cut = text.find(' ', width);  // one word longer than a line: keep it whole
      if (cut == std::string_view::npos) break;
    }
    lines.push_back(text.substr(0, cut));
    text.remove_prefix(cut + 1);
  }
  lines.push_back(text);
  return lines;
}

void WriteWrapped(Screen& screen, std::string_view text) {
  for (std::string_view line : BreakBetweenWords(text, Screen::kCols)) screen.WriteLine(line);
}

}  // namespace druv
