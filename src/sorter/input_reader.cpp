#include "sorter/input_reader.h"

#include <utility>

#include "console/console.h"
#include "console/layout.h"
#include "textfile/file_failure.h"
#include "textfile/line_reader.h"

namespace druv {

bool InputReader::ReadInputLine() {
  return Counted(input_.Next(&current_));
}

bool InputReader::ReadLineHead() {
  return Counted(input_.NextHead(&current_, kLineHeadBytes));
}

void InputReader::KeepWholeLine() {
  input_.TakeRest(&current_);
}

bool InputReader::Counted(bool got) {
  if (!got) {
    current_ = {};
    if (line_no_ == 0) throw FileFailure{"Input past end of file", input_.path(), ""};
    return false;
  }
  ++line_no_;
  counter_.Show(console_.screen(), line_no_);
  console_.Refresh();
  return true;
}

std::string& InputReader::StartRewrite() {
  building_.clear();
  return building_;
}

void InputReader::CommitRewrite() {
  std::swap(rewritten_, building_);  // both keep their capacity for the next rewrite
  current_ = rewritten_;
}

void InputReader::ReplaceCurrent(std::string_view text) {
  StartRewrite().assign(text);
  CommitRewrite();
}

}  // namespace druv
