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
#include "run/default_settings.h"
#include "run/error_screens.h"
#include "run/work_files.h"
#include "settings/settings.h"
#include "sorter/sort_files.h"
#include "sorter/sort_phase.h"
#include "textfile/line_reader.h"
#include "textfile/line_writer.h"

namespace druv {

namespace {

// The box the converters show their counts in; a report goes below it.
constexpr int kBoxTop = 4, kBoxBottom = 18, kBoxLeft = 20, kBoxRight = 61;

constexpr std::string_view kInputPrompt = "What is the name of the Input File? =*---> ";

// A name as a shell command needs it: quoted unless it is plain.
std::string ShellWord(const std::string& name) {
  constexpr std::string_view kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-+/,=:@%";
  if (!name.empty() && name[0] != '-' && name.find_first_not_of(kPlain) == std::string::npos) {
    return name;
  }
  std::string quoted = "'";
  for (char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Left on the closing screen when a file's lines end in line feeds alone: the run then saw
// one single line, and the user needs to hear why and what to type instead.
std::string LineFeedHint(const std::string& input_name) {
  const std::string name = ShellWord(input_name);
  return name + " was read as one single line: its lines end in a line feed alone, and " +
         "DRUV ends a line only at a carriage return. To read its line feeds as line ends, " +
         "run: druv --lf " + (!input_name.empty() && input_name[0] == '-' ? "-- " : "") + name;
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
    ListDirectory(screen_);
    screen_.SetCursor(true, 7, 7);
    std::string input_name = AskInputFileName();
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
  bool line_feeds_only = false;
  {
    // Everything of the sort phase lives in this scope, so leaving it is the reset
    // between the phases: files closed, counters and settings gone.
    LineReader input(LineReader::kDefaultBufferSize, ReadMode::kAhead);
    input.Open(input_name, options_.lf_line_ends ? LineEnds::kAny : LineEnds::kCarriageReturn);
    const std::vector<WorkFile> work_files = WorkFilesOf(options_);
    RefuseInputAmong(input_name, work_files);
    CheckWorkFiles(work_files);
    if (!folder_lock_.TryLock(".")) {
      throw FileFailure{"Another DRUV run is working in this folder", "", ""};
    }
    SortFiles sort_files;
    sort_files.CreateAll();
    ProgressTracks tracks;
    tracks.DrawLabels(screen_);
    CaseSettings settings = LoadSettings();
    SortPhase sort_phase(console_, input, sort_files, tracks, settings,
                         SortOptions{.mmmmm_form = options_.mmmmm_form});
    if (std::optional<RecipeFault> fault = sort_phase.Run()) {
      ShowErrorScreen(console_, *fault);
      sort_files.CloseAll();  // the recipes written before the fault, whole, and nothing else
      return kExitRecipeError;
    }
    tracks.ShowSummary(screen_, sort_phase.line_count());
    sort_files.WriteClosingLines();
    screen_.Locate(23, 17);
    screen_.WriteLine("Press ANY key to begin conversion to QuikBook");
    console_.WaitForAnyKey();
    line_feeds_only = input.LineFeedsOnly();
    input.Close();
    sort_files.CloseAll();
  }
  RunConversionPhase();
  screen_.Locate(19, 26);
  screen_.WriteLine("Press any key to Exit to DOS");
  console_.WaitForAnyKey();
  screen_.SetColour(15, 8);
  screen_.ClearScreen();
  screen_.Locate(1, 1);
  if (line_feeds_only && !options_.lf_line_ends) {
    WriteWrapped(screen_, ShownText(LineFeedHint(input_name)));
  }
  screen_.SetCursor(true);
  return kExitComplete;
}

void RunSequence::RunConversionPhase() {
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
    for (const ConverterEntry& converter : kConverters) {
      converter.run(screen_);  // each closes its own files before it returns
      console_.Refresh();
    }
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
  console_.WaitForAnyKey();
}

}  // namespace druv
