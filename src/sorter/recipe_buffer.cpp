#include "sorter/recipe_buffer.h"

namespace druv {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void RecipeBuffer::Push(std::string_view line) {
  starts_.push_back(bytes_.size());
  bytes_.append(line);
  bytes_.append(kLineEnd);
}

void RecipeBuffer::ReplaceLast(std::string_view line) {
  // The last line and its line end close the bytes: cut them off, store the new line.
  bytes_.resize(starts_.back());
  bytes_.append(line);
  bytes_.append(kLineEnd);
}

}  // namespace druv
