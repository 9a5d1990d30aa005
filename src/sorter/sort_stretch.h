#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/layout.h"
#include "settings/settings.h"
#include "sorter/recipe_buffer.h"
#include "sorter/recipe_start.h"
#include "sorter/sort_files.h"
#include "sorter/start_prefilter.h"
#include "sorter/stretch_log.h"
#include "textfile/line_reader.h"

namespace druv {

/// A stretch of an input file for a worker to sort: from the first recipe start line at or
/// past byte `from` up to the first recipe start line at or past byte `to` that it reads
/// between recipes. Between recipes before a start line, the sort of a stretch stands as
/// the sort of the whole file there does, so the stretches' outcomes one after another are
/// what that sort makes, wherever one stopped where the next began.
struct StretchPlan {
  static constexpr uint64_t kNone = UINT64_MAX;
  uint64_t from = 0;
  uint64_t to = kNone;  // kNone: on to the file's end
  // `from` is the start of a line before which the sort of the file is between recipes
  // (or the file's start): the stretch begins there, whatever the line holds.
  bool begins_at_from = false;
};

/// Where stretches meet: at a recipe start line `line`, as `reader` handed it out and
/// standing where it was read, that has an empty line before it or starts a Meal-Master
/// recipe. Another start line is as likely a line of a recipe's heading. None for a line
/// rebuilt, or one a collector rewrote.
inline std::optional<uint64_t> MeetingPlace(const LineReader& reader, std::string_view line,
                                            RecipeStart start) {
  std::optional<uint64_t> at = reader.StartOf(line);
  if (at && !IsMealMasterStart(start) && !reader.FollowsEmptyLine(line)) at.reset();
  return at;
}

/// How the sort of a stretch went.
struct StretchOutcome {
  static constexpr uint64_t kNone = StretchPlan::kNone;
  uint64_t begin = kNone;  // where its first line starts; kNone: no recipe starts in it
  // It stopped, between recipes, before the line at `stop` (mostly a recipe start), having
  // read `lines` lines from its first on. False when it met what only the file's one reader may
  // take in, or failed: the end of the file, a fault, a recipe the end cut off, a read error.
  bool stopped = false;
  uint64_t stop = kNone;
  int64_t lines = 0;
  uint64_t reached = 0;  // where its reading stood when it ended
  StretchLog log;        // what it collected and the colours it set, in order

  /// It stopped before the line at `at`, `lines_read` lines from its first on.
  void StopAt(uint64_t at, int64_t lines_read) {
    stopped = true;
    stop = at;
    lines = lines_read;
  }
  void Reset() {
    begin = stop = kNone;
    stopped = false;
    lines = 0;
    reached = 0;
    log.Clear();
  }
};

/// What sorting a stretch takes besides the stretch.
struct StretchSetup {
  CaseStyle title_style;    // for QuikBook title lines
  CaseStyle keyword_style;  // for QuikBook keywords lines
  bool mmmmm_form = false;
  bool keep_going = false;                   // recipes that cannot be collected are set aside
  size_t read_buffer = size_t{32} << 10;     // bytes a worker's reader reads at a time
  size_t most_held = size_t{1} << 20;        // bytes of recipes a stretch may hold
  uint64_t most_past = uint64_t{256} << 10;  // bytes it may read past its end for a start
};

/// One worker's means to sort stretches of an input file, one after another: a reader of its
/// own through the file's descriptor, and the buffer its recipes are collected in.
class StretchSorter {
 public:
  explicit StretchSorter(const StretchSetup& setup);

  /// Sorts `plan`'s stretch of the file `file` reads into `outcome`. A stretch that grows
  /// to hold more than `most_held` bytes of recipes stops after the recipe that took it
  /// past them, or, where the next line is not read as between recipes, is given up as one
  /// that met the file's end. Throws what reading throws (a read error, a stop signal).
  /// Sorts nothing more once `dropped` is set: nobody takes what it makes.
  void Sort(const LineReader& file, const StretchPlan& plan, StretchOutcome& outcome,
            const std::atomic<bool>& dropped);

 private:
  StretchSetup setup_;
  StartPrefilter prefilter_;
  LineReader reader_;
  RecipeBuffer buffer_;
  // What the collectors are handed besides: their recipes go to the log, never to these.
  SortFiles unused_files_;
  ProgressTracks unused_tracks_;
};

}  // namespace druv
