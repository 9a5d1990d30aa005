#pragma once

#include <string>
#include <string_view>

namespace druv {

/// True when `text` is well-formed UTF-8: no stray continuation byte, no overlong form,
/// no surrogate, nothing above U+10FFFF.
bool IsUtf8(std::string_view text);

/// Appends `text` to `out` as the inside of a JSON string, in UTF-8: as it stands when
/// `utf8` (the text is known to be well-formed UTF-8), else each byte as the code page 437
/// character it is. '"' and '\' are escaped, and so is every control character (U+0000 to
/// U+001F, U+007F, U+0080 to U+009F), so none reaches the file raw.
void AppendJsonText(std::string_view text, bool utf8, std::string* out);

}  // namespace druv
