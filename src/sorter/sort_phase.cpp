#include "sorter/sort_phase.h"

#include <algorithm>

#include "sorter/collector.h"
#include "sorter/input_reader.h"
#include "sorter/meal_master_collector.h"
#include "sorter/quikbook_collector.h"
#include "sorter/recipe_buffer.h"
#include "sorter/recipe_start.h"

namespace druv {

struct SortPhase::State {
  State(Console& console, LineReader& input, SortFiles& files, ProgressTracks& tracks,
        const CaseSettings& settings, SortOptions options)
      : reader(input, console, std::max<int64_t>(options.counter_stride, 1)),
        context{reader,
                files,
                tracks,
                buffer,
                TitleRule1(settings),
                KeywordRule2(settings),
                options.mmmmm_form},
        prefilter(options.mmmmm_form) {}

  InputReader reader;
  RecipeBuffer buffer;  // one buffer serves every collector: only one collects at a time
  CollectContext context;
  StartPrefilter prefilter;
};

SortPhase::SortPhase(Console& console, LineReader& input, SortFiles& files, ProgressTracks& tracks,
                     const CaseSettings& settings, SortOptions options)
    : state_(std::make_unique<State>(console, input, files, tracks, settings, options)) {}

SortPhase::~SortPhase() = default;

int64_t SortPhase::line_count() const {
  return state_->reader.line_no();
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
    default:
      return CollectPlain(*FindPlainCollector(match.start), ctx);
  }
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
  bool examine_current = false;  // a collector gave back a line it read but did not keep
  for (;;) {
    if (!examine_current) {
      reader.PassOverMail(state_->prefilter);
      if (!reader.ReadLineHead()) return std::nullopt;
    }
    examine_current = false;
    std::string_view line = reader.current();
    const StartMatch match = ExamineLineBetweenRecipes(line, state_->context.mmmmm_form);
    if (match.start != RecipeStart::kNone) reader.KeepWholeLine();
    CollectResult result = HandOver(match, state_->context);
    switch (result.kind) {
      case CollectResult::kDone:
        break;
      case CollectResult::kInputEnded:
        return std::nullopt;
      case CollectResult::kExamineCurrent:
        examine_current = true;
        break;
      case CollectResult::kFault:
        return result.fault;
    }
  }
}

}  // namespace druv
