#include "sorter/sort_stretch.h"

#include <algorithm>
#include <optional>

#include "sorter/collector.h"
#include "sorter/hand_over.h"
#include "sorter/input_reader.h"
#include "sorter/recipe_start.h"

namespace druv {

StretchSorter::StretchSorter(const StretchSetup& setup)
    : setup_(setup), prefilter_(setup.mmmmm_form), reader_(setup.read_buffer) {}

void StretchSorter::Sort(const LineReader& file, const StretchPlan& plan, StretchOutcome& outcome,
                         const std::atomic<bool>& dropped) {
  outcome.Reset();
  // However it ends, where the reading stood tells the caller how far the file's own
  // reader has to go before workers may take over again.
  struct NoteReached {
    const LineReader& reader;
    StretchOutcome& outcome;
    ~NoteReached() { outcome.reached = reader.position(); }
  } note_reached{reader_, outcome};
  buffer_.Clear();
  // Unless the stretch begins at `from`, it begins at the first recipe start there or after
  // it. The reading starts a few bytes before, so that a line starting at `from` is read
  // whole, with the line ends before it that tell whether a stretch may begin there.
  const bool seek = plan.from != 0 && !plan.begins_at_from;
  reader_.OpenAlongside(file, seek ? plan.from - std::min<uint64_t>(plan.from, 4) : plan.from);
  InputReader input(reader_);
  CollectContext ctx{input,
                     unused_files_,
                     unused_tracks_,
                     buffer_,
                     setup_.title_style,
                     setup_.keyword_style,
                     setup_.mmmmm_form,
                     &outcome.log};
  if (seek && !input.ReadLineHead()) return;
  bool begun = !seek;
  if (begun) {
    outcome.begin = plan.from;
    outcome.log.Begin(0, 0);
  }
  bool examine_current = false;  // a collector gave back a line it read but did not keep
  // With keep-going, a recipe ended by the start of the next is held back until a line
  // proves it whole, as it is collected again should that next one be set aside: no
  // stretch may begin while one is.
  bool held_back = false;
  for (;;) {
    if (dropped.load(std::memory_order_relaxed)) return;
    if (!examine_current && plan.to != StretchPlan::kNone && reader_.position() >= plan.to) {
      // No recipe starts in the stretch.
      if (!begun) return;
      // Past its end, with hardly a start to stop at: it stops between recipes where it
      // stands, and a stretch begins there.
      if (reader_.position() >= plan.to + setup_.most_past && reader_.AtLineStart() &&
          (!setup_.keep_going || !held_back)) {
        outcome.StopAt(reader_.position(), outcome.log.CountFromBegin(input.count()));
        return;
      }
    }
    if (!examine_current) {
      input.PassOverMail(prefilter_);
      // The file's end, with what it notes, is the file's one reader's to take in.
      if (!input.ReadLineHead()) return;
    }
    examine_current = false;
    const StartMatch match = ExamineLineBetweenRecipes(input.current(), setup_.mmmmm_form);
    if (match.start == RecipeStart::kNone) {
      held_back = false;
      continue;
    }
    if (!setup_.keep_going || !held_back) {
      const std::optional<uint64_t> at = MeetingPlace(reader_, input.current(), match.start);
      if (!begun) {
        if (!at || *at < plan.from) continue;
        if (plan.to != StretchPlan::kNone && *at >= plan.to) return;  // none starts in it
        begun = true;
        outcome.begin = *at;
        outcome.log.Begin(input.count() - 1, input.line_no() - 1);
      } else if (at && plan.to != StretchPlan::kNone && *at >= plan.to && *at != outcome.begin) {
        outcome.StopAt(*at, outcome.log.CountFromBegin(input.count() - 1));
        return;
      }
    }
    input.KeepWholeLine();
    const int64_t start_line = input.line_no();
    const CollectResult result = HandOver(match, ctx);
    switch (result.kind) {
      case CollectResult::kDone:
        break;
      case CollectResult::kCollected:
      case CollectResult::kEndedByStart:
        outcome.log.NoteRecipe(result.file, buffer_, start_line, input.count());
        buffer_.Clear();
        examine_current = result.kind == CollectResult::kEndedByStart;
        held_back = examine_current;
        if (outcome.log.bytes().size() > setup_.most_held) {
          // Hardly a place to stop at: it stops right after this recipe's end line, where
          // the next line is read as between recipes, if it can; a stretch then begins there.
          if (!examine_current && reader_.AtLineStart()) {
            outcome.StopAt(reader_.position(), outcome.log.CountFromBegin(input.count()));
          }
          return;
        }
        break;
      case CollectResult::kExamineCurrent:
        examine_current = true;
        held_back = false;
        break;
      case CollectResult::kInputEnded:
      case CollectResult::kFault:
        return;  // for the file's one reader, which says what became of the recipe
    }
  }
}

}  // namespace druv
