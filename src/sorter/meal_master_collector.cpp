#include "sorter/meal_master_collector.h"

#include <string>

#include "console/screen.h"
#include "sorter/input_reader.h"
#include "sorter/recipe_buffer.h"
#include "textfile/line_text.h"

namespace druv {

namespace {

// What a header-entry recipe becomes, by the version its header names.
struct MealMasterVersion {
  std::string_view header;
  std::string_view closing;
  int colour;
  SortFileId file;
};
constexpr MealMasterVersion kVersion614 = {kMealMasterHeader614, kDashLine77, 13,
                                           SortFileId::kMealMast};
constexpr MealMasterVersion kVersion615 = {kMealMasterHeader615, kDashLine79, 13,
                                           SortFileId::kMealMast};
constexpr MealMasterVersion kVersion62 = {kMealMasterHeader62, kDashLine79, 14,
                                          SortFileId::kImportMmf};
constexpr int kDashEntryColour = 14;

// The version digits stand this far from "Recipe Ext".
constexpr int kFirstDigitOffset = 42;
constexpr int kSecondDigitOffset = 43;

// Rule lines (13 characters at column 3) and the whole lines they become.
struct RuleLine {
  std::string_view mark;
  std::string_view rule;
};
constexpr RuleLine kRuleLines[] = {
    {"~------------",
     "  ++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++"},
    {"~============",
     "  =========================================================================="},
};
constexpr size_t kRuleColumn = 3;

// A header-entry recipe ends where one of these stands at column 26.
constexpr std::string_view kHeaderEntryEnds[] = {kCrossLine13, kDashLine13};
constexpr size_t kHeaderEndColumn = 26;

// Body lines beginning with one of these marks are rewritten: the mark's columns 1-13
// become 13 dashes, columns 14-79 are kept.
constexpr std::string_view kColumnOneMarks = "=+*_";
constexpr size_t kMarkTailFirst = 14;
constexpr size_t kMarkTailLast = 79;

// Dash-line entry: rewrites of the 3rd, 4th and 5th line and the end tests.
constexpr std::string_view kTitleIndent = "     ";
constexpr std::string_view kServingsPrefix = "  Servings: ";
constexpr std::string_view kDashEntryEnds[] = {"-----", "--- "};
constexpr size_t kDashRunColumn = 30;
constexpr size_t kDashRunLength = 20;

const MealMasterVersion& VersionOf(std::string_view header, int marker_column) {
  if (CharAt(header, marker_column + kFirstDigitOffset) > '1') return kVersion62;
  if (CharAt(header, marker_column + kSecondDigitOffset) == '5') return kVersion615;
  return kVersion614;
}

void RewriteRuleLine(InputReader& input) {
  for (const RuleLine& rule : kRuleLines) {
    if (TextAt(input.current(), kRuleColumn, rule.mark)) {
      input.ReplaceCurrent(rule.rule);
      return;
    }
  }
}

bool IsHeaderEntryEnd(std::string_view line) {
  for (std::string_view end : kHeaderEntryEnds) {
    if (TextAt(line, kHeaderEndColumn, end)) return true;
  }
  return false;
}

// The test on the first two columns of a body line. Returns false when they hold text;
// a line with a column-1 mark is rewritten on the way.
bool PassesColumnCheck(InputReader& input) {
  std::string_view line = input.current();
  if (line.empty()) return true;
  char first = line[0];
  if (first == '\r' || first == '\n' || first == ' ' || BeginsWith(line, "Ca")) return true;
  if (kColumnOneMarks.find(first) != std::string_view::npos) {
    std::string& rewrite = input.StartRewrite();
    rewrite.append(kDashLine13);
    rewrite.append(ColumnRange(line, kMarkTailFirst, kMarkTailLast));
    input.CommitRewrite();
    return true;
  }
  return BeginsWith(line, "--");
}

// The 3rd to 5th lines of a dash-line recipe hold title, categories and servings;
// `stored` is the count of lines stored before this one.
void RewriteByPosition(InputReader& input, size_t stored) {
  if (stored < 2 || stored > 4) return;
  std::string_view text = TrimLeadingBlanks(input.current());
  std::string& rewrite = input.StartRewrite();
  if (stored == 2) rewrite.append(kTitleIndent);
  if (stored == 4 && !BeginsWith(text, "S")) rewrite.append(kServingsPrefix);
  rewrite.append(text);
  input.CommitRewrite();
}

bool IsDashEntryEnd(std::string_view line) {
  for (std::string_view end : kDashEntryEnds) {
    if (BeginsWith(line, end)) return true;
  }
  std::string_view run = ColumnRange(line, kDashRunColumn, kDashRunColumn + kDashRunLength - 1);
  return run.size() == kDashRunLength && run.find_first_not_of('-') == std::string_view::npos;
}

}  // namespace

CollectResult CollectMealMasterHeader(CollectContext& ctx, int marker_column) {
  InputReader& input = ctx.input;
  RecipeBuffer& buffer = ctx.buffer;
  const int64_t start_line = input.line_no();
  const MealMasterVersion& version = VersionOf(input.current(), marker_column);
  input.ReplaceCurrent(version.header);
  buffer.Clear();
  // No colour is set while collecting: the recipe's colour depends on its version and is
  // set at its end.
  for (;;) {
    if (buffer.size() == kMaxRecipeLines) {
      return CollectResult::Fault(ErrorScreenId::kMealMasterEnd, start_line);
    }
    buffer.Push(input.current());
    if (!input.ReadInputLine()) return CollectResult::InputEnded();
    RewriteRuleLine(input);
    if (IsHeaderEntryEnd(input.current())) break;
    if (!PassesColumnCheck(input)) {
      return CollectResult::Fault(ErrorScreenId::kMealMasterColumns, input.line_no());
    }
  }
  ctx.screen.SetColour(version.colour, kSortBackground);
  buffer.Push(version.closing);
  WriteRecipe(ctx, version.file, Track::kMealMaster);
  return CollectResult::Done();
}

CollectResult CollectMealMasterDashes(CollectContext& ctx) {
  InputReader& input = ctx.input;
  RecipeBuffer& buffer = ctx.buffer;
  const int64_t start_line = input.line_no();
  input.ReplaceCurrent(kMealMasterHeader62);
  buffer.Clear();
  for (;;) {
    ctx.screen.SetColour(kDashEntryColour, kSortBackground);
    if (buffer.size() == kMaxRecipeLines) {
      return CollectResult::Fault(ErrorScreenId::kMealMasterEnd, start_line);
    }
    buffer.Push(input.current());
    if (!input.ReadInputLine()) return CollectResult::InputEnded();
    RewriteByPosition(input, buffer.size());
    if (IsDashEntryEnd(input.current())) break;
  }
  buffer.Push(kDashLine79);
  WriteRecipe(ctx, SortFileId::kImportMmf, Track::kMealMaster);
  return CollectResult::Done();
}

}  // namespace druv
