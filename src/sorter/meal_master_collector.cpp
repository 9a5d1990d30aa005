#include "sorter/meal_master_collector.h"

#include <algorithm>
#include <string>

#include "console/screen.h"
#include "sorter/input_reader.h"
#include "sorter/recipe_buffer.h"
#include "textfile/line_text.h"

namespace druv {

namespace {

// What a header-entry recipe becomes, by the version its header names. The Meal-Master
// track shows it in the colour of its sort file: MEALMAST's, or IMPORT.MMF's (yellow).
struct MealMasterVersion {
  std::string_view header;
  std::string_view closing;
  SortFileId file;
};
constexpr MealMasterVersion kVersion614 = {kMealMasterHeader614, kDashLine77,
                                           SortFileId::kMealMast};
constexpr MealMasterVersion kVersion615 = {kMealMasterHeader615, kDashLine79,
                                           SortFileId::kMealMast};
constexpr MealMasterVersion kVersion62 = {kMealMasterHeader62, kDashLine79, SortFileId::kImportMmf};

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
static_assert(kRuleLines[0].mark[0] == kRuleLines[1].mark[0],
              "IsHeaderFormBodyLine tells rule lines by the first byte of their mark");

// A header-entry recipe ends where one of these stands at column 26.
constexpr std::string_view kHeaderEntryEnds[] = {kCrossLine13, kDashLine13};
constexpr size_t kHeaderEndColumn = 26;

// Body lines beginning with one of these marks are rewritten: the mark's columns 1-13
// become 13 dashes, columns 14-79 are kept.
constexpr std::string_view kColumnOneMarks = "=+*_";
constexpr size_t kMarkTailFirst = 14;
constexpr size_t kMarkTailLast = 79;

// Dash-line entry: rewrites of the 3rd, 4th and 5th line and the end tests.
constexpr std::string_view kTitleIndent = kMealMasterTitleIndent;
constexpr std::string_view kServingsPrefix = kMealMasterServingsPrefix;
constexpr std::string_view kDashEntryEnds[] = {"-----", "--- "};
constexpr size_t kDashRunColumn = 30;
constexpr size_t kDashRunLength = 20;

// Section lines ("-----FILLING-----") name a part of a recipe and do not end it.
constexpr std::string_view kSectionRule = "-----";
constexpr std::string_view kProgramName = "Meal-Master";

// The later form: "MMMMM" stands where the dash form has "-----".
constexpr std::string_view kMmmmmRule = "MMMMM";
constexpr std::string_view kMmmmmSection = "MMMMM-";  // a section line begins so
constexpr std::string_view kTearLine = "--- ";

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
  // Asked of every line of a header-form recipe: most hold neither mark's first byte there.
  const unsigned char at = CharAt(line, kHeaderEndColumn);
  if (at != kCrossLine13[0] && at != kDashLine13[0]) return false;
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
constexpr size_t kFirstStoredBeforeRewrite = 2;
constexpr size_t kLastStoredBeforeRewrite = 4;
void RewriteByPosition(InputReader& input, size_t stored) {
  if (stored < kFirstStoredBeforeRewrite || stored > kLastStoredBeforeRewrite) return;
  std::string_view text = TrimLeadingBlanks(input.current());
  std::string& rewrite = input.StartRewrite();
  if (stored == 2) rewrite.append(kTitleIndent);
  if (stored == 4 && !BeginsWith(text, "S")) rewrite.append(kServingsPrefix);
  rewrite.append(text);
  input.CommitRewrite();
}

// Five or more dashes, then a name (a byte other than a dash or a blank), then dashes or
// nothing: "-----FILLING-----", "-----FILLING---", "----- FILLING". A line that names the
// program is a start line instead.
bool IsSectionLine(std::string_view line) {
  if (!BeginsWith(line, kSectionRule)) return false;
  // A loop of its own: find_first_not_of looks each byte up in its set.
  const std::string_view rest = line.substr(kSectionRule.size());
  const bool named =
      std::any_of(rest.begin(), rest.end(), [](char c) { return c != '-' && c != ' '; });
  return named && line.find(kProgramName) == std::string_view::npos;
}

// A line of five or more dashes and nothing else but trailing blanks.
bool IsDashesOnly(std::string_view line) {
  // Asked of every line of a header-form recipe: most fail at their first byte.
  if (!line.starts_with('-')) return false;
  std::string_view text = TrimTrailingBlanks(line);
  if (text.size() < kSectionRule.size()) return false;
  // Compared with a line of dashes a stretch at a time, not byte by byte.
  while (!text.empty()) {
    const size_t size = std::min(text.size(), kDashLine79.size());
    if (text.substr(0, size) != kDashLine79.substr(0, size)) return false;
    text.remove_prefix(size);
  }
  return true;
}

// What a line of a header-form recipe may be to the end line of the later forms.
enum class LineAsRead { kText, kBlank, kDashes };

// Whether a line is blank matters only while a line of dashes came before with nothing
// but blank lines after it (`dashes_before`); otherwise a blank line counts as text.
LineAsRead LineAsReadOf(std::string_view line, bool dashes_before) {
  if (line.starts_with('-')) return IsDashesOnly(line) ? LineAsRead::kDashes : LineAsRead::kText;
  return dashes_before && IsBlankLine(line) ? LineAsRead::kBlank : LineAsRead::kText;
}

// An "MMMMM-----SAUCE-----" section line, or one with fewer dashes ("MMMMM---SAUCE---"),
// is rewritten in the dash form's shape.
bool RewriteMmmmmSection(InputReader& input) {
  std::string_view line = input.current();
  if (!BeginsWith(line, kMmmmmSection)) return false;
  std::string& rewrite = input.StartRewrite();
  rewrite.append(kSectionRule);
  rewrite.append(line.substr(kMmmmmRule.size()));
  if (!IsSectionLine(rewrite)) return false;
  input.CommitRewrite();
  return true;
}

// What Meal-Master recipe the input's current line starts, which ends the recipe before it.
// The start line of a recipe set aside is read as mail, and starts nothing.
RecipeStart NextStartOf(const InputReader& input, bool mmmmm_form) {
  const RecipeStart start = MealMasterStartOf(input.current(), mmmmm_form);
  return start != RecipeStart::kNone && input.current_reads_as_mail() ? RecipeStart::kNone : start;
}

bool IsDashEntryEnd(std::string_view line) {
  // Asked of most lines of a dash-form recipe, which hold no dash at either place.
  static_assert(kDashEntryEnds[0][0] == '-' && kDashEntryEnds[1][0] == '-');
  if (line.starts_with('-')) {
    for (std::string_view end : kDashEntryEnds) {
      if (BeginsWith(line, end)) return true;
    }
  }
  if (CharAt(line, kDashRunColumn) != '-') return false;
  std::string_view run = ColumnRange(line, kDashRunColumn, kDashRunColumn + kDashRunLength - 1);
  return run.size() == kDashRunLength && run.find_first_not_of('-') == std::string_view::npos;
}

// A line the header-form loop below stores as read and goes on after, when no line of
// dashes before it may be the recipe's end line: no start line, no dashes, no rule or
// column-1 mark to rewrite, no end line, nothing in the first two columns.
// Inline: InputReader::StoreLinesAhead asks it in two loops, one per line end.
inline bool IsHeaderFormBodyLine(std::string_view line, bool mmmmm_form) {
  return (line.empty() || line[0] == ' ' || BeginsWith(line, "Ca")) &&
         CharAt(line, kRuleColumn) != kRuleLines[0].mark[0] && !IsHeaderEntryEnd(line) &&
         MealMasterStartOf(line, mmmmm_form) == RecipeStart::kNone;
}

}  // namespace

CollectResult CollectMealMasterHeader(CollectContext& ctx, int marker_column) {
  InputReader& input = ctx.input;
  RecipeBuffer& buffer = ctx.buffer;
  const int64_t start_line = input.line_no();
  const MealMasterVersion& version = VersionOf(input.current(), marker_column);
  input.ReplaceCurrent(version.header);
  buffer.Clear();
  // Where the buffer stood before the last line that was five or more dashes alone as
  // read, as long as only blank lines followed it; none while its count of lines is 0.
  RecipeBuffer::Mark end_line{};
  LineAsRead as_read = LineAsRead::kText;  // the line in hand before any rewrite
  bool ended_by_start = false;             // a Meal-Master start line ends the recipe before it
  bool at_file_end = false;                // or the end of its file does
  // No colour is set while collecting: the recipe's colour depends on its version and is
  // set at its end.
  for (;;) {
    if (buffer.size() == kMaxRecipeLines) {
      return CollectResult::Fault(ErrorScreenId::kMealMasterEnd, start_line);
    }
    if (as_read == LineAsRead::kDashes) {
      end_line = buffer.mark();
    } else if (as_read == LineAsRead::kText) {
      end_line.lines = 0;
    }
    input.StoreCurrent(buffer);
    if (end_line.lines == 0) {
      const auto is_body = [&ctx](std::string_view line) {
        return IsHeaderFormBodyLine(line, ctx.mmmmm_form);
      };
      input.StoreLinesAhead(buffer, is_body, kMaxRecipeLines - buffer.size());
    }
    if (!input.ReadInputLine()) {
      // The end of the file ends it as a start line would, once it has its end line: the
      // last recipe of an archive is not cut off.
      if (end_line.lines == 0) return CollectResult::InputEnded();
      ended_by_start = true;
      at_file_end = true;
      break;
    }
    if (NextStartOf(input, ctx.mmmmm_form) != RecipeStart::kNone) {
      ended_by_start = true;
      break;
    }
    as_read = LineAsReadOf(input.current(), as_read == LineAsRead::kDashes || end_line.lines != 0);
    RewriteRuleLine(input);
    if (IsHeaderEntryEnd(input.current())) break;
    if (!PassesColumnCheck(input)) {
      return CollectResult::Fault(ErrorScreenId::kMealMasterColumns, input.line_no());
    }
  }
  SetKindColour(ctx, version.file);
  if (ended_by_start && end_line.lines != 0) {
    // Ended as the later forms end: its own end line was the last line before the blank
    // lines, and the closing line takes its place.
    buffer.GoBackTo(end_line);
  }
  buffer.Push(version.closing);
  if (ended_by_start && !at_file_end) return CollectResult::EndedByStart(version.file);
  return CollectResult::Collected(version.file);
}

namespace {

// What a line of a recipe collected in the dash form means, once rewritten.
enum class DashEntryLine { kBody, kEnd };

DashEntryLine ExamineDashFormLine(const CollectContext& ctx) {
  std::string_view line = ctx.input.current();
  if (IsSectionLine(line)) return DashEntryLine::kBody;
  if (IsDashEntryEnd(line)) return DashEntryLine::kEnd;
  // A recipe that lacks its end line ends where the next one starts.
  if (ctx.mmmmm_form && NextStartOf(ctx.input, true) == RecipeStart::kMealMasterMmmmm) {
    return DashEntryLine::kEnd;
  }
  return DashEntryLine::kBody;
}

DashEntryLine ExamineMmmmmFormLine(const CollectContext& ctx) {
  if (RewriteMmmmmSection(ctx.input)) return DashEntryLine::kBody;
  std::string_view line = ctx.input.current();
  if (TrimTrailingBlanks(line) == kMmmmmRule || IsDashesOnly(line) || BeginsWith(line, kTearLine) ||
      NextStartOf(ctx.input, true) != RecipeStart::kNone) {
    return DashEntryLine::kEnd;
  }
  return DashEntryLine::kBody;
}

// A line the dash-form loop below stores as read and goes on after, once past the lines
// it rewrites by position, in either form: no dashes, no "MMMMM", no end line, no start.
// Inline: InputReader::StoreLinesAhead asks it in two loops, one per line end.
inline bool IsDashFormBodyLine(std::string_view line, bool mmmmm_form) {
  return !line.starts_with('-') && !line.starts_with(kMmmmmRule[0]) && !IsDashEntryEnd(line) &&
         MealMasterStartOf(line, mmmmm_form) == RecipeStart::kNone;
}
// Collects in the dash form: the fixed 6.2 header in place of the start line, the 3rd to
// 5th lines rewritten, 79 dashes in place of the end line. An end line that starts another
// Meal-Master recipe goes back to the reader to be examined as a start.
CollectResult CollectDashForm(CollectContext& ctx, bool mmmmm_lines) {
  InputReader& input = ctx.input;
  RecipeBuffer& buffer = ctx.buffer;
  const int64_t start_line = input.line_no();
  input.ReplaceCurrent(kMealMasterHeader62);
  buffer.Clear();
  SetKindColour(ctx, SortFileId::kImportMmf);
  for (;;) {
    if (buffer.size() == kMaxRecipeLines) {
      return CollectResult::Fault(ErrorScreenId::kMealMasterEnd, start_line);
    }
    input.StoreCurrent(buffer);
    if (buffer.size() > kLastStoredBeforeRewrite) {
      const auto is_body = [&ctx](std::string_view line) {
        return IsDashFormBodyLine(line, ctx.mmmmm_form);
      };
      input.StoreLinesAhead(buffer, is_body, kMaxRecipeLines - buffer.size());
    }
    if (!input.ReadInputLine()) return CollectResult::InputEnded();
    if (buffer.size() == 1 && !IsBlankLine(input.current())) {
      // The header may lack the blank line after it: one stands in for it, so the title,
      // categories and yield are found where the rewrites expect them.
      buffer.Push("");
    }
    RewriteByPosition(input, buffer.size());
    const DashEntryLine kind = mmmmm_lines ? ExamineMmmmmFormLine(ctx) : ExamineDashFormLine(ctx);
    if (kind == DashEntryLine::kEnd) break;
  }
  buffer.Push(kDashLine79);
  if (NextStartOf(input, ctx.mmmmm_form) != RecipeStart::kNone) {
    return CollectResult::EndedByStart(SortFileId::kImportMmf);
  }
  return CollectResult::Collected(SortFileId::kImportMmf);
}

}  // namespace

CollectResult CollectMealMasterDashes(CollectContext& ctx) {
  return CollectDashForm(ctx, false);
}

CollectResult CollectMealMasterMmmmm(CollectContext& ctx) {
  return CollectDashForm(ctx, true);
}

}  // namespace druv
