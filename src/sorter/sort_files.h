#pragma once

#include <array>
#include <string_view>

#include "textfile/line_writer.h"

namespace druv {

/// The eight sort files, in the order they are created and closed.
enum class SortFileId {
  kQuikBook,
  kCompChef,
  kMealMast,
  kMrsMast,
  kVittles,
  kOther,
  kStevens,
  kImportMmf
};
constexpr int kSortFileCount = 8;
constexpr std::array<std::string_view, kSortFileCount> kSortFileNames = {
    "QUIKBOOK", "COMPCHEF", "MEALMAST", "MRS-MAST", "VITTLES", "OTHER", "STEVENS", "IMPORT.MMF"};

/// The open sort files of one run.
class SortFiles {
 public:
  /// Creates (or empties) all eight in table order, once each is known to be writable.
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
