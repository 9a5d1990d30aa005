#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace druv {

/// One key press. A function or cursor key arrives whole, as one press: the keys that edit
/// a line by their own kind, any other as kOther. A character typed as several UTF-8 bytes
/// is one kChar press.
struct Key {
  enum class Kind { kChar, kEnter, kBackspace, kOther, kLeft, kRight, kHome, kEnd, kDelete };
  Kind kind = Kind::kOther;
  uint8_t byte = 0;               // the typed byte, for kChar; a UTF-8 character's first
  std::array<uint8_t, 3> rest{};  // the further bytes of a UTF-8 character, rest_size of them
  uint8_t rest_size = 0;

  /// The bytes typed for a kChar press.
  std::string Text() const {
    std::string text(1, static_cast<char>(byte));
    for (uint8_t i = 0; i < rest_size; ++i) text += static_cast<char>(rest[i]);
    return text;
  }
  bool operator==(const Key&) const = default;
};

}  // namespace druv
