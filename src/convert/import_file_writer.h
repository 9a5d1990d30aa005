#pragma once

#include <string>
#include <string_view>

#include "convert/record.h"
#include "textfile/line_writer.h"

namespace druv {

/// "Title: " and `title`, built in `out` (overwritten) and returned.
std::string_view ImportTitleLine(std::string_view title, std::string* out);
/// "Keywords: " and the keywords of `line` (a kKeywords line of `record`) joined by ", ",
/// as the record holds them.
std::string_view ImportKeywordsLine(const Record& record, const Record::Line& line,
                                    std::string* out);

/// Writes records as QuikBook export records: the header line where the recipe starts,
/// the title and keywords lines where the recipe had them, every other line as the sort
/// file held it, and the end line. One record is one piece of the file.
class ImportFileWriter {
 public:
  /// Throws FileFailure.
  void Open(const std::string& path, LineWriter::Mode mode) {
    out_.SetWritesBehind(true);  // the system copies each full buffer as the next fills
    out_.Open(path, mode);
  }
  void Write(const Record& record);
  /// Throws FileFailure when the file could not be written.
  void Close() { out_.Close(); }
  /// Records handed to the file whole; those still buffered are not counted.
  unsigned long long records_written() const { return out_.pieces_written(); }

 private:
  LineWriter out_;
};

}  // namespace druv
