/*
 * Turns one key press at a time into a change of the answer's bytes and of the cursor, a byte
 * offset into them. Press handles the named keys itself and passes single bytes below 0x20 to
 * PressControl, which maps some back to named keys. Each edit keeps the cursor between 0 and the
 * text's size.
 */
#include "console/line_editor.h"

#include "console/utf8.h"

namespace druv {
namespace {

constexpr uint8_t Ctrl(char letter) {
  return static_cast<uint8_t>(letter - 'A' + 1);
}

// A typed character that is a control code of its own: C0, DEL, or C1 as UTF-8.
bool IsControl(const std::string& typed) {
  // Unsigned, since a plain char may be negative from 0x80 up and would then pass for a C0 code.
  auto lead = static_cast<uint8_t>(typed[0]);
  if (lead < 0x20 || lead == 0x7F) return true;
  // U+0085 comes as C2 85 and is dropped; C2 A0, the no-break space, is kept.
  return typed.size() == 2 && lead == 0xC2 && static_cast<uint8_t>(typed[1]) < 0xA0;
}

bool IsBlank(char c) {
  return c == ' ';
}

}  // namespace

LineEditor::Outcome LineEditor::Press(const Key& key) {
  switch (key.kind) {
    case Key::Kind::kEnter:
      return Outcome::kDone;
    case Key::Kind::kChar: {
      std::string typed = key.Text();
      // DEL (0x7F) is not below 0x20, so it goes on to IsControl, which drops it.
      if (typed.size() == 1 && static_cast<uint8_t>(typed[0]) < 0x20) return PressControl(key.byte);
      if (!IsControl(typed)) Insert(typed);
      break;
    }
    case Key::Kind::kBackspace:
      EraseBack();
      break;
    case Key::Kind::kDelete:
      EraseForward();
      break;
    case Key::Kind::kLeft:
      if (cursor_ > 0) cursor_ = PreviousCharacter(text_, cursor_);
      break;
    case Key::Kind::kRight:
      if (cursor_ < text_.size()) cursor_ += CharacterSize(text_, cursor_);
      break;
    case Key::Kind::kHome:
      cursor_ = 0;
      break;
    case Key::Kind::kEnd:
      cursor_ = text_.size();
      break;
    case Key::Kind::kOther:
      break;
  }
  return Outcome::kGoOn;
}

LineEditor::Outcome LineEditor::PressControl(uint8_t byte) {
  switch (byte) {
    case Ctrl('A'):
      return Press(Key{Key::Kind::kHome});
    case Ctrl('E'):
      return Press(Key{Key::Kind::kEnd});
    case Ctrl('B'):
      return Press(Key{Key::Kind::kLeft});
    case Ctrl('F'):
      return Press(Key{Key::Kind::kRight});
    case Ctrl('D'):
      if (text_.empty()) return Outcome::kGiveUp;
      EraseForward();
      break;
    case Ctrl('U'):
      text_.erase(0, cursor_);
      cursor_ = 0;
      break;
    case Ctrl('K'):
      // With the cursor at the end this erases nothing; an offset past the end would throw.
      text_.erase(cursor_);
      break;
    case Ctrl('W'):
      EraseWordBack();
      break;
    default:  // Tab and the rest: not part of a name
      break;
  }
  return Outcome::kGoOn;
}

void LineEditor::Insert(const std::string& typed) {
  text_.insert(cursor_, typed);
  cursor_ += typed.size();
}

void LineEditor::EraseBack() {
  if (cursor_ == 0) return;
  size_t start = PreviousCharacter(text_, cursor_);
  text_.erase(start, cursor_ - start);
  cursor_ = start;
}

void LineEditor::EraseForward() {
  if (cursor_ < text_.size()) text_.erase(cursor_, CharacterSize(text_, cursor_));
}

void LineEditor::EraseWordBack() {
  // As a shell does: the blanks before the cursor, then the word before them.
  size_t start = cursor_;
  while (start > 0 && IsBlank(text_[start - 1])) --start;
  while (start > 0 && !IsBlank(text_[start - 1])) --start;
  // With "ab cd  " and the cursor at 7, start goes to 5, then 3, leaving "ab ".
  text_.erase(start, cursor_ - start);
  cursor_ = start;
}

}  // namespace druv
