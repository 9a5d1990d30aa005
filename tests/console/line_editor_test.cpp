#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace druv {
namespace {

// Key sequences written as text: each character is typed, except these names in braces.
struct NamedKey {
  std::string_view name;
  Key key;
};
constexpr NamedKey kNamedKeys[] = {
    {"{Left}", {Key::Kind::kLeft}},
    {"{Right}", {Key::Kind::kRight}},
    {"{Home}", {Key::Kind::kHome}},
    {"{End}", {Key::Kind::kEnd}},
    {"{Del}", {Key::Kind::kDelete}},
    {"{BS}", {Key::Kind::kBackspace}},
    {"{F1}", {Key::Kind::kOther}},
    {"{Enter}", {Key::Kind::kEnter}},
    {"{e-acute}", {Key::Kind::kChar, 0xC3, {0xA9}, 1}},
    {"{euro}", {Key::Kind::kChar, 0xE2, {0x82, 0xAC}, 2}},
    {"{C1}", {Key::Kind::kChar, 0xC2, {0x85}, 1}},  // NEL, a control code in UTF-8
};

std::vector<Key> Keys(std::string_view typed) {
  std::vector<Key> keys;
  while (!typed.empty()) {
    bool named = false;
    for (const NamedKey& n : kNamedKeys) {
      if (typed.starts_with(n.name)) {
        keys.push_back(n.key);
        typed.remove_prefix(n.name.size());
        named = true;
        break;
      }
    }
    if (named) continue;
    keys.push_back(Key{Key::Kind::kChar, static_cast<uint8_t>(typed[0])});
    typed.remove_prefix(1);
  }
  return keys;
}

TEST(LineEditor, KeySequencesAndTheirAnswers) {
  struct {
    std::string_view typed;
    std::string_view answer;
    size_t cursor;  // byte offset once all is typed
  } kCases[] = {
      {"MAIL.TXT", "MAIL.TXT", 8},
      {"MAIL{BS}{BS}", "MA", 2},
      {"{BS}{Del}{Left}{Right}x", "x", 1},  // nothing to erase or pass at either end
      {"AIL{Home}M", "MAIL", 1},
      {"AIL\x01M", "MAIL", 1},  // Ctrl-A
      {"MIL{Left}{Left}A{End}.TXT", "MAIL.TXT", 8},
      {"MAL{Home}\x05I", "MALI", 4},                // Ctrl-E
      {"MAIL{Left}{Left}\x02\x06\x06", "MAIL", 3},  // Ctrl-B, Ctrl-F
      {"MXAIL{Home}{Right}{Del}", "MAIL", 1},
      {"MXAIL{Home}\x06\x04", "MAIL", 1},  // Ctrl-D deletes once there is an answer
      {"old/MAIL{Left}{Left}{Left}{Left}\x15", "MAIL", 0},  // Ctrl-U: to the start
      {"MAIL.TXT{Left}{Left}{Left}{Left}\x0b", "MAIL", 4},  // Ctrl-K: to the end
      {"my mail  \x17", "my ", 3},                          // Ctrl-W: blanks, then the word
      {"my mail{Left}{Left}\x17", "my il", 3},
      {"one \x17\x17two", "two", 3},
      // Control keys and function keys are not stored.
      {"MA\tIL\x0e\x1b{F1}{C1}", "MAIL", 4},
      {"MAIL\x04", "MAIL", 4},  // Ctrl-D at the end of an answer does nothing
      // A character of several bytes is passed and erased whole.
      {"caf{e-acute}{BS}e", "cafe", 4},
      {"{euro}5{Home}{Right}{Del}", "\xE2\x82\xAC", 3},
      {"a{euro}b{Left}{Left}{Del}", "ab", 1},
      {"{e-acute}{euro}{Home}{Right}x", "\xC3\xA9x\xE2\x82\xAC", 3},
      // Pasted text (bytes one by one, Latin-1 too) is kept as it came.
      {"M\xFCsli.txt", "M\xFCsli.txt", 9},
      {"\xC3\xA9{Left}x", "x\xC3\xA9", 1},  // é typed as two bytes is one character too
  };
  for (const auto& c : kCases) {
    LineEditor editor;
    for (const Key& key : Keys(c.typed)) {
      EXPECT_EQ(LineEditor::Outcome::kGoOn, editor.Press(key)) << c.typed;
    }
    EXPECT_EQ(c.answer, editor.text()) << c.typed;
    EXPECT_EQ(c.cursor, editor.cursor()) << c.typed;
  }
}

TEST(LineEditor, EnterEndsTheAnswerAndCtrlDOnAnEmptyOneGivesUp) {
  struct {
    std::string_view typed;
    LineEditor::Outcome last;
  } kCases[] = {
      {"MAIL{Enter}", LineEditor::Outcome::kDone},
      {"{Enter}", LineEditor::Outcome::kDone},
      {"\x04", LineEditor::Outcome::kGiveUp},
      {"ab\x15\x04", LineEditor::Outcome::kGiveUp},  // emptied first
      {"ab{Home}\x04", LineEditor::Outcome::kGoOn},
  };
  for (const auto& c : kCases) {
    LineEditor editor;
    LineEditor::Outcome last = LineEditor::Outcome::kGoOn;
    for (const Key& key : Keys(c.typed)) last = editor.Press(key);
    EXPECT_EQ(c.last, last) << c.typed;
  }
}

}  // namespace
}  // namespace druv
