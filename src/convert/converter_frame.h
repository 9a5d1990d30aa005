#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "convert/export_record.h"
#include "settings/settings.h"
#include "textfile/line_reader.h"
#include "textfile/line_writer.h"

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
};

/// The state every converter shares: settings, its two files, the record being built (in
/// the output's writer) and the count of records written. The files close when the frame
/// goes.
class ConverterFrame {
 public:
  /// Runs the start-up steps in the setup's order: load DRUV.CFG; open the sort file and
  /// the output file; show the label in bright white on blue. Throws FileFailure.
  ConverterFrame(Screen& screen, const ConverterSetup& setup);
  ConverterFrame(const ConverterFrame&) = delete;
  ConverterFrame& operator=(const ConverterFrame&) = delete;

  const CaseSettings& settings() const { return settings_; }

  /// The next line of the sort file, valid until the next read. Returns false when the
  /// file has no line left: the converter then ends. Throws FileFailure.
  bool ReadLine(std::string_view* line) {
    if (!sort_file_.Next(line)) return false;
    if (--lines_to_present_ == 0) PresentCount();
    return true;
  }
  /// Reads and drops `count` lines. Returns false when the file ran out before that.
  bool DropLines(int count);

  /// Adds a line to the record being built, which the output file's writer holds.
  void StoreLine(std::string_view line) { output_.AddToPiece(line); }
  /// A text to build a rewritten line in before it is stored; it keeps its capacity.
  std::string* line_buffer() { return &line_; }
  /// Ends the record: stores the export end line in place of the recipe's own end line,
  /// writes the record and counts it. The count shown is of the records that have reached
  /// the file; Close shows the last of them. Throws FileFailure.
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

  Screen& screen_;
  ConverterSetup setup_;
  CaseSettings settings_;
  LineReader sort_file_;
  LineWriter output_;
  std::string line_;       // the line being rewritten
  int64_t converted_ = 0;  // records made in this run
  int64_t shown_ = 0;      // the count on the screen: records in the file
  int lines_to_present_;   // lines to read before the count is presented again
};

}  // namespace druv
