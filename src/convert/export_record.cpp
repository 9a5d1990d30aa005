/*
 * Keeps a record's lines in one buffer, each found again by its start offset.
 */
#include "convert/export_record.h"

namespace druv {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void ExportRecord::StoreLine(std::string_view line) {
  starts_.push_back(bytes_.size());
  bytes_.append(line);
  bytes_.append(kLineEnd);
}

std::string_view ExportRecord::line(size_t index) const {
  const size_t end = index + 1 < starts_.size() ? starts_[index + 1] : bytes_.size();
  return std::string_view(bytes_).substr(starts_[index], end - starts_[index] - kLineEnd.size());
}

}  // namespace druv
