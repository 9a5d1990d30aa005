#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "sorter/recipe_start.h"

namespace druv {

/// How a file's lines looked when it was read as one single line.
enum class OneLineShape {
  kLineFeeds,            // lines end in a line feed alone
  kLineFeedsThenReturn,  // lines end in a line feed and a carriage return (LF CR)
};

/// What the sort phase noticed that a user must hear of, as nothing of it was sorted:
/// the run sequence words it on the last screen. Files are named by their place in the
/// input, 0 for the first; lines by their number in their file.
struct SortNotes {
  struct OneLineFile {
    size_t file;
    OneLineShape shape;
  };
  struct CutOffRecipe {
    RecipeStart start;  // what its start line started
    size_t file;
    int64_t start_line;
  };
  struct TextAfterEndMark {
    size_t file;
    int64_t line;      // the file's last line read: the mark ends it or follows it
    uint64_t bytes;    // bytes after the mark, none of them read
    bool bytes_exact;  // false: at least `bytes` (the file could not be read to its end)
  };

  std::vector<OneLineFile> one_line_files;  // only where a line feed alone is no line end
  std::vector<CutOffRecipe> cut_off;        // recipes the end of their file cut off
  std::vector<TextAfterEndMark> end_marks;
  int64_t set_aside = 0;  // recipes written to REJECTS.TXT
};

/// The kind of recipe `start` begins, as the notes name it ("Meal-Master", "MRS", ...).
std::string_view KindName(RecipeStart start);

}  // namespace druv
