#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace druv {

/// The lines of the recipe being collected, numbered from 1. Slots keep their capacity
/// from recipe to recipe, so collecting a line costs no allocation once warmed up.
class RecipeBuffer {
 public:
  /// The fill count: lines held.
  int64_t size() const { return count_; }
  void Clear() { count_ = 0; }
  /// Stores `line` as the next line.
  void Push(std::string_view line);
  /// Replaces the line stored last. Needs a line stored.
  void ReplaceLast(std::string_view line);
  /// All lines, each followed by CR LF; valid until the next call.
  std::string_view Join();

 private:
  std::vector<std::string> slots_;  // slots_[i] is line i + 1; only count_ are in use
  int64_t count_ = 0;
  std::string joined_;  // the recipe as it goes to its file
};

}  // namespace druv
