#pragma once

#include <cstdint>

namespace druv {

/// One key press. A function or cursor key arrives whole, as one kOther press.
struct Key {
  enum class Kind { kChar, kEnter, kBackspace, kOther };
  Kind kind = Kind::kOther;
  uint8_t byte = 0;  // the typed byte, for kChar
  bool operator==(const Key&) const = default;
};

}  // namespace druv
