#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "textfile/file_failure.h"
#include "textfile/folder_lock.h"

namespace druv {

class OriginLog;

/// Exit statuses of a run.
enum ExitStatus : int {
  kExitComplete = 0,     // both phases ran to the last key press
  kExitRecipeError = 1,  // the run ended on a recipe error screen
  kExitFileFailure = 2,  // a file-system or settings report
};

/// What the command line chose for one run.
struct RunOptions {
  std::optional<std::string> input_file;      // answers the file-name prompt as if typed
  std::vector<std::string> more_input_files;  // read after input_file, in turn; no prompt
  bool lf_line_ends = false;                  // --lf: a lone line feed also ends an input line
  bool mmmmm_form = false;                    // --mmmmm: recognise "MMMMM-----" Meal-Master recipes
  bool keep_going = false;                    // -k: set faulty recipes aside in REJECTS.TXT
  bool json = false;                          // --json: every record in RECIPES.JSON too
};

/// One run of the program, from the first screen to the last: start-up, the sort phase,
/// the end of the input, the conversion phase, the closing screen.
class RunSequence {
 public:
  RunSequence(Console& console, RunOptions options);

  /// Runs to the end and returns the exit status. Throws Interrupted on a stop signal,
  /// unless it comes once all work is done.
  int Run();
  /// What the user must still hear once a stop signal has ended the run (the error screen
  /// it was on its way to), or empty.
  const std::string& stop_note() const { return stop_note_; }
  /// Whether the run ended on its closing screen, where the shell goes on at the cursor;
  /// on any other (an error screen, a report) it goes on below the screen.
  bool ended_on_closing_screen() const { return ended_on_closing_screen_; }

 private:
  std::string AskInputFileName();
  /// Both phases; returns the exit status. Throws FileFailure.
  int SortAndConvert(const std::string& input_name);
  /// `files`: the input files, named in RECIPES.JSON with the lines `origins` gives.
  void RunConversionPhase(const std::vector<std::string>& files, OriginLog& origins);
  /// The report of a file failure, then a key wait.
  void ShowFailureReport(const FileFailure& failure);
  /// The key wait once all work is done, which nothing but its end can follow.
  void WaitAfterTheWork();

  Console& console_;
  Screen& screen_;
  RunOptions options_;
  FolderLock folder_lock_;  // taken before the first file is emptied, held to the end
  std::string stop_note_;   // see stop_note()
  bool ended_on_closing_screen_ = false;
};

}  // namespace druv
