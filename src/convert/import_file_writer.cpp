/*
 * Puts the import prefixes before text in the caller's string, which the returned view points
 * into.
 */
#include "convert/import_file_writer.h"

#include "convert/export_record.h"

namespace druv {

std::string_view ImportTitleLine(std::string_view title, std::string* out) {
  // `title` must not view `out`, which the prefix overwrites first.
  return out->assign(kTitlePrefix).append(title);
}

std::string_view ImportKeywordsLine(const Record& record, const Record::Line& line,
                                    std::string* out) {
  return out->assign(kKeywordsPrefix).append(record.text(line));
}

}  // namespace druv
