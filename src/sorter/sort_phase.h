#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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
};

class RejectsFile;

/// The sort phase: reads every input line, passes over quoted mail, recognises recipe
/// starts, collects each recipe and writes it whole to its sort file, drawing the line
/// counter and the track marks on the console's screen. A recipe still open at the end of
/// a file is cut off there, and the next file starts between recipes.
class SortPhase {
 public:
  /// With `rejects`, a recipe that cannot be collected, or that the end of its file cuts
  /// off, is set aside there, and reading goes on with the line after its start line, as
  /// if that line were mail.
  SortPhase(Console& console, LineReader& input, SortFiles& files, ProgressTracks& tracks,
            const CaseSettings& settings, SortOptions options = {}, RejectsFile* rejects = nullptr);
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
  /// Notes what the file just used up held; false when no file follows it.
  bool FinishFile();
  /// Writes the recipe recorded since its start to REJECTS.TXT and reads on after its
  /// start line.
  void SetAside(int64_t start_line, std::string_view reason);

  struct State;
  std::unique_ptr<State> state_;  // the reader, the collectors and their buffers
};

}  // namespace druv
