#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "kinds/recipe_kinds.h"

namespace druv {

/// Where a recipe of a sort file came from: an input file of the run (0 for the first) and
/// the line of that file where the recipe starts.
struct InputPlace {
  size_t file = 0;
  int64_t line = 0;
};

/// What the sort files cannot hold: the input file and line of each recipe written to
/// them. The sort phase notes every block as it writes it; the conversion phase then asks,
/// record by record, for each sort file's entries in the same order. The entries stand in
/// anonymous scratch files outside the folder, one for each sort file, so memory stays at
/// a small buffer each however large the archive. Should a scratch file fail, the log
/// knows nothing, and each record names its origin as well as it can without it.
class OriginLog {
 public:
  OriginLog() = default;
  OriginLog(const OriginLog&) = delete;
  OriginLog& operator=(const OriginLog&) = delete;
  ~OriginLog();

  /// Opens the scratch files. Returns false, and the log stays unused, when one cannot be
  /// made.
  bool Open();
  /// The sort phase wrote a block of `lines` lines to `file`, the recipe that starts at
  /// `start`.
  void NoteBlock(SortFileId file, InputPlace start, size_t lines);
  /// Ends the noting: the entries are read from their first from now on.
  void FinishNoting();
  /// The origin of the record of sort file `sort_file` whose start stands at its line
  /// `sort_file_line`, asked in the order of the file. Empty when the log knows none: a
  /// record that no block noted starts there gets none rather than another's.
  std::optional<InputPlace> Find(std::string_view sort_file, int64_t sort_file_line);

 private:
  // One block, as it is kept in the scratch file.
  struct Entry {
    int64_t sort_file_line;  // the block's first line in the sort file
    int64_t input_file;
    int64_t input_line;
  };
  // Entries a stream writes or reads at a time. Every recipe of a --json run has one, so
  // a larger buffer spares the sort phase's thread a write for each few thousand bytes.
  static constexpr size_t kBufferedEntries = 1024;
  struct Stream {
    int fd = -1;
    int64_t lines_noted = 0;           // sort-file lines of the blocks noted
    std::unique_ptr<Entry[]> entries;  // kBufferedEntries, from Open on
    size_t count = 0;                  // entries buffered
    size_t next = 0;                   // when reading: the first buffered entry not yet taken
  };

  bool Flush(Stream& stream);
  /// The next entry of `stream` without taking it, or null when none is left.
  const Entry* Peek(Stream& stream);
  void Fail();

  std::array<Stream, kSortFileCount> streams_{};
  bool working_ = false;
};

}  // namespace druv
