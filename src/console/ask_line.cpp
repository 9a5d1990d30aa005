#include "console/ask_line.h"

#include <optional>
#include <string>

#include "console/console.h"
#include "console/key.h"
#include "console/screen.h"

namespace druv {

namespace {

/// How many bytes the last character of `text` takes: a whole UTF-8 sequence when the
/// tail is one, else a single byte (code page 437 text is one byte a character).
size_t LastCharacterSize(const std::string& text) {
  size_t continuation = 0;
  while (continuation < 3 && continuation < text.size() &&
         (static_cast<uint8_t>(text[text.size() - 1 - continuation]) & 0xC0) == 0x80) {
    ++continuation;
  }
  if (continuation == 0 || continuation == text.size()) return 1;
  uint8_t lead = static_cast<uint8_t>(text[text.size() - 1 - continuation]);
  size_t expected = (lead & 0xE0) == 0xC0   ? 1
                    : (lead & 0xF0) == 0xE0 ? 2
                    : (lead & 0xF8) == 0xF0 ? 3
                                            : 0;
  return expected == continuation ? continuation + 1 : 1;
}

/// Blanks the cell before the cursor and steps back onto it, also across a wrapped row.
void RubOut(Screen& screen) {
  int row = screen.cursor().row;
  int col = screen.cursor().col - 1;  // the cursor may stand at 81, just past a full row
  if (col < 1) {
    if (row == 1) return;
    --row;
    col = Screen::kCols;
  }
  screen.Locate(row, col);
  screen.WriteText(" ");
  screen.Locate(row, col);
}

/// Reads one answer key by key, echoing it; ends on Enter or when no key can come.
std::string ReadTypedAnswer(Console& console) {
  Screen& screen = console.screen();
  std::string answer;
  for (;;) {
    std::optional<Key> key = console.WaitKey();
    if (!key || key->kind == Key::Kind::kEnter) return answer;
    switch (key->kind) {
      case Key::Kind::kChar: {
        std::string typed = key->Text();
        answer += typed;
        screen.WriteText(typed);  // each byte shows as one glyph
        break;
      }
      case Key::Kind::kBackspace:
        if (answer.empty()) break;
        for (size_t n = LastCharacterSize(answer); n > 0; --n) {
          answer.pop_back();
          RubOut(screen);  // each byte shows as one glyph
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace

std::string AskLine(Console& console, std::string_view prompt) {
  Screen& screen = console.screen();
  for (;;) {
    screen.WriteText(prompt);
    screen.WriteText("? ");
    std::string answer;
    if (std::optional<std::string> line = console.device().ReadAnswerLine()) {
      answer = *line;
      screen.WriteText(answer);  // shown as if typed
    } else {
      answer = ReadTypedAnswer(console);
    }
    screen.WriteLine();
    if (answer.find(',') == std::string::npos) return answer;
    screen.WriteLine("Redo from start");
  }
}

}  // namespace druv
