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

/// The lines of the record being built. Has no fixed bound: a record is kept whole, and
/// the line slots are reused from one record to the next.
class ExportRecord {
 public:
  /// Copies `line` into the next slot.
  void StoreLine(std::string_view line);
  /// Writes the stored lines in order, each followed by CR LF.
  void WriteTo(LineWriter& out) const;
  /// Forgets the stored lines; the slots stay for the next record.
  void Clear() { fill_ = 0; }
  size_t size() const { return fill_; }
  std::string_view line(size_t index) const { return lines_[index]; }

 private:
  std::vector<std::string> lines_;  // slots; [0, fill_) hold the record
  size_t fill_ = 0;                 // number of lines stored since the last Clear
};

}  // namespace druv
