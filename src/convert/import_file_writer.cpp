#include "convert/import_file_writer.h"

#include "convert/export_record.h"

namespace druv {

std::string_view ImportTitleLine(std::string_view title, std::string* out) {
  return out->assign(kTitlePrefix).append(title);
}

std::string_view ImportKeywordsLine(const Record& record, const Record::Line& line,
                                    std::string* out) {
  return out->assign(kKeywordsPrefix).append(record.text(line));
}

void ImportFileWriter::Write(const Record& record) {
  // Lines written as they stand go out in runs, each run one copy of the record's text:
  // most of a record is such lines.
  const std::span<const Record::Line> lines = record.lines();
  size_t run = 0;  // the first line of the run being gathered
  auto end_run = [&](size_t end) {
    if (end > run) out_.AddBytesToPiece(record.LinesWithEnds(lines[run], lines[end - 1]));
    run = end;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const Record::Line& line = lines[i];
    switch (line.role) {
      case Record::Role::kText:
      case Record::Role::kLayout:
      case Record::Role::kYield:
      case Record::Role::kIngredient:
        if (i > run && line.text.offset != lines[i - 1].text.offset + lines[i - 1].text.size + 2) {
          end_run(i);
        }
        continue;
      case Record::Role::kStart:
        end_run(i);
        out_.AddToPiece(kExportHeaderLine);
        break;
      case Record::Role::kTitle:
        end_run(i);
        out_.AddBytesToPiece(kTitlePrefix);
        out_.AddBytesToPiece(record.LinesWithEnds(line, line));
        break;
      case Record::Role::kKeywords:
        // The record holds the list as the import file joins it.
        end_run(i);
        out_.AddBytesToPiece(kKeywordsPrefix);
        out_.AddBytesToPiece(record.LinesWithEnds(line, line));
        break;
    }
    run = i + 1;
  }
  end_run(lines.size());
  out_.AddToPiece(kExportEndLine);
  out_.EndPiece();
}

}  // namespace druv
