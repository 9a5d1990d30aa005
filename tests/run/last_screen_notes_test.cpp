/*
 * Fills SortNotes by hand, has LastScreenNotes turn it into sentences, and has
 * WriteLastScreenNotes put sentences on a blank screen. The entries in SortNotes name a file by
 * its index, from 0, in the list of names passed beside them. What does not fit on the screen is
 * replaced by a count, to which HiddenNotesHint adds advice. The wording is compared whole, so a
 * change to a sentence must be made here too.
 */
#include "run/last_screen_notes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace druv {
namespace {

TEST(LastScreenNotes, WordEachKindInOrderWithTheHintFirst) {
  SortNotes notes;
  // File index, last line before the mark, bytes after it, and whether that number is exact. With
  // false, as in the next entry, the sentence says "at least".
  notes.end_marks.push_back({1, 48, 5210, true});
  notes.end_marks.push_back({0, 3, 1, false});
  // Kind of recipe, file index, and the line the recipe starts on.
  notes.cut_off.push_back({RecipeStart::kOther, 1, 60});
  notes.cut_off.push_back({RecipeStart::kMealMasterDashes, 0, 2});
  notes.one_line_files.push_back({1, OneLineShape::kLineFeedsThenReturn});
  notes.set_aside = 1;
  const std::vector<std::string> files = {"A.TXT", "my mail.txt"};
  const std::vector<std::string> want = {
      "'my mail.txt' was read as one single line: its lines end in a line feed and a carriage "
      "return, and DRUV ends a line only at a carriage return that does not follow a line "
      "feed. To read its line feeds as line ends, run DRUV again with --lf.",
      "1 recipe could not be sorted and was set aside in REJECTS.TXT.",
      "An Other recipe that starts on line 60 of my mail.txt was cut off by the end of the file "
      "and was not sorted.",
      "A Meal-Master recipe that starts on line 2 of A.TXT was cut off by the end of the file "
      "and was not sorted.",
      "my mail.txt ends at an end mark (byte 26) after line 48; 5210 bytes after it were not "
      "read.",
      "A.TXT ends at an end mark (byte 26) after line 3; at least 1 byte after it was not read.",
  };
  EXPECT_EQ(want, LastScreenNotes(notes, files, true));
  // With keep-going a count of zero still gets its sentence, in the same second place, so the user
  // learns that REJECTS.TXT is empty.
  notes.set_aside = 0;
  EXPECT_EQ("No recipe was set aside: REJECTS.TXT is empty.",
            LastScreenNotes(notes, files, true)[1]);
  EXPECT_EQ(5u, LastScreenNotes(notes, files, false).size());  // no count without -k
}

// A mark before the first line: there is no line to name ("after line 0" said nothing).
TEST(LastScreenNotes, AnEndMarkBeforeTheFirstLineSaysTheFileBeginsWithIt) {
  SortNotes notes;
  notes.end_marks.push_back({1, 0, 23, true});
  EXPECT_EQ(std::vector<std::string>{"B.TXT begins with an end mark (byte 26); 23 bytes after it "
                                     "were not read."},
            LastScreenNotes(notes, {"A.TXT", "B.TXT"}, false));
}

// With a single file the note can give a command ready to type. The name -x gets "--" before it,
// or it would be read as an option. The options in the fourth argument go between --lf and the
// name.
TEST(LastScreenNotes, OneFileKeepsItsCommandLine) {
  SortNotes notes;
  notes.one_line_files.push_back({0, OneLineShape::kLineFeeds});
  EXPECT_EQ(
      std::vector<std::string>{"'-x' was read as one single line: its lines end in a line feed "
                               "alone, and DRUV ends a line only at a carriage return. To "
                               "read its line feeds as line ends, run: druv --lf -- '-x'"},
      LastScreenNotes(notes, {"-x"}, false));
  // The options the run had stay in the command, or the run it gives would lose them.
  EXPECT_EQ(
      "LF.TXT was read as one single line: its lines end in a line feed alone, and DRUV "
      "ends a line only at a carriage return. To read its line feeds as line ends, run: "
      "druv --lf --mmmmm -k LF.TXT",
      LastScreenNotes(notes, {"LF.TXT"}, true, "--mmmmm -k")[0]);
}

// Up to three files are named, in the order of their entries and not of the file list, and the
// rest are counted. The two shapes of line end share the one sentence.
TEST(LastScreenNotes, FilesReadAsOneLineShareOneNote) {
  const std::vector<std::string> files = {"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT"};
  const std::string common =
      " files were read as one single line each, as their lines end in a line feed (alone or "
      "before a carriage return), and DRUV ends a line only at a carriage return: ";
  const std::string tail = ". To read their line feeds as line ends, run DRUV again with --lf.";
  SortNotes notes;
  notes.one_line_files = {{0, OneLineShape::kLineFeeds}, {3, OneLineShape::kLineFeedsThenReturn}};
  EXPECT_EQ(std::vector<std::string>{"2" + common + "A.TXT and D.TXT" + tail},
            LastScreenNotes(notes, files, false));
  // Adds B, C and E after A and D, so the note names A, D and B and counts the other two.
  for (size_t i : {1, 2, 4}) notes.one_line_files.push_back({i, OneLineShape::kLineFeeds});
  EXPECT_EQ(std::vector<std::string>{"5" + common + "A.TXT, D.TXT, B.TXT and 2 more" + tail},
            LastScreenNotes(notes, files, false));
}

// A note here is 85 or 86 characters long, so it takes two rows. The counts stand on both sides of
// the limit: 12 notes fill 24 rows exactly, while with 13 a twelfth note would leave no row for
// the count, so 11 are shown, on rows 1 to 22.
TEST(LastScreenNotes, StayOnRowsOneToTwentyFourAndCountWhatDoesNotFit) {
  for (size_t count : {size_t{1}, size_t{11}, size_t{12}, size_t{13}, size_t{40}}) {
    std::vector<std::string> notes;
    for (size_t i = 0; i < count; ++i) {
      notes.push_back("Note " + std::to_string(i) + std::string(70, '.') + " two rows");
    }
    Screen screen;
    screen.Locate(1, 1);
    WriteLastScreenNotes(screen, notes);
    const std::string dump = testing::ScreenDump(screen);
    EXPECT_EQ(std::string(80, ' '), testing::RowSlice(screen, 25, 1, 80)) << count;
    // Twelve notes of two rows fill rows 1-24; of more, eleven and the count of the rest.
    const size_t shown = count <= 12 ? count : 11;
    // Numbers start at 0, so the last note shown is shown - 1. The dot after the number keeps
    // "Note 1" from matching "Note 10".
    EXPECT_NE(std::string::npos, dump.find("Note " + std::to_string(shown - 1) + "."))
        << count << "\n"
        << dump;
    if (count > 12) {
      EXPECT_NE(std::string::npos, dump.find("Note 10."));
      EXPECT_EQ(std::string::npos, dump.find("Note 11."));
      EXPECT_NE(std::string::npos,
                dump.find(std::to_string(count - 11) + " more notes were not shown."))
          << dump;
    }
  }
}

// The count of the notes left out says what the user can do about them, on one row.
TEST(LastScreenNotes, TheCountOfNotesLeftOutSaysWhatToDo) {
  SortNotes cut_off;
  for (int64_t line = 1; line <= 30; ++line)
    cut_off.cut_off.push_back({RecipeStart::kOther, 0, line});
  SortNotes end_marks;
  for (size_t file = 0; file < 30; ++file) end_marks.end_marks.push_back({file, 9, 12, true});
  const std::vector<std::string> files(30, "A.TXT");
  struct Case {
    // A reference, so the two SortNotes above must outlive the table.
    const SortNotes& notes;
    bool keep_going;
    int row;
    std::string count_row;
  };
  const Case cases[] = {
      {cut_off, false, 23,
       "19 more notes were not shown; -k sets cut-off recipes aside in REJECTS.TXT."},
      {end_marks, false, 23,
       "19 more notes were not shown; they tell of text after end marks (byte 26)."},
      {end_marks, true, 24,
       "19 more notes were not shown; they tell of text after end marks (byte 26)."},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.Locate(1, 1);
    // The writer sees only finished sentences and cannot tell what kind it leaves out, so the hint
    // is worked out from the same SortNotes and passed in.
    WriteLastScreenNotes(screen, LastScreenNotes(c.notes, files, c.keep_going),
                         HiddenNotesHint(c.notes, c.keep_going));
    EXPECT_EQ(c.count_row,
              testing::RowSlice(screen, c.row, 1, static_cast<int>(c.count_row.size())))
        << testing::ScreenDump(screen);
    EXPECT_EQ(std::string(80, ' '), testing::RowSlice(screen, 25, 1, 80));
  }
  // A count of seven digits still leaves room for the hint: the row is full, row 25 blank.
  const std::vector<std::string> many(2000000, "Note.");
  Screen screen;
  screen.Locate(1, 1);
  // These notes take one row each: 23 are shown and 2000000 - 23 = 1999977 are counted, on row 24.
  WriteLastScreenNotes(screen, many, HiddenNotesHint(cut_off, false));
  EXPECT_EQ("1999977 more notes were not shown; -k sets cut-off recipes aside in REJECTS.TXT.",
            testing::RowSlice(screen, 24, 1, 80));
  EXPECT_EQ(std::string(80, ' '), testing::RowSlice(screen, 25, 1, 80));
}

}  // namespace
}  // namespace druv
