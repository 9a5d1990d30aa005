#include "console/ask_line.h"

#include <algorithm>
#include <csignal>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "console/key.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "textfile/stop_flag.h"

namespace druv {

namespace {

constexpr int kScreenCells = Screen::kRows * Screen::kCols;

/// A place on the screen counted in cells from the top left; column 81 (past a full row)
/// counts as the next row's first cell.
int CellOf(const Cursor& cursor) {
  return (cursor.row - 1) * Screen::kCols + (cursor.col - 1);
}

void LocateCell(Screen& screen, int cell) {
  cell = std::clamp(cell, 0, kScreenCells - 1);
  screen.Locate(cell / Screen::kCols + 1, cell % Screen::kCols + 1);
}

/// Where the answer stands on the screen, and how many glyphs of it the screen shows. It
/// wraps as the screen does, and moves up with it when a write on the bottom row scrolls.
class AnswerView {
 public:
  explicit AnswerView(Screen& screen) : screen_(screen), start_(CellOf(screen.cursor())) {}

  /// Shows `glyphs` from the answer's start, blanks what is left of a longer one shown
  /// before, and puts the cursor before glyph `cursor`.
  void Show(std::string_view glyphs, size_t cursor) {
    LocateCell(screen_, start_);
    screen_.WriteText(glyphs.substr(0, cursor));
    int mark = CellOf(screen_.cursor());
    const int scrolled_before_mark = Scrolled(cursor);
    screen_.WriteText(glyphs.substr(cursor));
    const size_t blanks = shown_ > glyphs.size() ? shown_ - glyphs.size() : 0;
    screen_.WriteBlanks(static_cast<int64_t>(blanks));
    shown_ = glyphs.size();
    const int scrolled = Scrolled(glyphs.size() + blanks);
    start_ -= scrolled * Screen::kCols;
    mark -= (scrolled - scrolled_before_mark) * Screen::kCols;
    // Typing at the end leaves the cursor where the last glyph put it, as plain echo does.
    if (cursor < glyphs.size() || blanks > 0) LocateCell(screen_, mark);
  }

 private:
  /// The rows the screen has scrolled since the answer's start, `written` glyphs on.
  int Scrolled(size_t written) const {
    return (start_ + static_cast<int>(written) - CellOf(screen_.cursor())) / Screen::kCols;
  }

  Screen& screen_;
  int start_;         // the cell of the answer's first glyph
  size_t shown_ = 0;  // glyphs the screen shows of the answer
};

/// Shows the answer, one glyph a character, with the cursor where the editor has it or,
/// once the answer is `done`, after its end (where the line then ends).
void ShowAnswer(AnswerView& view, const LineEditor& editor, bool done) {
  const std::string glyphs = ShownText(editor.text());
  const std::string_view before_cursor = std::string_view(editor.text()).substr(0, editor.cursor());
  view.Show(glyphs, done ? glyphs.size() : ShownText(before_cursor).size());
}

/// Reads one answer key by key, echoing it as the editor changes it; ends on Enter or
/// when no key can come. Ctrl-D on an empty answer ends the run as Ctrl-C does.
std::string ReadTypedAnswer(Console& console) {
  LineEditor editor;
  AnswerView view(console.screen());
  for (;;) {
    std::optional<Key> key = console.WaitKey();
    LineEditor::Outcome outcome = key ? editor.Press(*key) : LineEditor::Outcome::kDone;
    if (outcome == LineEditor::Outcome::kGiveUp) {
      RaiseStopFlag(SIGINT);
      CheckForStop();
    }
    const bool done = outcome == LineEditor::Outcome::kDone;
    ShowAnswer(view, editor, done);
    if (done) return editor.text();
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
      screen.WriteText(ShownText(answer));  // shown as if typed
    } else {
      answer = ReadTypedAnswer(console);
    }
    screen.WriteLine();
    if (answer.find(',') == std::string::npos) return answer;
    screen.WriteLine("Redo from start");
  }
}

}  // namespace druv
