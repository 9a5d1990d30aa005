#include "sorter/quikbook_collector.h"

#include <array>
#include <string>

#include "console/screen.h"
#include "sorter/input_reader.h"
#include "sorter/recipe_buffer.h"
#include "sortfile/fixed_lines.h"
#include "textfile/line_text.h"

namespace druv {

namespace {

// A title or keywords line: the markers it may begin with, the columns of its text, and
// the prefix it is written with.
struct LabelledLine {
  std::string_view markers[2];
  size_t text_first;
  size_t text_last;
  std::string_view prefix;
};
constexpr LabelledLine kTitleLine = {{"title:", "Title:"}, 7, 78, "Title: "};
constexpr LabelledLine kKeywordsLine = {{"keywords:", "Keywords:"}, 10, 78, "Keywords: "};
constexpr std::string_view kEmptyKeywords = "misc";

// End lines: kept as they stand, or replaced by the standard one.
struct EndLine {
  std::string_view marker;
  bool standardise;
};
constexpr EndLine kEndLines[] = {
    {"-End", false},
    {" -end ", true},
    {" -End ", true},
    {"-end ", true},
};
constexpr std::string_view kStandardEnd = kExportEndLine;

bool IsLabelled(std::string_view line, const LabelledLine& labelled) {
  return BeginsWith(line, labelled.markers[0]) || BeginsWith(line, labelled.markers[1]);
}

void RewriteTitle(InputReader& input, CaseStyle style) {
  std::string_view text =
      TrimBlanks(ColumnRange(input.current(), kTitleLine.text_first, kTitleLine.text_last));
  std::string& rewrite = input.StartRewrite();
  rewrite.append(kTitleLine.prefix);
  AppendCaseStyled(style, text, &rewrite);
  input.CommitRewrite();
}

void RewriteKeywords(InputReader& input, CaseStyle style) {
  std::string_view text =
      TrimBlanks(ColumnRange(input.current(), kKeywordsLine.text_first, kKeywordsLine.text_last));
  // The list is lower-cased before it is styled, which the style alone does.
  std::string& rewrite = input.StartRewrite();
  rewrite.append(kKeywordsLine.prefix);
  AppendCaseStyled(style, text.empty() ? kEmptyKeywords : text, &rewrite);
  input.CommitRewrite();
}

// The bytes that the markers above begin with: a line beginning with any other is plain.
constexpr std::array<bool, 256> kMarkerFirstBytes = [] {
  std::array<bool, 256> first{};
  for (const LabelledLine& labelled : {kTitleLine, kKeywordsLine}) {
    for (std::string_view marker : labelled.markers)
      first[static_cast<unsigned char>(marker[0])] = true;
  }
  for (const EndLine& end : kEndLines) first[static_cast<unsigned char>(end.marker[0])] = true;
  return first;
}();

// A line that is neither rewritten nor an end line: stored as read.
// Inline: InputReader::StoreLinesAhead asks it in two loops, one per line end.
inline bool IsPlainLine(std::string_view line) {
  // Asked of every line of a recipe, most of which the first byte tells.
  if (line.empty() || !kMarkerFirstBytes[static_cast<unsigned char>(line[0])]) return true;
  if (IsLabelled(line, kTitleLine) || IsLabelled(line, kKeywordsLine)) return false;
  for (const EndLine& end : kEndLines) {
    if (BeginsWith(line, end.marker)) return false;
  }
  return true;
}

// Rewrites title and keywords lines in place. Returns true for an end line, which is
// then in its final form.
bool ExamineLine(CollectContext& ctx) {
  InputReader& input = ctx.input;
  std::string_view line = input.current();
  if (IsLabelled(line, kTitleLine)) {
    RewriteTitle(input, ctx.title_style);
    return false;
  }
  if (IsLabelled(line, kKeywordsLine)) {
    RewriteKeywords(input, ctx.keyword_style);
    return false;
  }
  for (const EndLine& end : kEndLines) {
    if (!BeginsWith(line, end.marker)) continue;
    if (end.standardise) input.ReplaceCurrent(kStandardEnd);
    return true;
  }
  return false;
}

}  // namespace

CollectResult CollectQuikBook(CollectContext& ctx) {
  InputReader& input = ctx.input;
  RecipeBuffer& buffer = ctx.buffer;
  const int64_t start_line = input.line_no();
  buffer.Clear();
  SetKindColour(ctx, SortFileId::kQuikBook);
  for (;;) {
    if (buffer.size() == kMaxRecipeLines) {
      return CollectResult::Fault(ErrorScreenId::kQuikBook, start_line);
    }
    if (buffer.size() == 1 && input.current().size() > 1) {
      // An empty line goes after the start line unless the recipe brings its own; the
      // line in hand is examined again and stored next.
      buffer.Push("");
    } else {
      input.StoreCurrent(buffer);
      // Past the second line, the plain lines a run at a time.
      if (buffer.size() > 1) {
        const auto is_plain = [](std::string_view line) { return IsPlainLine(line); };
        input.StoreLinesAhead(buffer, is_plain, kMaxRecipeLines - buffer.size());
      }
      if (!input.ReadInputLine()) return CollectResult::InputEnded();
    }
    if (ExamineLine(ctx)) break;
  }
  EndWithBlankLine(buffer);
  buffer.Push(input.current());
  return CollectResult::Collected(SortFileId::kQuikBook);
}

}  // namespace druv
