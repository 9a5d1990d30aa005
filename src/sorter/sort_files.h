#pragma once

#include <array>
#include <string_view>

#include "kinds/recipe_kinds.h"
#include "textfile/line_writer.h"

namespace druv {

/// The sort files' names (kRecipeKinds), in the order they are created and closed.
inline constexpr std::array<std::string_view, kSortFileCount> kSortFileNames = [] {
  std::array<std::string_view, kSortFileCount> names{};
  for (int i = 0; i < kSortFileCount; ++i) names[i] = kRecipeKinds[i].sort_file;
  return names;
}();

/// The open sort files of one run.
class SortFiles {
 public:
  /// Creates (or empties) all of them in table order, once each is known to be writable.
  /// Throws FileFailure, before any is touched when one cannot be written.
  void CreateAll();
  LineWriter& Get(SortFileId id) { return files_[static_cast<int>(id)]; }
  /// The closing line (a lone CR, then CR LF) on every file, in table order, and
  /// everything written handed to the system. Throws FileFailure.
  void WriteClosingLines();
  /// Flushes and closes all. Throws FileFailure on the first that fails.
  void CloseAll();

 private:
  std::array<LineWriter, kSortFileCount> files_;
};

}  // namespace druv
