#include "run/run_sequence.h"

#include <new>
#include <utility>

#include "console/ask_line.h"
#include "console/cp437.h"
#include "console/directory_listing.h"
#include "console/interrupt.h"
#include "console/layout.h"
#include "console/progress_presenter.h"
#include "console/word_wrap.h"
#include "convert/converters.h"
#include "convert/json_record_writer.h"
#include "kinds/recipe_kinds.h"
#include "run/default_settings.h"
#include "run/error_screens.h"
#include "run/last_screen_notes.h"
#include "run/work_files.h"
#include "settings/settings.h"
#include "sorter/rejects_file.h"
#include "sorter/sort_files.h"
#include "sorter/sort_phase.h"
#include "sortfile/origin_log.h"
#include "textfile/line_reader.h"
#include "textfile/line_writer.h"

namespace druv {

namespace {

// The box the converters show their counts in; a report goes below it.
constexpr int kBoxTop = 4, kBoxBottom = 18, kBoxLeft = 20, kBoxRight = 61;
static_assert(kBoxTop + 1 == kFirstBoxRow && kBoxBottom - 1 == kLastBoxRow,
              "the converters' rows (kinds/recipe_kinds.h) are the rows inside the box");

constexpr std::string_view kInputPrompt = "What is the name of the Input File? =*---> ";

// The set-aside count on the sort screen, below the key prompt.
constexpr int kSetAsideRow = 24, kSetAsideCol = 17;

// The options of the run but --lf, as typed: the command the line-feed hint gives keeps them.
std::string OptionsBesidesLf(const RunOptions& options) {
  std::string typed;
  if (options.mmmmm_form) typed += " --mmmmm";
  if (options.keep_going) typed += " -k";
  if (options.json) typed += " --json";
  return typed.empty() ? typed : typed.substr(1);
}

}  // namespace

RunSequence::RunSequence(Console& console, RunOptions options)
    : console_(console), screen_(console.screen()), options_(std::move(options)) {}

int RunSequence::Run() {
  screen_.ClearScreen();
  screen_.SetCursor(true, 0, 7);
  screen_.SetColour(15, 1);
  screen_.ClearScreen();
  try {
    // Files named on the command line need no listing to choose from, nor the prompt;
    // one file still answers it as if typed.
    std::string input_name;
    if (options_.more_input_files.empty()) {
      ListDirectory(screen_);
      screen_.SetCursor(true, 7, 7);
      input_name = AskInputFileName();
    } else {
      screen_.SetCursor(true, 7, 7);
      input_name = *options_.input_file;
    }
    screen_.ClearScreen();
    return SortAndConvert(input_name);
  } catch (const FileFailure& failure) {
    ShowFailureReport(failure);
    return kExitFileFailure;
  } catch (const std::bad_alloc&) {
    // Caught out here, where everything the run held has been freed again.
    ShowFailureReport(FileFailure{"Out of memory", "", ""});
    return kExitFileFailure;
  }
}

std::string RunSequence::AskInputFileName() {
  if (!options_.input_file) return AskLine(console_, kInputPrompt);
  screen_.WriteText(kInputPrompt);
  screen_.WriteText("? ");
  screen_.WriteLine(ShownText(*options_.input_file));
  return *options_.input_file;
}

int RunSequence::SortAndConvert(const std::string& input_name) {
  std::vector<std::string> files = {input_name};
  files.insert(files.end(), options_.more_input_files.begin(), options_.more_input_files.end());
  std::vector<std::string> notes;
  std::string_view hidden_notes_hint;
  int64_t set_aside = 0;
  OriginLog origins;  // where each recipe of RECIPES.JSON came from, noted as it is sorted
  {
    // Everything of the sort phase lives in this scope, so leaving it is the reset
    // between the phases: files closed, counters and settings gone.
    const LineEnds ends = options_.lf_line_ends ? LineEnds::kAny : LineEnds::kCarriageReturn;
    LineReader input(LineReader::kDefaultBufferSize, ReadMode::kAhead);
    input.Open(input_name, ends);
    // Every file is known to be there, and none a work file, before any file is touched.
    for (const std::string& name : options_.more_input_files) CheckReadable(name);
    const std::vector<WorkFile> work_files = WorkFilesOf(options_);
    for (const std::string& name : files) RefuseInputAmong(name, work_files);
    CheckWorkFiles(work_files);
    ProgressTracks tracks;
    CaseSettings settings;
    try {
      // Read before any file is emptied, so a run that fails on DRUV.CFG changes nothing.
      settings = LoadSettings();
    } catch (const FileFailure&) {
      tracks.DrawLabels(screen_);  // its report stands below the labels, as it always has
      throw;
    }
    if (!folder_lock_.TryLock(".")) {
      throw FileFailure{"Another DRUV run is working in this folder", "", ""};
    }
    SortFiles sort_files;
    sort_files.CreateAll();
    RejectsFile rejects;
    if (options_.keep_going) rejects.Create();
    if (options_.json) origins.Open();
    tracks.DrawLabels(screen_);
    SortPhase sort_phase(console_, input, sort_files, tracks, settings,
                         SortOptions{.mmmmm_form = options_.mmmmm_form,
                                     .following_files = options_.more_input_files,
                                     .line_ends = ends},
                         options_.keep_going ? &rejects : nullptr,
                         options_.json ? &origins : nullptr);
    if (std::optional<RecipeFault> fault = sort_phase.Run()) {
      const std::string file_name = files.size() > 1 ? ShownText(files[fault->file]) : "";
      try {
        ShowErrorScreen(console_, *fault, file_name);  // sounds the alarm first
      } catch (const Interrupted&) {
        stop_note_ = ErrorScreenNote(*fault, file_name);
        throw;
      }
      sort_files.CloseAll();  // the recipes written before the fault, whole, and nothing else
      return kExitRecipeError;
    }
    // The files first: a full disk then stops the run before the counts are shown, so no
    // count names recipes that never reached the disk.
    sort_files.WriteClosingLines();
    tracks.ShowSummary(screen_, sort_phase.line_count());
    screen_.Locate(23, 17);
    screen_.WriteLine("Press ANY key to begin conversion to QuikBook");
    if (options_.keep_going) {
      rejects.Close();  // whole on disk before the wait, as the sort files are
      set_aside = sort_phase.notes().set_aside;
      screen_.Locate(kSetAsideRow, kSetAsideCol);
      screen_.WriteText(std::to_string(set_aside) + (set_aside == 1 ? " recipe" : " recipes") +
                        " set aside in " + std::string(kRejectsFileName));
    }
    console_.WaitForAnyKey();
    notes =
        LastScreenNotes(sort_phase.notes(), files, options_.keep_going, OptionsBesidesLf(options_));
    hidden_notes_hint = HiddenNotesHint(sort_phase.notes(), options_.keep_going);
    input.Close();
    sort_files.CloseAll();
    origins.FinishNoting();
  }
  RunConversionPhase(files, origins);
  screen_.Locate(19, 26);
  screen_.WriteLine("Press any key to Exit to DOS");
  WaitAfterTheWork();
  screen_.SetColour(15, 8);
  screen_.ClearScreen();
  screen_.Locate(1, 1);
  for (std::string& note : notes) note = ShownText(note);
  WriteLastScreenNotes(screen_, notes, hidden_notes_hint);
  screen_.SetCursor(true);
  ended_on_closing_screen_ = true;
  return set_aside > 0 ? kExitRecipeError : kExitComplete;
}

namespace {

// The mail a record of RECIPES.JSON came from: the input files, the first three by name.
std::string InputFilesText(const std::vector<std::string>& files) {
  constexpr size_t kNamed = 3;
  std::string text;
  for (size_t i = 0; i < files.size() && i < kNamed; ++i) {
    if (i > 0) text += ", ";
    text += files[i];
  }
  if (files.size() > kNamed) text += " and " + std::to_string(files.size() - kNamed) + " more";
  return text;
}

}  // namespace

void RunSequence::RunConversionPhase(const std::vector<std::string>& files, OriginLog& origins) {
  screen_.ClearScreen();  // in the colours the sort phase set last
  screen_.Locate(1, 1);
  screen_.SetCursor(false);
  DrawBox(screen_, kBoxTop, kBoxBottom, kBoxLeft, kBoxRight);
  try {
    // A file that cannot be written is found before any other has been emptied or added to.
    for (const ConverterEntry& converter : kConverters) {
      CheckWritable(std::string(converter.output_file()));
    }
    ProgressPresenter presenter(console_);  // each converter's box row shows as it works
    JsonRecordWriter json(InputFilesText(files), files, &origins);
    if (options_.json) {
      CheckWritable(std::string(kJsonFileName));
      // Made on threads of their own, while the records are converted.
      json.Open(std::string(kJsonFileName), /*on_threads=*/true);
    }
    for (const ConverterEntry& converter : kConverters) {
      // Each closes its own files before it returns; RECIPES.JSON takes every kind's.
      if (options_.json) {
        converter.run_also(screen_, json);
      } else {
        converter.run(screen_);
      }
      console_.Refresh();
    }
    json.Close();
  } catch (const Interrupted&) {
    throw;
  } catch (...) {
    screen_.Locate(kBoxBottom + 1, 1);  // the report is written below the box, not over it
    throw;
  }
}

void RunSequence::ShowFailureReport(const FileFailure& failure) {
  if (screen_.cursor().col != 1) screen_.WriteLine();
  // Names in a report are shown as typed; the texts around them are plain ASCII.
  WriteWrapped(screen_, ShownText(failure.Report()));
  console_.device().ReportFailure(failure.Report());
  if (IsMissingSettings(failure)) {
    WriteWrapped(screen_,
                 ShownText(MissingSettingsHint(FindDefaultSettings(ThisProgramsPlaces()))));
  }
  screen_.WriteLine("Hit any key to return to system");
  WaitAfterTheWork();
}

void RunSequence::WaitAfterTheWork() {
  // Nothing is left to start or to stop: a stop signal or a hang-up ends the wait as a key
  // does, and the run's own result stands.
  try {
    console_.WaitForAnyKey();
  } catch (const Interrupted&) {
  }
}

}  // namespace druv
