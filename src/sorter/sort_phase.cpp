#include "sorter/sort_phase.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "console/screen.h"
#include "kinds/recipe_kinds.h"
#include "sorter/collector.h"
#include "sorter/hand_over.h"
#include "sorter/input_reader.h"
#include "sorter/meal_master_collector.h"
#include "sorter/quikbook_collector.h"
#include "sorter/recipe_buffer.h"
#include "sorter/recipe_start.h"
#include "sorter/rejects_file.h"
#include "sorter/sort_jobs.h"
#include "sorter/sort_stretch.h"
#include "sortfile/origin_log.h"
#include "textfile/file_failure.h"
#include "textfile/line_reader.h"
#include "textfile/stop_flag.h"

namespace druv {

namespace {

// Why a recipe that the end of its file cut off is set aside.
constexpr std::string_view kCutOffReason = "-=< RECIPE CUT OFF BY THE END OF THE FILE >=-";

// Why an input without a line holds none, when an end mark before its first line hid text.
std::string BeginsWithEndMark(const LineReader& file) {
  const uint64_t bytes = file.BytesAfterEndMark();
  return std::string("it begins with an end mark, byte 26; ") +
         (file.BytesAfterEndMarkExact() ? "" : "at least ") + std::to_string(bytes) +
         (bytes == 1 ? " byte after it was" : " bytes after it were") + " not read";
}

// With keep-going, a recipe whose end line is the start line of the next one is held
// back, neither written nor counted, while that next one is collected. Should that one be
// set aside, its start line becomes mail, and mail does not end the recipe before it: that
// recipe is dropped and collected again from its start, over the lines that follow, as a
// run over the input with that line made mail would collect it. The next one may itself
// end where a third starts, and so on: the recipes so chained are held back together, as
// any of them may yet be collected again, and written when the last proves whole.
struct HeldBackRecipe {
  std::string bytes;  // as WriteRecipe would write them
  SortFileId file;
  std::pair<int, int> colours;         // the screen's colours when it was collected, for its mark
  size_t first_recorded;               // where its start line stands among the lines recorded
  std::pair<int, int> colours_before;  // the screen's colours before it started
  InputPlace start;                    // its start line in the input
  size_t lines;                        // lines in `bytes`
};

}  // namespace

struct SortPhase::State {
  State(Console& console, LineReader& input, SortFiles& files, ProgressTracks& tracks,
        const CaseSettings& settings, SortOptions options, RejectsFile* rejects_file,
        OriginLog* origin_log)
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
        origins(origin_log),
        lf_ends_lines(options.line_ends == LineEnds::kAny),
        lines_read_as_mail(!options.lines_read_as_mail.empty()),
        console(console) {
    reader.SetFollowingFiles(std::move(options.following_files), options.line_ends);
    for (const auto& [file, line] : options.lines_read_as_mail) reader.ReadLineAsMail(file, line);
  }

  InputReader reader;
  RecipeBuffer buffer;  // one buffer serves every collector: only one collects at a time
  CollectContext context;
  StartPrefilter prefilter;
  RejectsFile* rejects;  // null: a recipe that cannot be collected ends the phase
  OriginLog* origins;    // null: where each recipe came from is not noted
  bool lf_ends_lines;
  bool lines_read_as_mail;  // some lines are read as mail whatever they hold
  SortNotes notes;
  Console& console;
  // With keep-going: the recipes held back, in input order (the lines are recorded from the
  // start of the first), the recipes set aside still to be written, and for the recipe
  // being collected, where its start line stands among the lines recorded and the
  // screen's colours before it started.
  std::vector<HeldBackRecipe> held_back;
  RejectsInOrder set_aside;
  size_t recipe_first_recorded = 0;
  std::pair<int, int> colours_before_recipe{};
  // The workers that sort the file being read, when it is worth them, and how far this
  // reader reads on alone before they may take over again.
  uint64_t alone_up_to = 0;
  std::unique_ptr<SortJobs> jobs;  // last: it ends before the reader it reads alongside
};

SortPhase::SortPhase(Console& console, LineReader& input, SortFiles& files, ProgressTracks& tracks,
                     const CaseSettings& settings, SortOptions options, RejectsFile* rejects,
                     OriginLog* origins)
    : state_(std::make_unique<State>(console, input, files, tracks, settings, std::move(options),
                                     rejects, origins)) {}

SortPhase::~SortPhase() = default;

int64_t SortPhase::line_count() const {
  return state_->reader.count();
}

const SortNotes& SortPhase::notes() const {
  return state_->notes;
}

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
  CollectContext& ctx = state_->context;
  const bool keep_going = state_->rejects != nullptr;
  bool examine_current = false;  // a collector gave back a line it read but did not keep
  StartOnWorkers();
  for (;;) {
    const bool read_now = !examine_current;
    if (read_now) {
      reader.PassOverMail(state_->prefilter);
      if (!reader.ReadLineHead()) {
        if (FinishFile()) {
          StartOnWorkers();
          continue;
        }
        if (keep_going) state_->set_aside.WriteAll(*state_->rejects);
        return std::nullopt;
      }
    }
    examine_current = false;
    std::string_view line = reader.current();
    const StartMatch match = ExamineLineBetweenRecipes(line, ctx.mmmmm_form);
    if (match.start == RecipeStart::kNone || reader.current_reads_as_mail()) {
      if (!state_->held_back.empty()) {
        WriteHeldBack();
        reader.StopRecording();
      }
      continue;
    }
    if (read_now && MayGoOnOnWorkers()) {
      // Between recipes before a start line: the workers take over from it again.
      const uint64_t from = *reader.file().StartOf(reader.current());
      reader.UncountCurrent();
      GoOnOnWorkers(from);
      continue;
    }
    reader.KeepWholeLine();
    const int64_t start_line = reader.line_no();
    const size_t start_file = reader.file_index();
    // To set the recipe aside, its lines as read are needed, and to read them again, and
    // the colours are put back as if it had never started.
    if (keep_going) StartRecipe();
    CollectResult result = HandOver(match, ctx);
    switch (result.kind) {
      case CollectResult::kDone:
        break;
      case CollectResult::kCollected:
        WriteHeldBack();
        WriteCollected(result.file, {start_file, start_line});
        break;
      case CollectResult::kEndedByStart:
        examine_current = true;
        if (keep_going) {
          HoldBack(result, {start_file, start_line});
        } else {
          WriteCollected(result.file, {start_file, start_line});
        }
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
        WriteHeldBack();
        break;
      case CollectResult::kFault:
        if (!keep_going) {
          result.fault.file = reader.file_index();
          return result.fault;
        }
        SetAside(start_line, FaultTitle(result.fault.screen));
        break;
    }
    if (state_->held_back.empty()) reader.StopRecording();
  }
}

void SortPhase::StartOnWorkers() {
  InputReader& reader = state_->reader;
  const LineReader& file = reader.file();
  state_->jobs.reset();
  // A line read as mail whatever it holds changes what the lines after it are: a run given
  // such lines is not cut into stretches sorted apart.
  if (state_->lines_read_as_mail || !state_->held_back.empty() || !reader.reads_on_as_read() ||
      !SortJobs::WorthIt(file.file_size())) {
    return;
  }
  const CollectContext& ctx = state_->context;
  const SortStretches& stretches = SortJobs::stretches();
  state_->jobs =
      std::make_unique<SortJobs>(file, StretchSetup{.title_style = ctx.title_style,
                                                    .keyword_style = ctx.keyword_style,
                                                    .mmmmm_form = ctx.mmmmm_form,
                                                    .keep_going = state_->rejects != nullptr,
                                                    .read_buffer = stretches.read_buffer,
                                                    .most_held = stretches.most_held,
                                                    .most_past = stretches.most_past});
  if (!state_->jobs->started()) {
    state_->jobs.reset();
    return;
  }
  GoOnOnWorkers(0);
}

bool SortPhase::MayGoOnOnWorkers() const {
  const InputReader& reader = state_->reader;
  if (state_->jobs == nullptr || !state_->held_back.empty() || !reader.reads_on_as_read()) {
    return false;
  }
  // Any start line read between recipes will do, past what the workers left to this
  // reader: the first stretch begins right there.
  const std::optional<uint64_t> at = reader.file().StartOf(reader.current());
  return at && *at > state_->alone_up_to;
}

void SortPhase::GoOnOnWorkers(uint64_t from) {
  InputReader& reader = state_->reader;
  reader.LeaveReadingToWorkers();
  const SortJobs::Ended ended = state_->jobs->Run(
      from, [this](const StretchOutcome& outcome) { TakeStretch(outcome); },
      [this] {
        CheckForStop();
        state_->reader.ShowCount();
        state_->console.Refresh();
      });
  reader.ReadOnFrom(ended.read_on);
  state_->alone_up_to = ended.alone_up_to;
  if (ended.alone_up_to == StretchOutcome::kNone) state_->jobs.reset();
}

void SortPhase::TakeStretch(const StretchOutcome& outcome) {
  InputReader& reader = state_->reader;
  CollectContext& ctx = state_->context;
  const int64_t count_before = reader.count();
  const int64_t line_before = reader.line_no();
  const std::string_view bytes = outcome.log.bytes();
  size_t block_start = 0;
  // Written and drawn as WriteCollected and SetKindColour do, each once as many lines are
  // counted as the one thread had read by then.
  for (const StretchEvent& event : outcome.log.events()) {
    reader.CountUpTo(count_before + event.count);
    if (event.kind == StretchEvent::Kind::kColour) {
      SetKindColour(ctx, event.file);
      continue;
    }
    const std::string_view block = bytes.substr(block_start, event.bytes_end - block_start);
    block_start = event.bytes_end;
    const InputPlace start = {reader.file_index(), line_before + event.start_line};
    // As StartRecipe does: no recipe that starts before this one can be set aside any more.
    if (state_->rejects != nullptr)
      state_->set_aside.WriteBefore({start.file, start.line}, *state_->rejects);
    if (state_->origins != nullptr) state_->origins->NoteBlock(event.file, start, event.lines);
    ctx.files.Get(event.file).WriteRaw(block);
    ctx.tracks.Advance(reader.ScreenForMark(), KindOf(event.file).track);
  }
  reader.CountUpTo(count_before + outcome.lines);
}

void SortPhase::StartRecipe() {
  InputReader& reader = state_->reader;
  const Screen& screen = state_->console.screen();
  state_->colours_before_recipe = {screen.fg(), screen.bg()};
  if (!state_->held_back.empty()) {
    // Its start line was read, and recorded, as the end line of the one held back last.
    state_->recipe_first_recorded = reader.recorded().size() - 1;
    return;
  }
  reader.StartRecording();
  state_->recipe_first_recorded = 0;
  // No recipe that starts before this one can be set aside any more.
  state_->set_aside.WriteBefore(reader.RecordedPlace(0), *state_->rejects);
}

void SortPhase::WriteCollected(SortFileId file, InputPlace start) {
  if (state_->origins != nullptr) {
    state_->origins->NoteBlock(file, start, state_->buffer.size());
  }
  WriteRecipe(state_->context, file);
}

void SortPhase::HoldBack(const CollectResult& collected, InputPlace start) {
  const Screen& screen = state_->console.screen();
  state_->held_back.push_back({std::string(state_->buffer.bytes()),
                               collected.file,
                               {screen.fg(), screen.bg()},
                               state_->recipe_first_recorded,
                               state_->colours_before_recipe,
                               start,
                               state_->buffer.size()});
  state_->buffer.Clear();
}

void SortPhase::WriteHeldBack() {
  if (state_->held_back.empty()) return;  // as after nearly every recipe
  // Each mark in the colour its recipe was collected in, as it would have been drawn then;
  // the line counter stands as it is.
  Screen& screen = state_->console.screen();
  const std::pair<int, int> now = {screen.fg(), screen.bg()};
  for (const HeldBackRecipe& held : state_->held_back) {
    if (state_->origins != nullptr) state_->origins->NoteBlock(held.file, held.start, held.lines);
    state_->context.files.Get(held.file).WriteRaw(held.bytes);
    screen.SetColour(held.colours.first, held.colours.second);
    state_->context.tracks.Advance(screen, KindOf(held.file).track);
  }
  screen.SetColour(now.first, now.second);
  state_->held_back.clear();
}

bool SortPhase::FinishFile() {
  state_->jobs.reset();  // before the next file is opened in the reader they read alongside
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
  try {
    return reader.OpenNextFile();
  } catch (FileFailure& failure) {
    // No file held a line, this one the last: the report alone would not tell why.
    if (file.TextAfterEndMark()) failure.detail = BeginsWithEndMark(file);
    throw;
  }
}

void SortPhase::SetAside(int64_t start_line, std::string_view reason) {
  InputReader& reader = state_->reader;
  const std::vector<std::string>& lines = reader.recorded();
  const size_t first = state_->recipe_first_recorded;
  // The recipe's lines end where a recipe among them starts: that one is collected again.
  size_t end = first + 1;
  while (end < lines.size() &&
         (ExamineLineBetweenRecipes(lines[end], state_->context.mmmmm_form).start ==
              RecipeStart::kNone ||
          reader.RecordedLineReadsAsMail(end))) {
    ++end;
  }
  state_->set_aside.Add(reader.RecordedPlace(first), reader.file().path(), start_line, reason,
                        std::span<const std::string>(lines.data() + first, end - first));
  ++state_->notes.set_aside;
  state_->buffer.Clear();
  // Its start line is mail from now on. Read as mail, it no longer ends the recipe held
  // back last, which is dropped and collected again from its start; with none held back,
  // reading goes on after this one's start line.
  reader.ReadRecordedLineAsMail(first);
  std::pair<int, int> colours = state_->colours_before_recipe;
  size_t again_from = first;
  if (!state_->held_back.empty()) {
    colours = state_->held_back.back().colours_before;
    again_from = state_->held_back.back().first_recorded;
    state_->held_back.pop_back();
  }
  reader.SetColour(colours.first, colours.second);
  reader.ReplayRecordedFrom(again_from);
}

}  // namespace druv
