#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "textfile/line_writer.h"

namespace druv {

/// The fixed lines and prefixes of a QuikBook export record.
constexpr std::string_view kExportHeaderLine = "-Begin Recipe Export- QuikBook version 0.96 Beta A";
constexpr std::string_view kExportEndLine = "-End Recipe Export-";
constexpr std::string_view kTitlePrefix = "Title: ";
constexpr std::string_view kKeywordsPrefix = "Keywords: ";
constexpr std::string_view kKeywordSeparator = ", ";

/// The lines of the record being built. Has no fixed bound: a record is kept whole. It is
/// kept as it goes to the file, each line followed by CR LF, so writing it is one copy,
/// and the storage is reused from one record to the next.
class ExportRecord {
 public:
  /// Copies `line`, then CR LF, after the lines stored so far.
  void StoreLine(std::string_view line);
  /// Writes the stored lines in order, each followed by CR LF.
  void WriteTo(LineWriter& out) const { out.WriteRaw(bytes_); }
  /// Forgets the stored lines; the storage stays for the next record.
  void Clear() {
    bytes_.clear();
    starts_.clear();
  }
  size_t size() const { return starts_.size(); }
  /// Stored line `index` (from 0), without its line end.
  std::string_view line(size_t index) const;

 private:
  std::string bytes_;           // the stored lines, each followed by CR LF
  std::vector<size_t> starts_;  // where each stored line begins in bytes_
};

}  // namespace druv
