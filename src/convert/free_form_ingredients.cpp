#include "convert/free_form_ingredients.h"

#include "textfile/line_text.h"

namespace druv {
namespace {

constexpr std::string_view kYieldLabels[] = {"servings:", "yield:", "serves:", "makes:"};
constexpr std::string_view kFractionSigns[] = {
    "\xab",         "\xac",                      // code page 437: one half, one quarter
    "\xc2\xbc",     "\xc2\xbd",     "\xc2\xbe",  // UTF-8: one quarter, one half, three quarters
    "\xe2\x85\x93", "\xe2\x85\x94",              // one third, two thirds
};
constexpr size_t kMostHeadingBytes = 40;

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

size_t IndentOf(std::string_view line) {
  const size_t first = line.find_first_not_of(' ');
  return first == std::string_view::npos ? line.size() : first;
}

// The text after a yield label (any letter case), or false.
bool ReadYield(std::string_view line, std::string_view* yield) {
  const std::string_view text = TrimLeadingBlanks(line);
  if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;  // an ingredient, mostly
  for (std::string_view label : kYieldLabels) {
    if (text.size() < label.size()) continue;
    bool same = true;
    for (size_t i = 0; i < label.size() && same; ++i) {
      const char c = text[i];
      same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == label[i];
    }
    if (same) {
      *yield = TrimBlanks(text.substr(label.size()));
      return true;
    }
  }
  return false;
}

// A short line that ends in a colon and is no ingredient: the name of a part of the list.
bool IsHeading(std::string_view line) {
  const std::string_view text = TrimBlanks(line);
  return text.size() > 1 && text.size() <= kMostHeadingBytes && text.ends_with(':') &&
         !BeginsWithAmount(text);
}

// Where the first run of two or more blanks in `text` begins, or npos. Every such run has
// a blank at an odd place, so only every second byte is looked at first.
size_t FindBlankRun(std::string_view text) {
  for (size_t i = 1; i < text.size(); i += 2) {
    if (text[i] != ' ') continue;
    if (text[i - 1] == ' ') return i - 1;
    if (i + 1 < text.size() && text[i + 1] == ' ') return i;
  }
  return std::string_view::npos;
}

bool BeginsWithFractionSign(std::string_view text) {
  for (std::string_view sign : kFractionSigns) {
    if (text.starts_with(sign)) return true;
  }
  return false;
}

// True when `text` begins with an amount: a digit or a fraction sign. Asked of nearly every
// line of a list, which mostly begins with a digit.
inline bool IsAmount(std::string_view text) {
  if (text.empty()) return false;
  if (text[0] >= '0' && text[0] <= '9') return true;
  return BeginsWithFractionSign(text);
}

// Adds `text` (with no blank at either end), its runs of blanks (the padding of columns)
// made one blank each.
void AddEntry(std::string_view text, Record& record) {
  record.BeginIngredient();
  for (;;) {
    const size_t run = FindBlankRun(text);
    if (run == std::string_view::npos) break;
    record.AddToIngredient(text.substr(0, run + 1));  // with the run's first blank
    text = TrimLeadingBlanks(text.substr(run));
  }
  record.AddToIngredient(text);
}

}  // namespace

bool BeginsWithAmount(std::string_view line) {
  return IsAmount(TrimLeadingBlanks(line));
}

void ReadFreeFormBody(Record& record) {
  const auto lines = record.lines();
  auto is_text = [&](size_t i) { return lines[i].role == Record::Role::kText; };
  auto text_of = [&](size_t i) { return record.text(lines[i]); };
  // The body follows the last title or keyword line ahead of the recipe's text.
  size_t at = lines.size();
  for (size_t i = record.body_begin(); i < lines.size(); ++i) {
    const Record::Role role = lines[i].role;
    if (role == Record::Role::kTitle || role == Record::Role::kKeywords) {
      at = i + 1;
    } else if (is_text(i) && !IsBlank(text_of(i)) && at != lines.size()) {
      break;
    }
  }
  auto skip_blanks = [&](size_t i) {
    while (i < lines.size() && (!is_text(i) || IsBlank(text_of(i)))) ++i;
    return i;
  };
  at = skip_blanks(at);
  std::string_view yield;
  if (at < lines.size() && ReadYield(text_of(at), &yield)) {
    record.SetYield(yield);
    record.SetRole(at, Record::Role::kYield);
    at = skip_blanks(at + 1);
  }
  if (at >= lines.size() || !BeginsWithAmount(text_of(at))) return;
  std::string_view text = text_of(at);
  size_t line_indent = IndentOf(text);
  const size_t indent = line_indent;
  for (;;) {
    AddEntry(TrimTrailingBlanks(text.substr(line_indent)), record);
    record.SetRole(at, Record::Role::kIngredient);
    ++at;
    if (at < lines.size() && is_text(at)) {
      // A line that begins with an amount, or stands further in.
      text = text_of(at);
      line_indent = IndentOf(text);
      if (line_indent < text.size() &&
          (IsAmount(text.substr(line_indent)) || line_indent > indent)) {
        continue;
      }
    }
    // After empty lines, a heading with an ingredient right under it goes on the list.
    const size_t heading = skip_blanks(at);
    if (heading + 1 < lines.size() && heading > at && IsHeading(text_of(heading)) &&
        is_text(heading + 1) && BeginsWithAmount(text_of(heading + 1))) {
      at = heading;
      text = text_of(at);
      line_indent = IndentOf(text);
      continue;
    }
    break;
  }
}

}  // namespace druv
