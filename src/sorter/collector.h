#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "console/layout.h"
#include "settings/settings.h"
#include "sorter/recipe_buffer.h"
#include "sorter/recipe_fault.h"
#include "sorter/recipe_start.h"
#include "sorter/sort_files.h"

namespace druv {

class InputReader;
class StretchLog;

/// What every collector works with: the input (and through it the screen), the files, the
/// tracks and the one buffer that holds the recipe being collected.
struct CollectContext {
  InputReader& input;
  SortFiles& files;
  ProgressTracks& tracks;
  RecipeBuffer& buffer;
  CaseStyle title_style;    // for QuikBook title lines
  CaseStyle keyword_style;  // for QuikBook keywords lines
  bool mmmmm_form;          // "MMMMM-----" Meal-Master start lines are recognised
  // Where a worker sorting a stretch of the input notes what it would draw; null for the
  // thread that draws.
  StretchLog* log = nullptr;
};

/// How a collector gave control back to the input reader.
struct CollectResult {
  enum Kind {
    kDone,            // nothing was collected; the reader reads the next line
    kCollected,       // the buffer holds the recipe whole, for `file`; the reader reads on
    kEndedByStart,    // the same, but its end line starts the next recipe: the reader examines it
    kInputEnded,      // the input ran out inside the recipe; it is dropped
    kExamineCurrent,  // start given up; the reader examines the current line itself
    kFault,           // the recipe cannot be collected; nothing of it is written
  };
  Kind kind = kDone;
  RecipeFault fault{};
  SortFileId file = SortFileId::kQuikBook;  // where a recipe collected goes

  static CollectResult Done() { return {}; }
  static CollectResult Collected(SortFileId file) { return {kCollected, {}, file}; }
  static CollectResult EndedByStart(SortFileId file) { return {kEndedByStart, {}, file}; }
  static CollectResult InputEnded() { return {kInputEnded}; }
  static CollectResult ExamineCurrent() { return {kExamineCurrent}; }
  static CollectResult Fault(ErrorScreenId screen, int64_t line) {
    return {kFault, {screen, line}};
  }
};

/// Most lines a recipe may hold before its end line.
constexpr size_t kMaxRecipeLines = 200;
/// Background of every sort-phase colour (blue).
constexpr int kSortBackground = 1;

/// Writes the buffer whole to `file`, empties it and draws the mark on the file's track:
/// the sort phase does so with each recipe a collector hands back.
void WriteRecipe(CollectContext& ctx, SortFileId file);

/// Sets the colour of the lines of a recipe bound for `file`, which its mark takes too.
void SetKindColour(CollectContext& ctx, SortFileId file);

/// The line a recipe holds just before its end line in its sort file.
constexpr std::string_view kLineBeforeEnd = " ";

/// True for a line that is empty or holds blanks only.
constexpr bool IsBlankLine(std::string_view line) {
  // A loop of its own: find_first_not_of looks each byte up in its set of one.
  for (char c : line) {
    if (c != ' ') return false;
  }
  return true;
}

/// Puts the one-blank line after the lines collected, in place of the line stored last
/// when that line is blank. Needs a line stored.
void EndWithBlankLine(RecipeBuffer& buffer);

/// A text that a line begins with, asked of every line of a recipe. Its first byte that is
/// not a blank is compared first: the body lines of a kind whose markers begin with
/// blanks, as CompuChef's do, begin with blanks too.
struct LineStart {
  // Not explicit: in the tables a text stands for it.
  constexpr LineStart(std::string_view text)
      : text(text),
        tell(std::min(text.find_first_not_of(' '), text.empty() ? 0 : text.size() - 1)) {}
  constexpr LineStart(const char* text) : LineStart(std::string_view(text)) {}
  /// False for every line when the text is empty.
  bool Begins(std::string_view line) const {
    return !text.empty() && line.size() >= text.size() && line[tell] == text[tell] &&
           line.starts_with(text);
  }
  std::string_view text;
  size_t tell;  // the byte compared first
};

/// A collector that keeps its lines as read: CompuChef, MRS, Other, Stevens, Vittles.
struct PlainCollector {
  RecipeStart start;
  std::array<LineStart, 2> terminators;  // the end line begins with one ("" = unused)
  LineStart fault_marker;                // a line beginning with it ends the run ("" = none)
  std::string_view second_line;          // the line after the marker must begin with it ("" = any)
  bool empty_line_after_end;             // an empty line follows the end line in the file
  ErrorScreenId screen;
  SortFileId file;  // its colour and track are the file's (kRecipeKinds)
};

/// The starts that a plain collector takes. Each has its row in the collector table (a
/// static_assert there says so), and the sort phase hands each to CollectPlain.
inline constexpr RecipeStart kPlainStarts[] = {RecipeStart::kCompuChef, RecipeStart::kMrs,
                                               RecipeStart::kOther, RecipeStart::kStevens,
                                               RecipeStart::kVittles};

/// The plain collector that `start`, one of kPlainStarts, hands to.
const PlainCollector& PlainCollectorFor(RecipeStart start);

/// Collects the recipe whose marker line is the input's current line.
CollectResult CollectPlain(const PlainCollector& collector, CollectContext& ctx);

}  // namespace druv
