#include "sorter/sort_files.h"

#include <string>

#include "sortfile/fixed_lines.h"
#include "textfile/file_failure.h"

namespace druv {

namespace {

// The closing line's text: a lone carriage return, then the usual line end.
constexpr std::string_view kClosingLine = kSortFileEndLine;

}  // namespace

void SortFiles::CreateAll() {
  // A file that cannot be written is found before any other has been emptied.
  for (std::string_view name : kSortFileNames) CheckWritable(std::string(name));
  for (int i = 0; i < kSortFileCount; ++i) {
    files_[i].SetWritesBehind(true);  // the system copies each full buffer as the next fills
    files_[i].Open(std::string(kSortFileNames[i]), LineWriter::Mode::kEmpty);
  }
}

void SortFiles::WriteClosingLines() {
  for (LineWriter& file : files_) file.WriteLine(kClosingLine);
  // The files are complete now: put them on disk before the program waits for the key,
  // so a user who looks at them meanwhile sees them whole, and a kill loses nothing.
  for (LineWriter& file : files_) file.Flush();
}

void SortFiles::CloseAll() {
  // Every file is closed even when one fails; the first failure is reported.
  bool failed = false;
  FileFailure first;
  for (LineWriter& file : files_) {
    try {
      file.Close();
    } catch (const FileFailure& failure) {
      if (!failed) first = failure;
      failed = true;
    }
  }
  if (failed) throw first;
}

}  // namespace druv
