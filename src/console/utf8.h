#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace druv {

/// How many bytes the character at `at` takes: a whole well-formed UTF-8 sequence, else
/// one byte (a byte that starts no UTF-8 character stands for itself). Needs at < size.
size_t CharacterSize(std::string_view text, size_t at);
/// Where the character that ends just before `at` starts. Needs 0 < at <= size.
size_t PreviousCharacter(std::string_view text, size_t at);
/// The code point of the character at `at`; a byte that starts no UTF-8 character gives
/// kNoCodePoint.
uint32_t CodePointAt(std::string_view text, size_t at);

inline constexpr uint32_t kNoCodePoint = 0xFFFFFFFF;

}  // namespace druv
