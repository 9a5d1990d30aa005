#include "convert/export_record.h"

namespace druv {

void ExportRecord::StoreLine(std::string_view line) {
  if (fill_ < lines_.size()) {
    lines_[fill_].assign(line);
  } else {
    lines_.emplace_back(line);
  }
  ++fill_;
}

void ExportRecord::WriteTo(LineWriter& out) const {
  for (size_t i = 0; i < fill_; ++i) out.WriteLine(lines_[i]);
}

}  // namespace druv
