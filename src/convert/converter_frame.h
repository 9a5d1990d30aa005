#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "convert/conversion_jobs.h"
#include "convert/export_record.h"
#include "convert/import_file_writer.h"
#include "convert/json_objects.h"
#include "convert/record.h"
#include "kinds/recipe_kinds.h"
#include "settings/settings.h"
#include "textfile/line_reader.h"
#include "textfile/line_writer.h"
#include "textfile/stop_flag.h"

namespace druv {

/// The order of a converter's three start-up steps. It shows only when a file cannot be
/// opened: whether the label is on the screen by then.
enum class StartUpOrder {
  kSettingsFilesLabel,  // A, B, C
  kSettingsLabelFiles,  // A, C, B
  kFilesLabelSettings,  // B, C, A
};

/// What tells one converter's frame from another's.
struct ConverterSetup {
  std::string_view sort_file;    // read from its start
  std::string_view output_file;  // receives the export records
  LineWriter::Mode output_mode;  // kEmpty, or kAppend for the file both Meal-Master runs share
  std::string_view label;        // shown at column 28 of `row`
  int row;                       // the count goes to columns 22-25 of the same row
  StartUpOrder order;
  BodyReader read_body = nullptr;  // none: every body line is a direction
};

/// The setup of the converter of `file`: its files, label and row are the file's row of
/// kRecipeKinds.
constexpr ConverterSetup SetupFor(SortFileId file, StartUpOrder order, BodyReader read_body) {
  const RecipeKind& kind = KindOf(file);
  return {kind.sort_file,
          kind.output_file,
          kind.output_appends ? LineWriter::Mode::kAppend : LineWriter::Mode::kEmpty,
          kind.box_label,
          kind.box_row,
          order,
          read_body};
}

// Lines read between two presents of the count: often enough for a frame every 0.1 s
// whatever the lines, and cheap beside the reading. The device paces the frames by time.
constexpr int kLinesBetweenPresents = 512;

/// True for the line that ended a recipe in the sort phase.
using RecipeEndTest = bool (*)(std::string_view line);

/// The state every converter shares: settings, its two files, the record being built and
/// the count of records written. Each record goes to the output file's writer and to
/// `also`, when given. The files close when the frame goes.
class ConverterFrame {
 public:
  /// Runs the start-up steps in the setup's order: load DRUV.CFG; open the sort file and
  /// the output file; show the label in bright white on blue. Throws FileFailure.
  ConverterFrame(Screen& screen, const ConverterSetup& setup, RecordWriter* also = nullptr);
  /// A frame for a worker thread: it converts the stretches of the sort file that jobs
  /// give it (StartJob) into their blocks, with `settings`, and shows nothing. With
  /// `objects`, each record's object goes into the blocks too, but for its origin.
  ConverterFrame(const ConverterSetup& setup, const CaseSettings& settings,
                 JsonObjects* objects = nullptr);
  ConverterFrame(const ConverterFrame&) = delete;
  ConverterFrame& operator=(const ConverterFrame&) = delete;

  /// Bytes in the sort file when it was opened (0 for a file that is not regular).
  uint64_t sort_file_size() const { return sort_file_.file_size(); }
  /// Sets a worker's frame to convert `job`'s stretch: opens the sort file at `from` or,
  /// to look for where the job begins, two bytes before it (see StartOf). Throws
  /// FileFailure.
  void StartJob(ConversionJob& job);
  /// Where `line`, the line read last, starts in the sort file, when a CR LF stands right
  /// before it where it was read: only such a line can be told to begin a stretch.
  std::optional<uint64_t> StartOf(std::string_view line) const {
    return sort_file_.StartAfterCrLf(line);
  }
  /// Makes the stretch begin after the line read last. That line counts as line 1, so
  /// that a record's start line of 0 still tells that none was noted.
  void BeginAfterLineReadLast() { line_no_ = line_base_ = 1; }
  /// True when nothing is stored for a record and no line waits to be read again: as a
  /// frame that has read nothing.
  bool AtRest() const { return record_.lines().empty() && !read_again_; }
  /// Lines read since the frame started (or its job did).
  int64_t lines_read() const { return line_no_ - line_base_; }
  /// Writes pieces a worker made to the output file, leaving the block empty, and shows the
  /// count. Throws FileFailure. With `given`, counts there the pieces given to the file.
  void WritePieces(PieceBlock& block, size_t* given = nullptr);
  /// Shows the count and lets the screen be presented, while the workers work.
  void PresentWhileWaiting() { PresentCount(); }

  const CaseSettings& settings() const { return settings_; }

  /// The next line of the sort file, valid until the next read. Returns false when the
  /// file has no line left: the converter then ends. Throws FileFailure.
  bool ReadLine(std::string_view* line) {
    if (read_again_) {
      read_again_ = false;
      *line = last_line_;
      return true;
    }
    if (!sort_file_.Next(line)) return false;
    ++line_no_;
    last_line_ = *line;
    if (--lines_to_present_ == 0) PresentCount();
    return true;
  }
  /// Reads on to the next line that `plain` turns down (one a rule claims), storing the
  /// lines before it as they stand: those that stand whole in the sort file's buffer go
  /// into the record a run at a time. Returns false when the file has no line left.
  /// Throws FileFailure, or Interrupted on a stop signal.
  template <typename Plain>
  bool ReadClaimedLine(Plain plain, std::string_view* line);
  /// The next line within the recipe, for a rule that takes the lines after its own. The
  /// line that ends the recipe (`ends`) is not taken: it is read again by the next
  /// ReadLine, and false is returned, as when the file has no line left.
  bool ReadLineOfRecipe(std::string_view* line, RecipeEndTest ends);
  /// Reads and drops up to `count` lines, of the recipe only when `ends` is given.
  /// Returns false when the file ran out before that.
  bool DropLines(int count, RecipeEndTest ends = nullptr);

  /// Adds a line of the recipe to the record being built, as it stands.
  void StoreLine(std::string_view line) { Store(Record::Role::kText, line); }
  /// Marks where the recipe starts: the line read last, which the import file's header
  /// line replaces.
  void StoreStart() {
    record_.NoteFirstLine(line_no_);
    record_.AddStart(line_no_);
  }
  /// Adds a line that only the import file's layout has.
  void StoreLayoutLine(std::string_view line) { Store(Record::Role::kLayout, line); }
  /// The title read from the line read last, `text` restyled by `style`.
  void StoreTitle(CaseStyle style, std::string_view text) {
    record_.NoteFirstLine(line_no_);
    record_.AddTitle(style, text);
  }
  /// The record being built, to add a keyword list to.
  Record& record() {
    record_.NoteFirstLine(line_no_);
    return record_;
  }
  /// A text to build a rewritten line in before it is stored; it keeps its capacity.
  std::string* line_buffer() { return &line_; }
  /// Ends the record in place of the recipe's own end line, hands it to the writers and
  /// counts it. The count shown is of the records that have reached the output file;
  /// Close shows the last of them. Throws FileFailure.
  void FlushRecord();

  /// Closes both files and shows the final count. Throws FileFailure when the output
  /// could not be written.
  void Close();

  /// Records made so far, written or still held by the writer.
  int64_t converted() const { return converted_; }

 private:
  void LoadSettingsStep();
  void OpenFilesStep();
  void ShowLabelStep();
  /// Runs `write`, then shows the count of records in the file, also when it fails.
  template <typename Write>
  void WriteThenShowCount(Write write);
  void ShowCount();
  /// Shows the count and lets the screen be presented, so the box moves while a large
  /// sort file converts.
  void PresentCount();

  void Store(Record::Role role, std::string_view line) {
    record_.NoteFirstLine(line_no_);
    record_.Add(role, line);
  }

  Screen* screen_;  // none on a worker thread
  ConverterSetup setup_;
  ConversionJob* job_ = nullptr;  // on a worker thread: the job whose blocks get the records
  CaseSettings settings_;
  LineReader sort_file_;
  ImportFileWriter output_;
  RecordWriter* also_;              // a second writer, or none
  JsonObjects* objects_ = nullptr;  // on a worker thread: makes the records' objects
  Record record_;                   // the record being built
  int64_t line_no_ = 0;             // sort-file lines read
  int64_t line_base_ = 0;       // on a worker thread: line_no_ of the line its stretch begins after
  std::string_view last_line_;  // the line read last, valid until the next read of the file
  bool read_again_ = false;     // the next ReadLine gives last_line_ again
  std::string line_;            // the line being rewritten
  int64_t converted_ = 0;       // records made in this run
  int64_t shown_ = 0;           // the count on the screen: records in the file
  int lines_to_present_;        // lines to read before the count is presented again
  // The sizes of the lines of a run, which ends where the count is presented at the latest.
  std::array<size_t, kLinesBetweenPresents> run_sizes_;
};

template <typename Plain>
bool ConverterFrame::ReadClaimedLine(Plain plain, std::string_view* line) {
  for (;;) {
    CheckForStop();  // a sort file may be long; a stop is heard within a run of lines
    if (job_ != nullptr && job_->cancelled()) throw ConversionJob::Cancelled{};
    if (!read_again_) {
      size_t count = 0;
      std::string_view run;
      const bool refused = sort_file_.PassOverWritten(
          [&](std::string_view plain_line) {
            if (!plain(plain_line)) return false;
            run_sizes_[count++] = plain_line.size();
            return true;
          },
          static_cast<size_t>(lines_to_present_), &run, line);
      if (count > 0) {
        record_.NoteFirstLine(line_no_ + 1);
        record_.AddTextLines(run, {run_sizes_.data(), count});
      }
      // The line turned down counts as read, as ReadLine would count it.
      const size_t read = count + (refused ? 1 : 0);
      line_no_ += static_cast<int64_t>(read);
      lines_to_present_ -= static_cast<int>(read);
      if (lines_to_present_ == 0) PresentCount();
      if (refused) {
        last_line_ = *line;
        return true;
      }
    }
    // A line the run could not take: one that needs rewriting, or cut by the buffer's end.
    if (!ReadLine(line)) return false;
    if (!plain(*line)) return true;
    StoreLine(*line);
  }
}

}  // namespace druv
