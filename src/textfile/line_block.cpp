#include "textfile/line_block.h"

namespace druv {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void LineBlock::Push(std::string_view line) {
  starts_.push_back(bytes_.size());
  bytes_.append(line);
  bytes_.append(kLineEnd);
}

void LineBlock::ReplaceLast(std::string_view line) {
  // The last line and its line end close the bytes: cut them off, store the new line.
  bytes_.resize(starts_.back());
  bytes_.append(line);
  bytes_.append(kLineEnd);
}

}  // namespace druv
