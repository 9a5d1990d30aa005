#include "sorter/recipe_buffer.h"

namespace druv {

void RecipeBuffer::Push(std::string_view line) {
  if (static_cast<size_t>(count_) == slots_.size()) slots_.emplace_back();
  slots_[static_cast<size_t>(count_)].assign(line);
  ++count_;
}

void RecipeBuffer::ReplaceLast(std::string_view line) {
  slots_[static_cast<size_t>(count_ - 1)].assign(line);
}

std::string_view RecipeBuffer::Join() {
  joined_.clear();
  for (int64_t i = 0; i < count_; ++i) {
    joined_.append(slots_[static_cast<size_t>(i)]);
    joined_.append("\r\n");
  }
  return joined_;
}

}  // namespace druv
