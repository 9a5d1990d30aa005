#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "console/console.h"
#include "console/layout.h"
#include "settings/settings.h"
#include "sorter/recipe_fault.h"
#include "sorter/sort_files.h"
#include "textfile/line_reader.h"

namespace druv {

/// Choices beyond the fixed start tests.
struct SortOptions {
  bool mmmmm_form = false;       // "MMMMM-----" lines naming Meal-Master start recipes too
  int64_t counter_stride = 512;  // lines read between two shows of the line counter, at most
};

/// The sort phase: reads every input line, passes over quoted mail, recognises recipe
/// starts, collects each recipe and writes it whole to its sort file, drawing the line
/// counter and the track marks on the console's screen.
class SortPhase {
 public:
  SortPhase(Console& console, LineReader& input, SortFiles& files, ProgressTracks& tracks,
            const CaseSettings& settings, SortOptions options = {});
  ~SortPhase();

  /// Runs until the input is used up (returns empty) or a recipe cannot be collected
  /// (returns the fault; nothing of that recipe is written). Throws FileFailure, with
  /// "Input past end of file" when the input holds no line at all.
  std::optional<RecipeFault> Run();
  /// Input lines read so far.
  int64_t line_count() const;

 private:
  /// Run, but for the counter on the way out.
  std::optional<RecipeFault> ReadAll();

  struct State;
  std::unique_ptr<State> state_;  // the reader, the collectors and their buffers
};

}  // namespace druv
