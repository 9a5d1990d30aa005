#include "sorter/input_reader.h"

#include <utility>

#include "console/console.h"
#include "console/layout.h"
#include "console/screen.h"
#include "sorter/recipe_start.h"
#include "textfile/file_failure.h"
#include "textfile/line_reader.h"

namespace druv {

void InputReader::PassOverMail(const StartPrefilter& filter) {
  // The line at which the counter is due is left to the next read, which shows it.
  const int64_t most = next_refresh_ - line_no_ - 1;
  if (most <= 0) return;
  const auto ruled_out = [&filter](std::string_view line) { return !filter.MayStart(line); };
  line_no_ += static_cast<int64_t>(input_.PassOver(ruled_out, static_cast<size_t>(most)));
}

void InputReader::KeepWholeLine() {
  input_.TakeRest(&current_);
}

bool InputReader::NothingLeft() {
  current_ = {};
  if (line_no_ == 0) throw FileFailure{"Input past end of file", input_.path(), ""};
  return false;
}

void InputReader::Refresh() {
  next_refresh_ = line_no_ + counter_stride_;
  blocks_seen_ = input_.blocks_read();
  ShowCount();
  console_.Refresh();
}

Screen& InputReader::ScreenForDrawing() {
  ShowCount();
  return console_.screen();
}

void InputReader::SetColour(int fg, int bg) {
  Screen& screen = console_.screen();
  if (shown_ != line_no_ && pending_line_ != line_no_) {
    pending_line_ = line_no_;
    pending_fg_ = screen.fg();
    pending_bg_ = screen.bg();
  }
  screen.SetColour(fg, bg);
}

void InputReader::ShowCount() noexcept {
  if (shown_ == line_no_) return;
  Screen& screen = console_.screen();
  if (pending_line_ == line_no_) {  // no line was read since the colour changed
    const int fg = screen.fg();
    const int bg = screen.bg();
    screen.SetColour(pending_fg_, pending_bg_);
    counter_.Show(screen, line_no_);
    screen.SetColour(fg, bg);
  } else {
    counter_.Show(screen, line_no_);
  }
  shown_ = line_no_;
}

std::string& InputReader::StartRewrite() {
  building_.clear();
  return building_;
}

void InputReader::CommitRewrite() {
  std::swap(rewritten_, building_);  // both keep their capacity for the next rewrite
  current_ = rewritten_;
}

void InputReader::ReplaceCurrent(std::string_view text) {
  StartRewrite().assign(text);
  CommitRewrite();
}

}  // namespace druv
