#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace druv {

/// True when `text` is well-formed UTF-8: no stray continuation byte, no overlong form,
/// no surrogate, nothing above U+10FFFF.
bool IsUtf8(std::string_view text);

/// How the bytes above 0x7F of a record read: as they stand when all of the record's text
/// is well-formed UTF-8, else each as the code page 437 character it is. The record is
/// looked at whole only when such a byte is met: most records hold none.
class TextForm {
 public:
  /// `whole`: all the text of the record, kept until the form goes.
  explicit TextForm(std::string_view whole = {}) : whole_(whole) {}
  /// A form settled already.
  static TextForm Settled(bool utf8) {
    TextForm form;
    form.state_ = utf8 ? State::kUtf8 : State::kCp437;
    return form;
  }
  bool utf8() {
    if (state_ == State::kUnknown) state_ = IsUtf8(whole_) ? State::kUtf8 : State::kCp437;
    return state_ == State::kUtf8;
  }

 private:
  enum class State { kUnknown, kUtf8, kCp437 };
  std::string_view whole_;
  State state_ = State::kUnknown;
};

/// The room WriteJsonText needs for `size` bytes: six for each ("\u0001" of one).
constexpr size_t JsonTextRoom(size_t size) {
  return 6 * size;
}

/// Writes `text` at `out` as the inside of a JSON string, as AppendJsonText does, and
/// returns the end of what it wrote. `out` must have room for JsonTextRoom(text.size())
/// bytes, all of which it may write over.
char* WriteJsonText(std::string_view text, TextForm& form, char* out);

/// True when `text` is the inside of a JSON string as it stands: no byte needs an escape or
/// a look of its own (none below 0x20 or above 0x7E, no '"' and no '\').
bool IsPlainJsonText(std::string_view text);

/// Appends `text` to `out` as the inside of a JSON string, in UTF-8: as it stands when
/// `utf8` (the text is known to be well-formed UTF-8), else each byte as the code page 437
/// character it is. '"' and '\' are escaped, and so is every control character (U+0000 to
/// U+001F, U+007F, U+0080 to U+009F), so none reaches the file raw.
void AppendJsonText(std::string_view text, bool utf8, std::string* out);

}  // namespace druv
