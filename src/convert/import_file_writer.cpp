#include "convert/import_file_writer.h"

#include "convert/export_record.h"

namespace druv {
namespace {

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

}  // namespace

std::string_view ImportTitleLine(std::string_view title, std::string* out) {
  return out->assign(kTitlePrefix).append(title);
}

std::string_view ImportKeywordsLine(const Record& record, const Record::Line& line,
                                    std::string* out) {
  return out->assign(kKeywordsPrefix).append(record.text(line));
}

void ImportFileWriter::Write(const Record& record) {
  // The record's text holds its lines one after another, each followed by CR LF, the
  // title and keywords lines as the import file has them after their prefixes. So the
  // lines between two that need more than their text go out in one copy: most of a
  // record is such lines.
  const std::string_view text = record.all_text();
  size_t run = 0;  // where the text not yet written begins
  for (const Record::Line& line : record.lines()) {
    if (WrittenAsItStands(line.role)) continue;
    out_.AddBytesToPiece(text.substr(run, line.text.offset - run));
    run = line.text.offset;
    switch (line.role) {
      case Record::Role::kStart:  // it holds no text
        out_.AddToPiece(kExportHeaderLine);
        break;
      case Record::Role::kTitle:
        out_.AddBytesToPiece(kTitlePrefix);
        break;
      case Record::Role::kKeywords:
        out_.AddBytesToPiece(kKeywordsPrefix);
        break;
      default:
        break;
    }
  }
  out_.AddBytesToPiece(text.substr(run));
  out_.AddToPiece(kExportEndLine);
  out_.EndPiece();
}

}  // namespace druv
