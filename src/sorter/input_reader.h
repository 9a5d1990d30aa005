#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/layout.h"
#include "sorter/recipe_buffer.h"
#include "textfile/line_reader.h"

namespace druv {

class Console;
class Screen;
class StartPrefilter;

/// How much of a line between recipes is held: the quoted-line test and the start tests
/// look no further than column 80, and a line that starts a recipe is then made whole.
constexpr size_t kLineHeadBytes = 1024;

/// The one read of the input in the sort phase: keeps the current line and the count of
/// lines read, and shows the count. The screen shows the exact count whenever it is
/// presented, and at the end of the phase, as if it were drawn after every read.
/// The input is one file or several read in turn; a read finds nothing left at the end of
/// each, and OpenNextFile goes on with the next. The lines a recipe took since its start
/// can be recorded and read again, as if the recipe had never started.
class InputReader {
 public:
  /// Shows and presents the counter at least every `counter_stride` lines (1: every line).
  InputReader(LineReader& input, Console& console, int64_t counter_stride)
      : input_(input),
        console_(&console),
        counter_stride_(counter_stride),
        next_refresh_(counter_stride) {}
  /// A reader that shows nothing: a worker's, which sorts a stretch of the input for the
  /// thread that shows the count. Its collectors note their colours in a StretchLog.
  explicit InputReader(LineReader& input)
      : input_(input), console_(nullptr), counter_stride_(kNever), next_refresh_(kNever) {}
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;

  /// Reads the next line into current() and counts it. Returns false when nothing is
  /// left in the file being read.
  bool ReadInputLine() {
    const bool got = replaying_ ? Replay() : Counted(NextLine(kWholeLine));
    if (got && recording_) recorded_.emplace_back(current_);
    return got;
  }
  /// ReadInputLine for a line between recipes: of a long line only the first
  /// kLineHeadBytes or so are held, so mail text costs no memory whatever its lines' length.
  bool ReadLineHead() {
    if (!replaying_) return Counted(NextLine(kLineHeadBytes));
    // Recording goes on between recipes only while lines are read again, which are whole.
    Replay();
    if (recording_) recorded_.emplace_back(current_);
    return true;
  }

  /// The files read after the one the reader holds, in turn, with the same line ends.
  void SetFollowingFiles(std::vector<std::string> names, LineEnds ends);
  /// Once a read found the file used up: opens the next file. False when none is left;
  /// then throws FileFailure "Input past end of file" if no file held a line.
  bool OpenNextFile();
  /// The file being read: 0 for the first.
  size_t file_index() const { return file_index_; }
  /// The line reader of the file being read, for what it noticed in it.
  const LineReader& file() const { return input_; }

  /// Keeps from now on the current line and every line read after it, until StopRecording.
  void StartRecording();
  void StopRecording();
  /// The lines kept since StartRecording, the first one that line, as read.
  const std::vector<std::string>& recorded() const { return recorded_; }
  /// Goes back to the recorded line `index`: the next reads give the recorded lines from it
  /// again, with their numbers, and then go on where reading had got to. The lines recorded
  /// before it stay recorded, and recording goes on after them; with none, it stops.
  void ReplayRecordedFrom(size_t index);

  /// From now on, the recorded line `index` is read as mail, whatever it holds: the
  /// start line of a recipe that was set aside, when it is read again.
  void ReadRecordedLineAsMail(size_t index);
  /// The same for line `line` of file `file` (0 for the first), set before the run.
  void ReadLineAsMail(size_t file, int64_t line) { as_mail_.push_back({file, line}); }
  /// The current line is to be read as mail: no start test may hold on it.
  bool current_reads_as_mail() const {
    return !as_mail_.empty() && ReadsAsMail({file_index_, line_no()});
  }
  /// The same for the recorded line `index`.
  bool RecordedLineReadsAsMail(size_t index) const {
    return !as_mail_.empty() && ReadsAsMail({file_index_, RecordedLineNo(index)});
  }
  /// Where the recorded line `index` stands: its file and its number there.
  std::pair<size_t, int64_t> RecordedPlace(size_t index) const {
    return {file_index_, RecordedLineNo(index)};
  }
  /// Passes over the lines ahead that `filter` rules out as recipe starts, counting each as
  /// read, as far as the input holds them ready; the next read takes the line it stopped
  /// at. The count is shown and presented at the same lines as if each had been read.
  void PassOverMail(const StartPrefilter& filter);
  /// Stores in `buffer` the lines ahead that `pass` holds for, while fewer than `most` are
  /// stored, as far as the input holds them ready as StoreCurrent keeps them; counts each
  /// as read and returns how many. The next read takes the line it stopped at, and the count
  /// is shown and presented at the same lines as if each had been read. Lines recorded or
  /// read again are not passed over: they are read one by one.
  template <class Pass>
  size_t StoreLinesAhead(RecipeBuffer& buffer, Pass&& pass, size_t most);
  /// Makes the current line whole after ReadLineHead: a recipe keeps its start line.
  void KeepWholeLine();
  /// Stores the current line as the next line of `buffer`. A line that stands as read in
  /// the input's buffer is kept there, and copied only when the recipe is written or the
  /// input's buffer is about to be filled again: most lines of a recipe are copied a run
  /// at a time.
  void StoreCurrent(RecipeBuffer& buffer) {
    const std::string_view in_place = input_.WithCrLf(current_);
    stored_in_place_ = !in_place.empty();
    if (in_place.empty()) {
      buffer.Push(current_);
    } else {
      buffer.PushInPlace(in_place);
      keeping_ = &buffer;
    }
  }
  /// The line read last, or its rewrite; valid until the next read or rewrite.
  std::string_view current() const { return current_; }
  /// The number of the current line in its file; the first line is line 1.
  int64_t line_no() const { return line_no_ - file_first_; }
  /// Lines read so far, of all files; a line read again is not counted again.
  int64_t count() const { return line_no_ > furthest_ ? line_no_ : furthest_; }
  /// The screen for a collector to draw its recipe's mark on. The counter is not brought
  /// up to date first, as it would be if drawn after every read: a mark stands apart from
  /// it, and ShowCount leaves the cursor where the mark did.
  Screen& ScreenForMark();
  /// Sets the colour the next lines are read in, as a collector does for its recipe. The
  /// count of the lines read so far is still drawn in the colour they were read in, when
  /// it is drawn; drawing it here would be drawn over before it is seen.
  void SetColour(int fg, int bg);
  /// Draws the count of lines read unless the screen shows it already. When a mark was
  /// drawn after the last line was read, the cursor stays where the mark left it.
  void ShowCount() noexcept;

  /// Counts the lines up to `count` in all as read, as the thread that takes in what
  /// workers sorted does, and shows the count when it is due. Needs no line recorded or
  /// read again.
  void CountUpTo(int64_t count) {
    line_no_ = count;
    if (line_no_ >= next_refresh_) Refresh();
  }
  /// True when the next line comes from the file as it is read: none is recorded, nor
  /// read again, and the current line stands as read.
  bool reads_on_as_read() const { return !recording_ && !replaying_ && !current_replayed_; }
  /// Counts the current line, just read, as not read yet: it is read again after
  /// ReadOnFrom.
  void UncountCurrent() {
    --line_no_;
    current_ = {};
  }
  /// Reads nothing ahead while workers read the file being read (see ReadOnFrom).
  void LeaveReadingToWorkers() { input_.StopReadingAhead(); }
  /// Reads on from byte `offset` of the file being read, the start of a line, as if the
  /// lines before it had been read: what workers sorted ends there.
  void ReadOnFrom(uint64_t offset);

  /// A cleared text to build the rewrite of the current line in; current() stays readable
  /// meanwhile. CommitRewrite makes the text the current line.
  std::string& StartRewrite();
  void CommitRewrite();
  /// Replaces the current line by a fixed text.
  void ReplaceCurrent(std::string_view text);

 private:
  /// Counts the line just read (`got`); false when nothing was left. Inline, as it is
  /// done for every line of a recipe.
  bool Counted(bool got) {
    if (!got) return NothingLeft();
    ++line_no_;
    // Drawing and presenting the counter after every line would cost more than reading
    // it. It is drawn every counter_stride_ lines and after every wait for the file, so it
    // climbs as fast as the file comes, and then presented; the end of the phase brings
    // it up to date.
    if (line_no_ >= next_refresh_ || input_.blocks_read() != blocks_seen_) Refresh();
    current_replayed_ = false;
    return true;
  }
  /// The next line, whole or of at most about `head` bytes. A line that does not stand
  /// whole in the input's buffer may need it filled again: the lines kept in it are copied
  /// out first.
  bool NextLine(size_t head) {
    return input_.Next(&current_, head, [this] { CopyKeptLines(); });
  }
  /// Copies the lines a buffer keeps in the input's buffer (StoreCurrent) out of it.
  void CopyKeptLines() {
    if (keeping_ == nullptr) return;
    keeping_->CopyLinesInPlace();
    keeping_ = nullptr;
  }
  /// The read found nothing left in the file: false.
  bool NothingLeft();
  /// The next recorded line read again.
  bool Replay();
  /// Shows and presents the counter, and notes when it is due next.
  void Refresh();
  bool ReadsAsMail(std::pair<size_t, int64_t> place) const;
  int64_t RecordedLineNo(size_t index) const {
    return record_start_ - file_first_ + static_cast<int64_t>(index);
  }

  static constexpr size_t kWholeLine = LineReader::kWholeLine;
  static constexpr int64_t kNever = INT64_MAX / 2;  // a count no input reaches

  LineReader& input_;
  Console* console_;                 // null: the count is never shown
  RecipeBuffer* keeping_ = nullptr;  // keeps lines in place in the input's buffer
  bool stored_in_place_ = false;     // the line StoreCurrent stored last was kept so
  int64_t counter_stride_;
  std::string_view current_;  // into the reader's buffer, or into rewritten_
  int64_t line_no_ = 0;
  int64_t next_refresh_;    // the line after which the counter is shown and presented
  int64_t shown_ = 0;       // the count the screen shows
  int64_t marked_at_ = -1;  // count() when ScreenForMark was last asked for
  // The colour the lines up to pending_line_ were read in, when it has changed since.
  int64_t pending_line_ = -1;
  int pending_fg_ = 0;
  int pending_bg_ = 0;
  uint64_t blocks_seen_ = 0;  // the input's blocks_read() at the last refresh
  LineCounter counter_;
  std::string rewritten_;  // the current line once rewritten
  std::string building_;   // the next rewrite, built while the current line is still read

  std::vector<std::string> following_;  // the files still to read after this one
  size_t next_following_ = 0;           // the next of them to open
  LineEnds line_ends_ = LineEnds::kCarriageReturn;
  size_t file_index_ = 0;
  int64_t file_first_ = 0;  // lines read before the current file

  bool recording_ = false;
  std::vector<std::string> recorded_;  // since StartRecording
  int64_t record_start_ = 0;           // line_no_ of the first line recorded
  // Lines read as mail, by file and line: only those a replay can still reach are kept.
  std::vector<std::pair<size_t, int64_t>> as_mail_;
  // Lines read again: those from replay_next_ on are lines line_no_ + 1 to furthest_.
  bool replaying_ = false;
  bool current_replayed_ = false;  // current_ is a line read again, already whole
  std::vector<std::string> replay_;
  size_t replay_next_ = 0;
  int64_t furthest_ = 0;  // the most lines read before the last step back
};

template <class Pass>
size_t InputReader::StoreLinesAhead(RecipeBuffer& buffer, Pass&& pass, size_t most) {
  if (replaying_ || recording_) return 0;
  // The lines ahead most likely end as the line stored last (the current one) did: in
  // CR LF where it was kept in place, in LF alone where it ended so. Where it was a copy of
  // a rebuilt line, those ahead may need rebuilding too. A look for the other line end
  // would fail, and cost a second scan of each line.
  const bool lf_alone = !stored_in_place_;
  if (lf_alone && !input_.EndedByLineFeed(current_)) return 0;
  // The line at which the counter is due is left to the next read, which shows it.
  const int64_t before_due = next_refresh_ - line_no_ - 1;
  if (before_due <= 0) return 0;
  const size_t limit = std::min(most, static_cast<size_t>(before_due));
  size_t stored = 0;
  // A loop for each line end, so the CR LF one stays as tight as it was; `pass` is made
  // inline in both (the collectors' tests are declared inline for it).
  if (lf_alone) {
    // Sort files need CR LF: these are copied with it, as StoreCurrent does.
    stored = input_.PassOverLineFeedEnded(
        [&](std::string_view line) {
          if (!pass(line)) return false;
          buffer.Push(line);
          return true;
        },
        limit);
  } else {
    input_.PassOverWritten(
        [&](std::string_view line) {
          if (!pass(line)) return false;
          buffer.PushInPlace({line.data(), line.size() + 2});  // each is followed by CR LF
          ++stored;
          return true;
        },
        limit);
    if (stored != 0) keeping_ = &buffer;
  }
  line_no_ += static_cast<int64_t>(stored);
  return stored;
}

}  // namespace druv
