#include "console/key_decoder.h"

#include <gtest/gtest.h>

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
Key Char(uint8_t byte) {
  return Key{Key::Kind::kChar, byte};
}

// Feeds each step's bytes in order (a pause calls Timeout) and collects the keys.
std::vector<Key> Decode(const std::vector<std::string_view>& steps) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (std::string_view step : steps) {
    if (step == kPause) {
      if (auto key = decoder.Timeout()) keys.push_back(*key);
      continue;
    }
    for (char c : step) {
      if (auto key = decoder.Feed(static_cast<uint8_t>(c))) keys.push_back(*key);
    }
  }
  return keys;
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
      {{"\x7f\x08"}, {kBackspace, kBackspace}},
      {{"\t"}, {Char('\t')}},
      {{"\xc3\xa9"}, {Char(0xc3), Char(0xa9)}},  // UTF-8 comes byte by byte
      {{std::string_view("\0", 1)}, {Char(0)}},
      // Each function or cursor key is one press, whatever its shape.
      {{"\x1b[A"}, {kOther}},
      {{"\x1bOA"}, {kOther}},     // application cursor mode
      {{"\x1bOP"}, {kOther}},     // F1
      {{"\x1b[15~"}, {kOther}},   // F5
      {{"\x1b[1;5C"}, {kOther}},  // Ctrl-Right
      {{"\x1b[[A"}, {kOther}},    // Linux console F1
      {{"\x1b[A\x1b[B"}, {kOther, kOther}},
      {{"\x1b[Ax"}, {kOther, Char('x')}},
      {{"\x1bx"}, {kOther}},   // Alt-x
      {{"\x1b\r"}, {kOther}},  // Alt-Enter is not an Enter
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

TEST(KeyDecoder, PendingWhileASequenceIsOpen) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.Feed(0x1b).has_value());
  EXPECT_TRUE(decoder.pending());
  EXPECT_FALSE(decoder.Feed('[').has_value());
  EXPECT_EQ(Key{}, decoder.Feed('D'));
  EXPECT_FALSE(decoder.pending());
}

}  // namespace
}  // namespace druv
