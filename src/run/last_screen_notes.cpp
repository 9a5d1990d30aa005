#include "run/last_screen_notes.h"

#include <algorithm>
#include <string_view>

#include "console/word_wrap.h"

namespace druv {

namespace {

// The last row a note may use: row 25 is never written.
constexpr int kLastNoteRow = 24;

// A name as a shell command needs it: quoted unless it is plain.
std::string ShellWord(const std::string& name) {
  constexpr std::string_view kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-+/,=:@%";
  if (!name.empty() && name[0] != '-' && name.find_first_not_of(kPlain) == std::string::npos) {
    return name;
  }
  std::string quoted = "'";
  for (char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A file read as one line: the user needs to hear why and what to type instead. With one
// input file the command to type is given whole.
std::string OneLineHint(const std::string& input_name, OneLineShape shape, bool only_file,
                        std::string_view options) {
  const std::string name = ShellWord(input_name);
  std::string hint = name + " was read as one single line: its lines end in ";
  hint += shape == OneLineShape::kLineFeeds
              ? "a line feed alone, and DRUV ends a line only at a carriage return. "
              : "a line feed and a carriage return, and DRUV ends a line only at a carriage "
                "return that does not follow a line feed. ";
  hint += "To read its line feeds as line ends, ";
  if (!only_file) return hint + "run DRUV again with --lf.";
  hint += "run: druv --lf ";
  if (!options.empty()) hint += std::string(options) + " ";
  return hint + (!input_name.empty() && input_name[0] == '-' ? "-- " : "") + name;
}

std::string Plural(int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Several files read as one line each: one note, so that a folder of them read without
// --lf does not fill the screen. It names the first few.
std::string OneLineFilesHint(const std::vector<SortNotes::OneLineFile>& one_line,
                             const std::vector<std::string>& files) {
  constexpr size_t kNamed = 3;
  std::string hint = std::to_string(one_line.size()) +
                     " files were read as one single line each, as their lines end in a line "
                     "feed (alone or before a carriage return), and DRUV ends a line only at a "
                     "carriage return: ";
  const size_t named = std::min(one_line.size(), kNamed);
  for (size_t i = 0; i < named; ++i) {
    if (i > 0) hint += i + 1 == named && named == one_line.size() ? " and " : ", ";
    hint += files[one_line[i].file];
  }
  if (named < one_line.size()) hint += " and " + std::to_string(one_line.size() - named) + " more";
  return hint + ". To read their line feeds as line ends, run DRUV again with --lf.";
}

std::string SetAsideNote(int64_t set_aside) {
  if (set_aside == 0) return "No recipe was set aside: REJECTS.TXT is empty.";
  return Plural(set_aside, "recipe could not be sorted and was",
                "recipes could not be sorted and were") +
         " set aside in REJECTS.TXT.";
}

std::string CutOffNote(const SortNotes::CutOffRecipe& recipe, const std::string& file) {
  const std::string_view kind = KindName(recipe.start);
  const bool an = kind == "Other" || kind == "MRS";
  return std::string(an ? "An " : "A ") + std::string(kind) + " recipe that starts on line " +
         std::to_string(recipe.start_line) + " of " + file +
         " was cut off by the end of the file and was not sorted.";
}

std::string EndMarkNote(const SortNotes::TextAfterEndMark& mark, const std::string& file) {
  const std::string where = mark.line == 0 ? " begins with an end mark (byte 26); "
                                           : " ends at an end mark (byte 26) after line " +
                                                 std::to_string(mark.line) + "; ";
  return file + where + (mark.bytes_exact ? "" : "at least ") +
         Plural(static_cast<int64_t>(mark.bytes), "byte after it was", "bytes after it were") +
         " not read.";
}

// Rows a note takes once wrapped: a line longer than the screen runs on to the next row.
int RowsOf(std::string_view note) {
  int rows = 0;
  for (std::string_view line : BreakBetweenWords(note, Screen::kCols)) {
    rows += line.empty() ? 1 : static_cast<int>((line.size() + Screen::kCols - 1) / Screen::kCols);
  }
  return rows;
}

}  // namespace

std::vector<std::string> LastScreenNotes(const SortNotes& notes,
                                         const std::vector<std::string>& files, bool keep_going,
                                         std::string_view options) {
  std::vector<std::string> out;
  if (notes.one_line_files.size() == 1) {
    const SortNotes::OneLineFile& file = notes.one_line_files[0];
    out.push_back(OneLineHint(files[file.file], file.shape, files.size() == 1, options));
  } else if (!notes.one_line_files.empty()) {
    out.push_back(OneLineFilesHint(notes.one_line_files, files));
  }
  if (keep_going) out.push_back(SetAsideNote(notes.set_aside));
  for (const SortNotes::CutOffRecipe& recipe : notes.cut_off) {
    out.push_back(CutOffNote(recipe, files[recipe.file]));
  }
  for (const SortNotes::TextAfterEndMark& mark : notes.end_marks) {
    out.push_back(EndMarkNote(mark, files[mark.file]));
  }
  return out;
}

std::string_view HiddenNotesHint(const SortNotes& notes, bool keep_going) {
  // With -k the cut-off recipes go to REJECTS.TXT, their notes with them: room for the rest.
  if (!keep_going && !notes.cut_off.empty()) return "-k sets cut-off recipes aside in REJECTS.TXT";
  if (!notes.end_marks.empty()) return "they tell of text after end marks (byte 26)";
  return {};
}

void WriteLastScreenNotes(Screen& screen, const std::vector<std::string>& notes,
                          std::string_view hint) {
  int row = 1;
  for (size_t i = 0; i < notes.size(); ++i) {
    const int rows = RowsOf(notes[i]);
    const bool last = i + 1 == notes.size();
    // One row is kept for the count of the notes left out, unless this one is the last.
    if (row + rows - 1 > kLastNoteRow - (last ? 0 : 1)) {
      std::string count =
          Plural(static_cast<int64_t>(notes.size() - i), "more note was", "more notes were") +
          " not shown";
      if (!hint.empty() && count.size() + hint.size() + 3 <= Screen::kCols) {
        count += "; " + std::string(hint);
      }
      screen.WriteLine(count + ".");
      return;
    }
    WriteWrapped(screen, notes[i]);
    row += rows;
  }
}

}  // namespace druv
