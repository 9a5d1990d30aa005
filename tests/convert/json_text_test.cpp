#include "convert/json_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/cp437.h"

namespace druv {
namespace {

TEST(JsonText, Utf8IsToldFromOtherBytes) {
  struct {
    std::string text;
    bool utf8;
  } kCases[] = {
      {"plain ASCII", true},
      {"Cr\xc3\xa8"
       "me br\xc3\xbb"
       "l\xc3\xa9"
       "e",
       true},                      // crème brûlée
      {"\xe2\x82\xac 5", true},    // the euro sign
      {"\xf0\x9f\x8d\xb0", true},  // U+1F370
      {"Cr\x8a"
       "me",
       false},                      // code page 437: è
      {"\xc3", false},              // cut short
      {"\xc0\xaf", false},          // overlong '/'
      {"\xe0\x80\xaf", false},      // overlong, three bytes
      {"\xed\xa0\x80", false},      // a surrogate
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\x80", false},              // a continuation byte alone
  };
  for (const auto& c : kCases) EXPECT_EQ(c.utf8, IsUtf8(c.text)) << c.text;
}

TEST(JsonText, EscapesAndCodePage) {
  struct {
    std::string text;
    bool utf8;
    std::string want;
  } kCases[] = {
      {"say \"hi\" \\ bye", true, R"(say \"hi\" \\ bye)"},
      {"a\tb\nc\rd", true, R"(a\tb\nc\rd)"},
      {std::string("nul\0x", 5) + "\x01\x1b\x7f", true, R"(nul\u0000x\u0001\u001b\u007f)"},
      {"Cr\x8a"
       "me \xab c",
       false,
       "Cr\xc3\xa8"
       "me \xc2\xbd c"},                         // è, ½
      {"\x01 \x9c", false, "\\u0001 \xc2\xa3"},  // a control byte stays escaped
      {"Cr\xc3\xa8"
       "me",
       true,
       "Cr\xc3\xa8"
       "me"},  // UTF-8 stays
      {"Cr\xc3\xa8"
       "me",
       false,
       "Cr\xe2\x94\x9c\xc2\xbf"
       "me"},                               // the same bytes read as 437
      {"x\xc2\x85y", true, R"(x\u0085y)"},  // a C1 control, escaped
  };
  for (const auto& c : kCases) {
    std::string out = "[";
    AppendJsonText(c.text, c.utf8, &out);
    EXPECT_EQ("[" + c.want, out) << c.text;
  }
}

// Texts are copied in stretches of 4, 8 and 16 bytes that may overlap: a text with nothing
// to escape comes out as it stands whatever its length, and nothing is written past it.
TEST(JsonText, PlainTextsOfEveryLengthStandAsTheyAre) {
  for (size_t size = 0; size <= 40; ++size) {
    std::string text;
    for (size_t i = 0; i < size; ++i) text += static_cast<char>('A' + i % 26 + (i / 26) * 32);
    std::string out(JsonTextRoom(size) + 1, '#');
    TextForm form = TextForm::Settled(true);
    const char* end = WriteJsonText(text, form, out.data());
    ASSERT_EQ(text, std::string_view(out.data(), static_cast<size_t>(end - out.data()))) << size;
    EXPECT_EQ('#', out.back()) << size;
  }
}

// Texts are looked at sixteen bytes at a time: a byte to escape is found wherever it stands.
TEST(JsonText, FindsWhatToEscapeAtEveryPlace) {
  for (size_t size = 1; size <= 40; ++size) {
    for (size_t at = 0; at < size; ++at) {
      std::string text(size, 'a');
      text[at] = '"';
      std::string want = text.substr(0, at) + "\\\"" + text.substr(at + 1);
      std::string out;
      AppendJsonText(text, true, &out);
      EXPECT_EQ(want, out) << size << " " << at;
    }
  }
}

// The end of a text is looked at as the sixteen bytes that end it, or byte by byte after an
// escape close to it: two escapes are found wherever they stand, in texts of every length.
TEST(JsonText, FindsTwoEscapesAtEveryPlace) {
  for (size_t size = 2; size <= 40; ++size) {
    for (size_t first = 0; first < size; ++first) {
      for (size_t second = first + 1; second < size; ++second) {
        std::string text(size, 'a');
        text[first] = '\x01';
        text[second] = '\\';
        const std::string want = text.substr(0, first) + "\\u0001" +
                                 text.substr(first + 1, second - first - 1) + "\\\\" +
                                 text.substr(second + 1);
        std::string out;
        AppendJsonText(text, true, &out);
        ASSERT_EQ(want, out) << size << " " << first << " " << second;
      }
    }
  }
}

// A text told plain is copied as it stands, so the test must miss no byte that needs a look
// of its own, wherever it stands in the blocks of sixteen the text is looked at in.
TEST(JsonText, PlainTextsAreToldByEveryByteAtEveryPlace) {
  for (int byte = 0; byte < 256; ++byte) {
    const bool plain = byte >= 0x20 && byte <= 0x7E && byte != '"' && byte != '\\';
    for (size_t size : {1, 2, 7, 15, 16, 17, 24, 31, 32, 33, 47, 48, 49}) {
      for (size_t at : {size_t{0}, size_t{7}, size_t{8}, size_t{15}, size_t{16}, size - 1}) {
        if (at >= size) continue;
        std::string text(size, 'a');
        text[at] = static_cast<char>(byte);
        ASSERT_EQ(plain, IsPlainJsonText(text)) << byte << " " << size << " " << at;
        if (!plain) continue;
        for (const bool utf8 : {true, false}) {
          std::string out;
          AppendJsonText(text, utf8, &out);
          EXPECT_EQ(text, out) << byte << " " << size << " " << at;
        }
      }
    }
  }
  EXPECT_TRUE(IsPlainJsonText(""));
}

// Every byte value, as the code page 437 reading takes it, at the edges of the blocks of 4,
// 8 and 16 bytes a text is looked at in, alone and beside a second byte that needs an escape:
// what JSON asks for each byte, worked out here byte by byte.
TEST(JsonText, EveryByteIsWrittenAsItMustBeWhereverItStands) {
  const auto want_of = [](unsigned char c) -> std::string {
    switch (c) {
      case '"':
        return "\\\"";
      case '\\':
        return "\\\\";
      case '\b':
        return "\\b";
      case '\t':
        return "\\t";
      case '\n':
        return "\\n";
      case '\f':
        return "\\f";
      case '\r':
        return "\\r";
      default:
        break;
    }
    if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", c);
      return hex;
    }
    if (c >= 0x80) return std::string(Cp437ToUtf8(c));
    return std::string(1, static_cast<char>(c));
  };
  for (int byte = 0; byte < 256; ++byte) {
    for (size_t size : {1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33}) {
      for (size_t at : {size_t{0}, size_t{3}, size_t{4}, size_t{7}, size_t{8}, size_t{15},
                        size_t{16}, size - 1}) {
        if (at >= size) continue;
        for (const bool second : {false, true}) {
          std::string text(size, 'a');
          text[at] = static_cast<char>(byte);
          if (second && size - 1 != at) text[size - 1] = '\x01';
          std::string want;
          for (const char c : text) want += want_of(static_cast<unsigned char>(c));
          std::string out;
          AppendJsonText(text, false, &out);
          ASSERT_EQ(want, out) << byte << " " << size << " " << at;
          if (byte >= 0x80) continue;  // read as UTF-8 only where the text is well-formed
          out.clear();
          AppendJsonText(text, true, &out);
          ASSERT_EQ(want, out) << byte << " " << size << " " << at;
        }
      }
    }
  }
}

// Read as UTF-8, a sequence stands as it is but for a C1 control, which is escaped, wherever
// it stands across the edges of the blocks a text is looked at in.
TEST(JsonText, Utf8SequencesAcrossBlockEdgesStandOrAreEscaped) {
  struct {
    std::string sequence;
    std::string want;
  } kCases[] = {
      {"\xC2\x80", "\\u0080"},          {"\xC2\x9F", "\\u009f"},
      {"\xC2\xA0", "\xC2\xA0"},         {"\xC3\xA9", "\xC3\xA9"},
      {"\xE2\x82\xAC", "\xE2\x82\xAC"}, {"\xF0\x9F\x8D\xB0", "\xF0\x9F\x8D\xB0"},
  };
  for (const auto& c : kCases) {
    for (size_t size : {4, 8, 15, 16, 17, 24, 32, 40}) {
      for (size_t at = 0; at + c.sequence.size() <= size; ++at) {
        std::string text(size, 'a');
        text.replace(at, c.sequence.size(), c.sequence);
        ASSERT_TRUE(IsUtf8(text));
        std::string out;
        AppendJsonText(text, true, &out);
        std::string want = text;
        want.replace(at, c.sequence.size(), c.want);
        ASSERT_EQ(want, out) << size << " " << at;
      }
    }
  }
}

}  // namespace
}  // namespace druv
