#include <gtest/gtest.h>

#include "settings/settings.h"

namespace druv {
namespace {

using enum CaseStyle;

TEST(ApplyCaseStyle, ChangesOnlyAsciiLettersAsEachStyleSays) {
  struct {
    CaseStyle style;
    std::string_view text;
    std::string_view want;
  } kCases[] = {
      {kUpper, "caf\x82 au lait 2", "CAF\x82 AU LAIT 2"},
      {kUpper, "`{az", "`{AZ"},  // the bytes either side of a-z stay
      {kLower, "CAF\x82 MIX 2", "caf\x82 mix 2"},
      {kLower, "@[AZ", "@[az"},  // the bytes either side of A-Z stay
      {kCapWords, "chicken-fried steak (easy)", "Chicken-Fried Steak (Easy)"},
      {kCapWords, "o'brien's stew", "O'brien's Stew"},
      {kCapWords, "AND/OR 1.5 CUPS.HALF", "And/or 1.5 Cups.half"},
      {kCapWords, "two  BLANKS", "Two  Blanks"},
      {kCapWords, "ends with-", "Ends With-"},
      {kCapWords, "ends with (", "Ends With ("},
      {kCapWords, " leading", " Leading"},
      {kCapWords, "\tTAB\tTAB", "\ttab\ttab"},  // a tab is no blank
      {kCapWords, "\x82T\x82 CAF\x82", "\x82t\x82 Caf\x82"},
      {kCapWords, "", ""},
      {kCapFirst, "MAIN DISH", "Main dish"},
      {kCapFirst, "main-dish (EASY)", "Main-dish (easy)"},
      {kCapFirst,
       "\x82"
       "CLAIR",
       "\x82"
       "clair"},
      {kCapFirst, "", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.want, ApplyCaseStyle(c.style, c.text))
        << static_cast<int>(c.style) << " \"" << c.text << "\"";
  }
}

// The styles as the rules state them, one byte at a time: lower-case the whole text, then
// upper-case what each style names (CapWords reading the text while it changes).
std::string StyledByTheRules(CaseStyle style, std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  auto upper = [&](size_t i) {
    if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
  };
  for (size_t i = 0; i < out.size(); ++i) {
    const bool starts_word = i == 0 || out[i - 1] == ' ' || out[i - 1] == '-' || out[i - 1] == '(';
    if (style == kUpper || (style == kCapWords && starts_word) || (style != kLower && i == 0)) {
      upper(i);
    }
  }
  return out;
}

// Long texts are restyled in blocks of bytes: a word that starts at a block's first byte,
// a style that ends inside a block and every length up to three blocks must come out as
// the byte-by-byte rules give.
TEST(ApplyCaseStyle, TextsOfEveryLengthFollowTheRules) {
  constexpr std::string_view kBytes = "aZ -(b'Y@[`{\x82/z.A";
  uint32_t seed = 1;  // a fixed sequence: every byte pair is met at every position
  for (CaseStyle style : {kUpper, kLower, kCapWords, kCapFirst}) {
    for (size_t size = 0; size <= 50; ++size) {
      for (int round = 0; round < 60; ++round) {
        std::string text;
        for (size_t i = 0; i < size; ++i) {
          seed = seed * 1103515245u + 12345u;
          text += kBytes[(seed >> 16) % kBytes.size()];
        }
        EXPECT_EQ(StyledByTheRules(style, text), ApplyCaseStyle(style, text))
            << static_cast<int>(style) << " \"" << text << "\"";
      }
    }
  }
}

TEST(ApplyCaseStyle, AppendsAndRestylesInPlace) {
  std::string out = "Title: ";
  AppendCaseStyled(kCapWords, "BEEF STEW", &out);
  EXPECT_EQ("Title: Beef Stew", out);
  std::string text = "keep THIS part";
  ApplyCaseStyleInPlace(kUpper, std::span<char>(text).subspan(5));
  EXPECT_EQ("keep THIS PART", text);
}

TEST(CaseRules, FollowTheirTables) {
  struct {
    CaseSettings settings;
    CaseStyle title1, title2, keyword1, keyword2, compuchef;
    std::string_view fallback1, fallback2;
  } kCases[] = {
      {{0, 0, 0}, kCapWords, kCapWords, kLower, kLower, kLower, "misc", "misc"},
      {{0, 0, 1}, kCapWords, kCapWords, kLower, kLower, kLower, "misc", "misc"},
      {{0, 1, 0}, kCapWords, kCapWords, kCapWords, kCapWords, kCapFirst, "Misc", "Misc"},
      {{0, 1, 1}, kCapWords, kCapWords, kLower, kLower, kCapFirst, "misc", "misc"},
      {{1, 0, 0}, kUpper, kUpper, kLower, kLower, kLower, "misc", "misc"},
      {{1, 0, 1}, kUpper, kUpper, kCapWords, kCapWords, kCapFirst, "Misc", "Misc"},
      {{1, 1, 0}, kUpper, kUpper, kUpper, kUpper, kUpper, "MISC", "MISC"},
      {{1, 1, 1}, kUpper, kUpper, kUpper, kLower, kUpper, "MISC", "misc"},
      // Values other than 0 and 1 match only a dash.
      {{1, 2, 0}, kUpper, kCapWords, kLower, kLower, kCapFirst, "misc", "misc"},
      {{2, 1, 0}, kCapWords, kCapWords, kLower, kLower, kCapFirst, "misc", "misc"},
      {{-1, 0, 0}, kCapWords, kCapWords, kLower, kLower, kCapFirst, "misc", "misc"},
      {{0, 1, 2}, kCapWords, kCapWords, kLower, kLower, kCapFirst, "misc", "misc"},
      {{1, 1, 2}, kUpper, kUpper, kUpper, kLower, kUpper, "MISC", "misc"},
      {{1, 0, 2}, kUpper, kUpper, kLower, kLower, kCapFirst, "misc", "misc"},
      {{0, 0, -1}, kCapWords, kCapWords, kLower, kLower, kLower, "misc", "misc"},
      {{1, 0, 32767}, kUpper, kUpper, kLower, kLower, kCapFirst, "misc", "misc"},
  };
  for (const auto& c : kCases) {
    const CaseSettings& s = c.settings;
    SCOPED_TRACE(::testing::Message() << s.setting1 << "," << s.setting2 << "," << s.setting3);
    EXPECT_EQ(c.title1, TitleRule1(s));
    EXPECT_EQ(c.title2, TitleRule2(s));
    EXPECT_EQ(c.keyword1, KeywordRule1(s));
    EXPECT_EQ(c.keyword2, KeywordRule2(s));
    EXPECT_EQ(c.compuchef, CompuChefKeywordRule(s));
    EXPECT_EQ(c.fallback1, FallbackRule1(s));
    EXPECT_EQ(c.fallback2, FallbackRule2(s));
  }
}

}  // namespace
}  // namespace druv
