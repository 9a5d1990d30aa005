#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace druv {
namespace {

// A step that stands for "no byte came for a while".
constexpr std::string_view kPause = "<pause>";

const Key kOther{Key::Kind::kOther, 0};
const Key kEnter{Key::Kind::kEnter, 0};
const Key kBackspace{Key::Kind::kBackspace, 0};
Key Named(Key::Kind kind) {
  return Key{kind, 0};
}
Key Char(uint8_t byte) {
  return Key{Key::Kind::kChar, byte};
}
// One character of several UTF-8 bytes.
Key Char(std::string_view bytes) {
  Key key{Key::Kind::kChar, static_cast<uint8_t>(bytes[0])};
  for (char c : bytes.substr(1)) key.rest[key.rest_size++] = static_cast<uint8_t>(c);
  return key;
}

// Feeds each step's bytes in order (a pause calls Timeout) and collects the keys.
std::vector<Key> Decode(const std::vector<std::string_view>& steps) {
  KeyDecoder decoder;
  std::deque<Key> keys;
  for (std::string_view step : steps) {
    if (step == kPause) {
      decoder.Timeout(keys);
      continue;
    }
    for (char c : step) decoder.Feed(static_cast<uint8_t>(c), keys);
  }
  return {keys.begin(), keys.end()};
}

std::string Describe(const std::vector<std::string_view>& steps) {
  std::string text;
  for (std::string_view step : steps) {
    for (char c : step) {
      auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte >= 0x7f) {
        text += "\\x" + std::to_string(byte);
      } else {
        text += c;
      }
    }
    text += " | ";
  }
  return text;
}

TEST(KeyDecoder, Table) {
  struct {
    std::vector<std::string_view> steps;
    std::vector<Key> want;
  } kCases[] = {
      {{"ab"}, {Char('a'), Char('b')}},
      {{"\r"}, {kEnter}},
      {{"\n"}, {kEnter}},
      {{"\r\n"}, {kEnter}},  // a pasted line's end is one Enter
      {{"\r", "\n"}, {kEnter}},
      {{"\r\r\n\n"}, {kEnter, kEnter, kEnter}},
      {{"\n\r"}, {kEnter, kEnter}},
      {{"\rx\n"}, {kEnter, Char('x'), kEnter}},
      {{"\x7f\x08"}, {kBackspace, kBackspace}},
      {{"\t"}, {Char('\t')}},
      // A character is one press, whatever number of UTF-8 bytes it takes.
      {{"\xc3\xa9"}, {Char("\xc3\xa9")}},
      {{"\xe2\x82\xac\xf0\x9f\x8d\xb2"}, {Char("\xe2\x82\xac"), Char("\xf0\x9f\x8d\xb2")}},
      {{"\xc3", "\xa9"}, {Char("\xc3\xa9")}},
      // Bytes that begin no character (code page or Latin-1 text) stand alone, also a
      // lead byte cut short by the next character or by a pause.
      {{"\xe9x"}, {Char(0xe9), Char('x')}},
      {{"\xe2\x82x"}, {Char("\xe2\x82"), Char('x')}},
      {{"\xe9\r"}, {Char(0xe9), kEnter}},
      {{"\xe9", kPause}, {Char(0xe9)}},
      {{"\xa9\xff"}, {Char(0xa9), Char(0xff)}},
      {{std::string_view("\0", 1)}, {Char(0)}},
      // Each function or cursor key is one press, whatever its shape.
      {{"\x1b[A"}, {kOther}},
      {{"\x1bOA"}, {kOther}},     // application cursor mode
      {{"\x1bOP"}, {kOther}},     // F1
      {{"\x1b[15~"}, {kOther}},   // F5
      {{"\x1b[1;5C"}, {kOther}},  // Ctrl-Right
      {{"\x1b[[A"}, {kOther}},    // Linux console F1
      // The keys that edit a line have their own kinds, in every form terminals send.
      {{"\x1b[D\x1bOD\x1b[C\x1bOC"},
       {Named(Key::Kind::kLeft), Named(Key::Kind::kLeft), Named(Key::Kind::kRight),
        Named(Key::Kind::kRight)}},
      {{"\x1b[H\x1bOH\x1b[1~\x1b[7~"},
       {Named(Key::Kind::kHome), Named(Key::Kind::kHome), Named(Key::Kind::kHome),
        Named(Key::Kind::kHome)}},
      {{"\x1b[F\x1bOF\x1b[4~\x1b[8~"},
       {Named(Key::Kind::kEnd), Named(Key::Kind::kEnd), Named(Key::Kind::kEnd),
        Named(Key::Kind::kEnd)}},
      {{"\x1b[3~", "\x1b[3;5~"}, {Named(Key::Kind::kDelete), kOther}},  // Ctrl-Delete: other
      {{"\x1b[", "D"}, {Named(Key::Kind::kLeft)}},
      {{"\x1b[A\x1b[B"}, {kOther, kOther}},
      {{"\x1b[Ax"}, {kOther, Char('x')}},
      {{"\x1bx"}, {kOther}},                     // Alt-x
      {{"\x1b\xc3\xa9x"}, {kOther, Char('x')}},  // Alt-é
      {{"\x1b\r"}, {kOther}},                    // Alt-Enter is not an Enter
      // Split over reads: still one press.
      {{"\x1b", "[", "1", "5~"}, {kOther}},
      {{"\x1b[", "A", "z"}, {kOther, Char('z')}},
      // A lone ESC, and an unfinished sequence, end at the pause.
      {{"\x1b", kPause}, {kOther}},
      {{"\x1b", kPause, "a"}, {kOther, Char('a')}},
      {{"\x1b[", kPause}, {kOther}},
      {{"\x1b[12", kPause, "\r"}, {kOther, kEnter}},
      {{"\x1b\x1b[A"}, {kOther, kOther}},          // a second ESC starts a new sequence
      {{"a", kPause}, {Char('a')}},                // a pause with nothing open adds nothing
      {{"\x1b[1\x03", "b"}, {kOther, Char('b')}},  // a garbled sequence is dropped whole
  };
  for (const auto& c : kCases) EXPECT_EQ(c.want, Decode(c.steps)) << Describe(c.steps);
}

TEST(KeyDecoder, StatusReportsAreCountedNotKeys) {
  KeyDecoder decoder;
  std::deque<Key> keys;
  for (char c : std::string_view("a\x1b[0nb\x1b[3n\x1b[5n"))
    decoder.Feed(static_cast<uint8_t>(c), keys);
  EXPECT_EQ(2, decoder.TakeStatusReports());
  EXPECT_EQ(0, decoder.TakeStatusReports());
  EXPECT_EQ((std::deque<Key>{Char('a'), Char('b'), kOther}), keys);  // a request is no answer
}

TEST(KeyDecoder, PendingWhileASequenceOrACharacterIsOpen) {
  for (std::string_view bytes : {"\x1b[D", "\xe2\x82\xac"}) {
    KeyDecoder decoder;
    std::deque<Key> keys;
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
      decoder.Feed(static_cast<uint8_t>(bytes[i]), keys);
      EXPECT_TRUE(decoder.pending());
    }
    decoder.Feed(static_cast<uint8_t>(bytes.back()), keys);
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(1u, keys.size());
  }
}

TEST(KeyDecoder, ResetForgetsWhatIsOpen) {
  // Each pair: what was open when the input was dropped, then the next byte.
  struct {
    std::string_view before, after;
    Key want;
  } kCases[] = {
      {"\x1b[1", "A", Char('A')},    // not the end of the dropped sequence
      {"\xc3", "\xa9", Char(0xa9)},  // nor of the dropped character
  };
  for (const auto& c : kCases) {
    KeyDecoder decoder;
    std::deque<Key> keys;
    for (char b : c.before) decoder.Feed(static_cast<uint8_t>(b), keys);
    decoder.Reset();
    EXPECT_FALSE(decoder.pending());
    for (char b : c.after) decoder.Feed(static_cast<uint8_t>(b), keys);
    EXPECT_EQ((std::deque<Key>{c.want}), keys) << c.before;
  }
}

}  // namespace
}  // namespace druv
