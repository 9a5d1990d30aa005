#include "sorter/sort_phase.h"

#include <algorithm>
#include <utility>

#include "console/screen.h"
#include "sorter/collector.h"
#include "sorter/input_reader.h"
#include "sorter/meal_master_collector.h"
#include "sorter/quikbook_collector.h"
#include "sorter/recipe_buffer.h"
#include "sorter/recipe_start.h"
#include "sorter/rejects_file.h"

namespace druv {

namespace {

// Why a recipe that the end of its file cut off is set aside.
constexpr std::string_view kCutOffReason = "-=< RECIPE CUT OFF BY THE END OF THE FILE >=-";

}  // namespace

struct SortPhase::State {
  State(Console& console, LineReader& input, SortFiles& files, ProgressTracks& tracks,
        const CaseSettings& settings, SortOptions options, RejectsFile* rejects_file)
      : reader(input, console, std::max<int64_t>(options.counter_stride, 1)),
        context{reader,
                files,
                tracks,
                buffer,
                TitleRule1(settings),
                KeywordRule2(settings),
                options.mmmmm_form},
        prefilter(options.mmmmm_form),
        rejects(rejects_file),
        lf_ends_lines(options.line_ends == LineEnds::kAny),
        console(console) {
    reader.SetFollowingFiles(std::move(options.following_files), options.line_ends);
  }

  InputReader reader;
  RecipeBuffer buffer;  // one buffer serves every collector: only one collects at a time
  CollectContext context;
  StartPrefilter prefilter;
  RejectsFile* rejects;  // null: a recipe that cannot be collected ends the phase
  bool lf_ends_lines;
  SortNotes notes;
  Console& console;
  std::pair<int, int> colours_before{};  // the screen's colours before the recipe started
};

SortPhase::SortPhase(Console& console, LineReader& input, SortFiles& files, ProgressTracks& tracks,
                     const CaseSettings& settings, SortOptions options, RejectsFile* rejects)
    : state_(std::make_unique<State>(console, input, files, tracks, settings, std::move(options),
                                     rejects)) {}

SortPhase::~SortPhase() = default;

int64_t SortPhase::line_count() const {
  return state_->reader.count();
}

const SortNotes& SortPhase::notes() const {
  return state_->notes;
}

namespace {

// Hands the current line to what it starts. A line that starts nothing is done with.
CollectResult HandOver(const StartMatch& match, CollectContext& ctx) {
  switch (match.start) {
    case RecipeStart::kNone:
      return CollectResult::Done();
    case RecipeStart::kMealMasterHeader:
      return CollectMealMasterHeader(ctx, match.marker_column);
    case RecipeStart::kMealMasterDashes:
      return CollectMealMasterDashes(ctx);
    case RecipeStart::kMealMasterMmmmm:
      return CollectMealMasterMmmmm(ctx);
    case RecipeStart::kQuikBookLowerCase: {
      std::string_view line = ctx.input.current();
      AppendStandardQuikBookStart(line, &ctx.input.StartRewrite());
      ctx.input.CommitRewrite();
      return CollectQuikBook(ctx);
    }
    case RecipeStart::kQuikBook:
      return CollectQuikBook(ctx);
    case RecipeStart::kCompuChefShifted:
      return CollectResult::Fault(ErrorScreenId::kCompuChef, ctx.input.line_no());
    // Each of kPlainStarts, whose rows collector.cpp asserts.
    case RecipeStart::kCompuChef:
    case RecipeStart::kMrs:
    case RecipeStart::kVittles:
    case RecipeStart::kOther:
    case RecipeStart::kStevens:
      return CollectPlain(PlainCollectorFor(match.start), ctx);
  }
  // Every start has its case above, and -Wswitch asks for the case of a new one.
  return CollectResult::Done();
}

}  // namespace

std::optional<RecipeFault> SortPhase::Run() {
  // However the phase ends, a fault and a failure thrown too, the screen is left showing
  // the count of every line read, as the run sequence draws on it next.
  struct ShowCountOnExit {
    InputReader& reader;
    ~ShowCountOnExit() { reader.ShowCount(); }
  } show_count{state_->reader};
  return ReadAll();
}

std::optional<RecipeFault> SortPhase::ReadAll() {
  InputReader& reader = state_->reader;
  const Screen& screen = state_->console.screen();
  const bool keep_going = state_->rejects != nullptr;
  bool examine_current = false;  // a collector gave back a line it read but did not keep
  for (;;) {
    if (!examine_current) {
      reader.PassOverMail(state_->prefilter);
      if (!reader.ReadLineHead()) {
        if (!FinishFile()) return std::nullopt;
        continue;
      }
    }
    examine_current = false;
    std::string_view line = reader.current();
    const StartMatch match = ExamineLineBetweenRecipes(line, state_->context.mmmmm_form);
    if (match.start == RecipeStart::kNone) continue;
    reader.KeepWholeLine();
    const int64_t start_line = reader.line_no();
    // To set the recipe aside, its lines as read are needed, and to read them again, and
    // the colours are put back as if it had never started.
    if (keep_going) {
      reader.StartRecording();
      state_->colours_before = {screen.fg(), screen.bg()};
    }
    CollectResult result = HandOver(match, state_->context);
    switch (result.kind) {
      case CollectResult::kDone:
        break;
      case CollectResult::kInputEnded:
        // The next read finds the file's end again, once any lines set aside are read again.
        if (keep_going) {
          SetAside(start_line, kCutOffReason);
        } else {
          state_->notes.cut_off.push_back({match.start, reader.file_index(), start_line});
        }
        break;
      case CollectResult::kExamineCurrent:
        examine_current = true;
        break;
      case CollectResult::kFault:
        if (!keep_going) {
          result.fault.file = reader.file_index();
          return result.fault;
        }
        SetAside(start_line, FaultTitle(result.fault.screen));
        break;
    }
    reader.StopRecording();
  }
}

bool SortPhase::FinishFile() {
  InputReader& reader = state_->reader;
  const LineReader& file = reader.file();
  SortNotes& notes = state_->notes;
  const int64_t lines = reader.line_no();
  if (!state_->lf_ends_lines && lines == 1 && file.SawLineFeed()) {
    notes.one_line_files.push_back({reader.file_index(), file.LineFeedsOnly()
                                                             ? OneLineShape::kLineFeeds
                                                             : OneLineShape::kLineFeedsThenReturn});
  }
  if (file.TextAfterEndMark()) {
    notes.end_marks.push_back(
        {reader.file_index(), lines, file.BytesAfterEndMark(), file.BytesAfterEndMarkExact()});
  }
  return reader.OpenNextFile();
}

void SortPhase::SetAside(int64_t start_line, std::string_view reason) {
  InputReader& reader = state_->reader;
  const std::vector<std::string>& lines = reader.recorded();
  // The recipe's lines end where a recipe among them starts: that one is collected again.
  size_t end = 1;
  while (end < lines.size() &&
         ExamineLineBetweenRecipes(lines[end], state_->context.mmmmm_form).start ==
             RecipeStart::kNone) {
    ++end;
  }
  state_->rejects->Write(reader.file().path(), start_line, reason,
                         std::span<const std::string>(lines.data(), end));
  ++state_->notes.set_aside;
  state_->buffer.Clear();
  reader.SetColour(state_->colours_before.first, state_->colours_before.second);
  reader.ReplayAfterRecordStart();
}

}  // namespace druv
