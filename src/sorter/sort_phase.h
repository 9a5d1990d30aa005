#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/layout.h"
#include "settings/settings.h"
#include "sorter/recipe_fault.h"
#include "sorter/sort_files.h"
#include "sorter/sort_notes.h"
#include "textfile/line_reader.h"

namespace druv {

/// Choices beyond the fixed start tests.
struct SortOptions {
  bool mmmmm_form = false;       // "MMMMM-----" lines naming Meal-Master start recipes too
  int64_t counter_stride = 512;  // lines read between two shows of the line counter, at most
  // Read after the input given, in turn, as one stream with it, with these line ends.
  std::vector<std::string> following_files = {};
  LineEnds line_ends = LineEnds::kCarriageReturn;
  // Lines read as mail whatever they hold, by file (0 for the first) and line: what a
  // keep-going run makes of the start lines of the recipes it sets aside, given here for a
  // run that reads them so from the outset.
  std::vector<std::pair<size_t, int64_t>> lines_read_as_mail = {};
};

class OriginLog;
class RejectsFile;
struct CollectResult;
struct StretchOutcome;
struct InputPlace;

/// The sort phase: reads every input line, passes over quoted mail, recognises recipe
/// starts, collects each recipe and writes it whole to its sort file, drawing the line
/// counter and the track marks on the console's screen. A recipe still open at the end of
/// a file is cut off there, and the next file starts between recipes.
class SortPhase {
 public:
  /// With `rejects`, a recipe that cannot be collected, or that the end of its file cuts
  /// off, is set aside there, and the input is read on as if its start line were mail:
  /// from the line after it, or, when that line was what ended the recipe before it, from
  /// that recipe's start, which then goes on over its lines. With `origins`, every recipe
  /// written is noted there, with its input file and start line.
  SortPhase(Console& console, LineReader& input, SortFiles& files, ProgressTracks& tracks,
            const CaseSettings& settings, SortOptions options = {}, RejectsFile* rejects = nullptr,
            OriginLog* origins = nullptr);
  ~SortPhase();

  /// Runs until the input is used up (returns empty) or a recipe cannot be collected
  /// (returns the fault; nothing of that recipe is written). Throws FileFailure, with
  /// "Input past end of file" when the input holds no line at all.
  std::optional<RecipeFault> Run();
  /// Input lines read so far, of all files.
  int64_t line_count() const;
  /// What the user must be told of at the end.
  const SortNotes& notes() const;

 private:
  /// Run, but for the counter on the way out.
  std::optional<RecipeFault> ReadAll();
  /// Sorts the file just opened, if it is worth it, on worker threads a stretch at a time,
  /// as far as they can take it, and takes in what they made; the reading goes on from
  /// there.
  void StartOnWorkers();
  /// True when the current line, just read, is a start line before which the sort is
  /// between recipes, and the workers may take over from it again.
  bool MayGoOnOnWorkers() const;
  /// Has the workers sort from byte `from` of the file on, and the reading go on where they
  /// leave off.
  void GoOnOnWorkers(uint64_t from);
  /// Writes and draws what a worker made of a stretch that begins where the reading stands.
  void TakeStretch(const StretchOutcome& outcome);
  /// Notes what the file just used up held; false when no file follows it.
  bool FinishFile();
  /// With keep-going: records the lines of the recipe whose start line is current, after
  /// those of the recipe held back, if one is.
  void StartRecipe();
  /// Writes the recipe collected, which starts at `start`, to `file`.
  void WriteCollected(SortFileId file, InputPlace start);
  /// With keep-going: holds back the recipe collected, whose end line starts the next one.
  void HoldBack(const CollectResult& collected, InputPlace start);
  /// Writes the recipes held back: the line the last one's end line was has proved to
  /// start a recipe whole, or none at all.
  void WriteHeldBack();
  /// Sets aside the recipe whose start line is `start_line`, makes that line mail, and
  /// reads again from the start of the recipe it ended, or else from that line.
  void SetAside(int64_t start_line, std::string_view reason);

  struct State;
  std::unique_ptr<State> state_;  // the reader, the collectors and their buffers
};

}  // namespace druv
