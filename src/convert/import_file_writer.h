#pragma once

#include <string>
#include <string_view>

#include "convert/export_record.h"
#include "convert/record.h"
#include "textfile/line_writer.h"
#include "textfile/piece_block.h"

namespace druv {

/// "Title: " and `title`, built in `out` (overwritten) and returned.
std::string_view ImportTitleLine(std::string_view title, std::string* out);
/// "Keywords: " and the keywords of `line` (a kKeywords line of `record`) joined by ", ",
/// as the record holds them.
std::string_view ImportKeywordsLine(const Record& record, const Record::Line& line,
                                    std::string* out);

/// Builds `record` as an export record, one piece, in `out`: a LineWriter, or a
/// PieceBlock to be written later.
template <class Out>
void WriteImportRecord(const Record& record, Out& out);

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
  void Write(const Record& record) { WriteImportRecord(record, out_); }
  /// Writes pieces made by WriteImportRecord elsewhere, each as it was made, and leaves
  /// the block empty. With `given`, counts there the pieces given to the file: on a
  /// failure, those before the one it failed at, as when each record is written as it
  /// comes.
  void WritePieces(PieceBlock& pieces, size_t* given = nullptr) { pieces.HandTo(out_, given); }
  /// Throws FileFailure when the file could not be written.
  void Close() { out_.Close(); }
  /// Records handed to the file whole; those still buffered are not counted.
  unsigned long long records_written() const { return out_.pieces_written(); }

 private:
  LineWriter out_;
};

namespace import_record {
// True for the lines the import file holds as the record does.
constexpr bool WrittenAsItStands(Record::Role role) {
  switch (role) {
    case Record::Role::kText:
    case Record::Role::kLayout:
    case Record::Role::kYield:
    case Record::Role::kIngredient:
      return true;
    case Record::Role::kStart:
    case Record::Role::kTitle:
    case Record::Role::kKeywords:
      return false;
  }
  return false;
}
}  // namespace import_record

template <class Out>
void WriteImportRecord(const Record& record, Out& out) {
  // The record's text holds its lines one after another, each followed by CR LF, the
  // title and keywords lines as the import file has them after their prefixes. So the
  // lines between two that need more than their text go out in one copy: most of a
  // record is such lines.
  const std::string_view text = record.all_text();
  size_t run = 0;  // where the text not yet written begins
  for (const Record::Line& line : record.lines()) {
    if (import_record::WrittenAsItStands(line.role)) continue;
    out.AddBytesToPiece(text.substr(run, line.text.offset - run));
    run = line.text.offset;
    switch (line.role) {
      case Record::Role::kStart:  // it holds no text
        out.AddToPiece(kExportHeaderLine);
        break;
      case Record::Role::kTitle:
        out.AddBytesToPiece(kTitlePrefix);
        break;
      case Record::Role::kKeywords:
        out.AddBytesToPiece(kKeywordsPrefix);
        break;
      default:
        break;
    }
  }
  out.AddBytesToPiece(text.substr(run));
  out.AddToPiece(kExportEndLine);
  out.EndPiece();
}

}  // namespace druv
