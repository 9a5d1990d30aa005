#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "sorter/sort_notes.h"

namespace druv {

/// The notes of the last screen after a complete run, in the order they are shown, each
/// a paragraph: files read as one single line first (the line-feed hint), then the recipes
/// set aside (with `keep_going`), the recipes cut off and the text after end marks.
/// `files` are the input files as named; `options` are the run's other options as typed
/// ("--mmmmm -k"), which the command in the line-feed hint keeps.
std::vector<std::string> LastScreenNotes(const SortNotes& notes,
                                         const std::vector<std::string>& files, bool keep_going,
                                         std::string_view options = {});

/// What the count of the notes left out adds, so that the user is not left with a number
/// alone: how to have the cut-off recipes set aside, or what the notes tell of.
std::string_view HiddenNotesHint(const SortNotes& notes, bool keep_going);

/// Writes `notes` from row 1, one after another, wrapped between words, and no further
/// than row 24: notes that do not fit are counted on the last row instead, with `hint`
/// where the row has room for it.
void WriteLastScreenNotes(Screen& screen, const std::vector<std::string>& notes,
                          std::string_view hint = {});

}  // namespace druv
