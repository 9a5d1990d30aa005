#include "sorter/collector.h"

#include <cstdlib>

#include "console/screen.h"
#include "sorter/input_reader.h"
#include "sorter/recipe_buffer.h"
#include "sorter/stretch_log.h"
#include "sortfile/block_markers.h"
#include "textfile/line_text.h"

namespace druv {

namespace {

constexpr std::array<LineStart, 2> EndsOf(const BlockMarkers& block) {
  return {block.ends[0], block.ends[1]};
}

// clang-format off
constexpr PlainCollector kPlainCollectors[] = {
    // start, end lines, fault line, second line;
    // empty line after the end line, error screen, sort file
    {RecipeStart::kCompuChef, EndsOf(kCompuChefBlock), "--- ", "",
     true,  ErrorScreenId::kCompuChef, SortFileId::kCompChef},
    {RecipeStart::kMrs,       EndsOf(kMrsBlock),       "",     "",
     false, ErrorScreenId::kMrs,       SortFileId::kMrsMast},
    {RecipeStart::kOther,     EndsOf(kOtherBlock),     "",     "",
     false, ErrorScreenId::kOther,     SortFileId::kOther},
    {RecipeStart::kStevens,   EndsOf(kStevensBlock),   "",     "%%%%%  ",
     false, ErrorScreenId::kStevens,   SortFileId::kStevens},
    {RecipeStart::kVittles,   EndsOf(kVittlesBlock),   "",     "",
     false, ErrorScreenId::kVittles,   SortFileId::kVittles},
};
// clang-format on

constexpr const PlainCollector* FindPlainCollector(RecipeStart start) {
  for (const PlainCollector& collector : kPlainCollectors) {
    if (collector.start == start) return &collector;
  }
  return nullptr;
}

constexpr bool EveryPlainStartHasItsRow() {
  for (RecipeStart start : kPlainStarts) {
    if (FindPlainCollector(start) == nullptr) return false;
  }
  return true;
}
static_assert(EveryPlainStartHasItsRow(),
              "a start in kPlainStarts (collector.h) has no row in kPlainCollectors: add one");

// Inline: InputReader::StoreLinesAhead asks it in two loops, one per line end.
inline bool IsTerminator(const PlainCollector& collector, std::string_view line) {
  for (const LineStart& end : collector.terminators) {
    if (end.Begins(line)) return true;
  }
  return false;
}

}  // namespace

void WriteRecipe(CollectContext& ctx, SortFileId file) {
  ctx.files.Get(file).WriteRaw(ctx.buffer.bytes());
  ctx.buffer.Clear();
  ctx.tracks.Advance(ctx.input.ScreenForMark(), KindOf(file).track);
}

void SetKindColour(CollectContext& ctx, SortFileId file) {
  if (ctx.log != nullptr) {
    ctx.log->NoteColour(file, ctx.input.count());
    return;
  }
  ctx.input.SetColour(KindOf(file).colour, kSortBackground);
}

void EndWithBlankLine(RecipeBuffer& buffer) {
  // The converters take a one-blank line before the end line. A blank line becomes it;
  // a line of text stays, so nothing of the recipe is lost, and the blank goes after it.
  if (IsBlankLine(buffer.last())) {
    buffer.ReplaceLast(kLineBeforeEnd);
  } else {
    buffer.Push(kLineBeforeEnd);
  }
}

const PlainCollector& PlainCollectorFor(RecipeStart start) {
  const PlainCollector* collector = FindPlainCollector(start);
  // Only a start left out of kPlainStarts can miss its row: a fault of the program.
  if (collector == nullptr) std::abort();
  return *collector;
}

CollectResult CollectPlain(const PlainCollector& collector, CollectContext& ctx) {
  RecipeBuffer& buffer = ctx.buffer;
  const int64_t start_line = ctx.input.line_no();
  buffer.Clear();
  SetKindColour(ctx, collector.file);
  for (;;) {
    if (buffer.size() == kMaxRecipeLines) {
      return CollectResult::Fault(collector.screen, start_line);
    }
    ctx.input.StoreCurrent(buffer);
    // The lines that neither end the recipe nor stop the run, a run at a time; the line
    // after the start line is examined on its own where it must begin the recipe.
    if (buffer.size() > 1 || collector.second_line.empty()) {
      const auto is_body = [&collector](std::string_view line) {
        return !collector.fault_marker.Begins(line) && !IsTerminator(collector, line);
      };
      ctx.input.StoreLinesAhead(buffer, is_body, kMaxRecipeLines - buffer.size());
    }
    if (!ctx.input.ReadInputLine()) return CollectResult::InputEnded();

    std::string_view line = ctx.input.current();
    if (collector.fault_marker.Begins(line)) {
      return CollectResult::Fault(collector.screen, ctx.input.line_no());
    }
    if (buffer.size() == 1 && !collector.second_line.empty() &&
        !BeginsWith(line, collector.second_line)) {
      buffer.Clear();  // a false start: the line read goes back to the reader
      return CollectResult::ExamineCurrent();
    }
    if (IsTerminator(collector, line)) break;
  }
  EndWithBlankLine(buffer);
  buffer.Push(ctx.input.current());
  if (collector.empty_line_after_end) buffer.Push("");
  return CollectResult::Collected(collector.file);
}

}  // namespace druv
