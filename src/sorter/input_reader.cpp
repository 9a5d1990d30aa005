#include "sorter/input_reader.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

#include "console/console.h"
#include "console/layout.h"
#include "console/screen.h"
#include "sorter/recipe_start.h"
#include "textfile/file_failure.h"
#include "textfile/line_reader.h"

namespace druv {

void InputReader::PassOverMail(const StartPrefilter& filter) {
  if (replaying_) return;  // the lines read again are examined one by one
  // The line at which the counter is due is left to the next read, which shows it.
  const int64_t most = next_refresh_ - line_no_ - 1;
  if (most <= 0) return;
  const auto ruled_out = [&filter](std::string_view line) { return !filter.MayStart(line); };
  line_no_ += static_cast<int64_t>(input_.PassOver(ruled_out, static_cast<size_t>(most)));
}

void InputReader::KeepWholeLine() {
  if (current_replayed_) return;
  CopyKeptLines();  // the rest of the line may need the buffer filled again
  input_.TakeRest(&current_);
}

bool InputReader::NothingLeft() {
  current_ = {};
  return false;
}

void InputReader::SetFollowingFiles(std::vector<std::string> names, LineEnds ends) {
  following_ = std::move(names);
  next_following_ = 0;
  line_ends_ = ends;
}

bool InputReader::OpenNextFile() {
  if (next_following_ == following_.size()) {
    if (count() == 0) throw FileFailure{"Input past end of file", input_.path(), ""};
    return false;
  }
  CopyKeptLines();
  input_.Open(following_[next_following_++], line_ends_);
  ++file_index_;
  file_first_ = line_no_;
  return true;
}

void InputReader::StartRecording() {
  recorded_.clear();
  recorded_.emplace_back(current_);
  record_start_ = line_no_;
  recording_ = true;
  // No replay goes back before the line recorded first.
  std::erase_if(as_mail_, [this](const std::pair<size_t, int64_t>& place) {
    return place < std::pair<size_t, int64_t>{file_index_, line_no()};
  });
}

void InputReader::ReadRecordedLineAsMail(size_t index) {
  as_mail_.push_back(RecordedPlace(index));
}

bool InputReader::ReadsAsMail(std::pair<size_t, int64_t> place) const {
  return std::find(as_mail_.begin(), as_mail_.end(), place) != as_mail_.end();
}

void InputReader::StopRecording() {
  recording_ = false;
  recorded_.clear();
}

void InputReader::ReplayRecordedFrom(size_t index) {
  // What is still to be read again follows the recorded lines, which come first.
  const auto first_again = recorded_.begin() + static_cast<std::ptrdiff_t>(index);
  std::vector<std::string> again(std::make_move_iterator(first_again),
                                 std::make_move_iterator(recorded_.end()));
  if (replaying_) {
    again.reserve(again.size() + replay_.size() - replay_next_);
    for (size_t i = replay_next_; i < replay_.size(); ++i) again.push_back(std::move(replay_[i]));
  }
  furthest_ = count();
  line_no_ = record_start_ + static_cast<int64_t>(index) - 1;
  replay_ = std::move(again);
  replay_next_ = 0;
  replaying_ = !replay_.empty();
  current_ = {};  // it may have stood in the lines just moved
  recorded_.resize(index);
  if (index == 0) StopRecording();
}

bool InputReader::Replay() {
  current_ = replay_[replay_next_++];
  current_replayed_ = true;
  ++line_no_;
  // The last line read again stays in replay_ while it is the current line.
  if (replay_next_ == replay_.size()) replaying_ = false;
  return true;
}

void InputReader::Refresh() {
  next_refresh_ = line_no_ + counter_stride_;
  blocks_seen_ = input_.blocks_read();
  if (console_ == nullptr) return;
  ShowCount();
  console_->Refresh();
}

void InputReader::ReadOnFrom(uint64_t offset) {
  CopyKeptLines();
  current_ = {};
  input_.ReadOnFrom(offset);
  blocks_seen_ = input_.blocks_read();
}

Screen& InputReader::ScreenForMark() {
  // Drawing the counter for each recipe would cost more than the rest of writing it.
  marked_at_ = count();
  return console_->screen();
}

void InputReader::SetColour(int fg, int bg) {
  Screen& screen = console_->screen();
  if (shown_ != count() && pending_line_ != count()) {
    pending_line_ = count();
    pending_fg_ = screen.fg();
    pending_bg_ = screen.bg();
  }
  screen.SetColour(fg, bg);
}

void InputReader::ShowCount() noexcept {
  const int64_t lines = count();
  if (shown_ == lines) return;
  Screen& screen = console_->screen();
  // Drawn after every read, the counter would have been drawn before any mark drawn since.
  const Cursor after_mark = screen.cursor();
  if (pending_line_ == lines) {  // no line was read since the colour changed
    const int fg = screen.fg();
    const int bg = screen.bg();
    screen.SetColour(pending_fg_, pending_bg_);
    counter_.Show(screen, lines);
    screen.SetColour(fg, bg);
  } else {
    counter_.Show(screen, lines);
  }
  if (marked_at_ == lines) screen.Locate(after_mark.row, after_mark.col);
  shown_ = lines;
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
