#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace druv {

/// The lines of the recipe being collected, numbered from 1. The recipe is kept as it
/// goes to its file, each line already followed by CR LF, so writing it is one copy; the
/// storage keeps its capacity from recipe to recipe, so a line costs no allocation once
/// warmed up.
class RecipeBuffer {
 public:
  /// The fill count: lines held.
  int64_t size() const { return static_cast<int64_t>(starts_.size()); }
  void Clear() {
    bytes_.clear();
    starts_.clear();
  }
  /// Stores `line` as the next line.
  void Push(std::string_view line);
  /// Replaces the line stored last. Needs a line stored.
  void ReplaceLast(std::string_view line);
  /// All lines, each followed by CR LF; valid until the buffer next changes.
  std::string_view Join() const { return bytes_; }

 private:
  std::string bytes_;           // the stored lines, each followed by CR LF
  std::vector<size_t> starts_;  // where each stored line begins in bytes_
};

}  // namespace druv
