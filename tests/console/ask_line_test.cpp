/*
 * Runs AskLine against a fake device whose input is queued before the call, then checks the
 * returned answer together with what the screen shows. The fixture builds a fresh device and
 * console for each test, so keys and screen text do not carry over. The stop flag is process-wide,
 * so the test that ends in a stop sets it back to 0. Rows and columns count from 1.
 */
#include "console/ask_line.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "console/console.h"
#include "test_support.h"
#include "textfile/stop_flag.h"

namespace druv {
namespace {

using testing::RowSlice;

// The cast keeps a byte above 127 positive where char is signed: '\xC3' becomes 195.
Key Char(char c) {
  return Key{Key::Kind::kChar, static_cast<uint8_t>(c)};
}
const Key kEnter{Key::Kind::kEnter, 0};
const Key kBackspace{Key::Kind::kBackspace, 0};
const Key kFunctionKey{Key::Kind::kOther, 0};

// Makes one key per byte, so a two-byte UTF-8 character arrives as two keys.
std::vector<Key> Typed(std::string_view text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(Char(c));
  return keys;
}

struct AskLineTest : ::testing::Test {
  void Type(std::string_view text) {
    for (Key key : Typed(text)) device.keys.push_back(key);
  }
  void Press(Key key) { device.keys.push_back(key); }
  Screen& screen() { return console.screen(); }

  testing::FakeDevice device;
  // Declared after the device because members are built in order and the console is handed the
  // device.
  Console console{device};
};

TEST_F(AskLineTest, TypingWithBackspaceEditsAnswerAndScreen) {
  Type("dinner");
  Press(kBackspace);
  Press(kBackspace);
  Press(kFunctionKey);  // ignored
  Type("ed.txt");
  Press(kEnter);
  EXPECT_EQ("dinned.txt", AskLine(console, "Name"));
  EXPECT_EQ("Name? dinned.txt", screen().RowText(1));
  EXPECT_EQ(2, screen().cursor().row);
  EXPECT_EQ(1, screen().cursor().col);
}

// The first and last backspaces find nothing to remove; neither may eat into the "Q?" prompt.
TEST_F(AskLineTest, BackspaceOnEmptyAnswerLeavesPromptAlone) {
  Press(kBackspace);
  Type("a");
  Press(kBackspace);
  Press(kBackspace);
  Press(kEnter);
  EXPECT_EQ("", AskLine(console, "Q"));
  EXPECT_EQ("Q?", screen().RowText(1));
}

TEST_F(AskLineTest, BackspaceFollowsAnAnswerBackOverTheWrap) {
  screen().Locate(5, 75);
  Type("abcdefg");  // "? " fills 75-76, "abcd" 77-80, "efg" wraps to the next row
  Press(kBackspace);
  Press(kBackspace);
  Press(kBackspace);
  Press(kBackspace);  // removes 'd' in column 80
  // With g, f, e and d gone, "abc" ends in column 79, so X takes column 80 and Y starts row 6.
  Type("XY");
  Press(kEnter);
  EXPECT_EQ("abcXY", AskLine(console, ""));
  EXPECT_EQ("? abcX", RowSlice(screen(), 5, 75, 80));
  EXPECT_EQ("Y", screen().RowText(6));
  EXPECT_EQ(7, screen().cursor().row);
}

TEST_F(AskLineTest, BackspaceRemovesAWholeUtf8Character) {
  Type("caf\xC3\xA9");
  // One press must take both bytes of the é; taking one would leave a stray 0xC3 before the e.
  Press(kBackspace);
  Type("e");
  Press(kEnter);
  EXPECT_EQ("cafe", AskLine(console, "Q"));
  EXPECT_EQ("Q? cafe", screen().RowText(1));
}

TEST_F(AskLineTest, ACharacterOfSeveralBytesIsOneKeyAndKeepsItsBytes) {
  Key e_acute{Key::Kind::kChar, 0xC3, {0xA9}, 1};  // as a terminal's keyboard sends it
  Type("caf");
  Press(e_acute);
  Press(kEnter);
  EXPECT_EQ("caf\xC3\xA9", AskLine(console, "Q"));
  EXPECT_EQ("Q? caf\x82", RowSlice(screen(), 1, 1, 7));  // as the code page 437 glyph of é
}

TEST_F(AskLineTest, EditingKeysChangeTheAnswerAsTheLineShowsIt) {
  Type("MAIL.TXT");
  Press(Key{Key::Kind::kHome});
  Press(Key{Key::Kind::kDelete});
  Type("N");  // NAIL.TXT
  Press(Key{Key::Kind::kEnd});
  // Three steps back from the end of the eight characters stop before "TXT", which Ctrl-K then
  // cuts.
  Press(Key{Key::Kind::kLeft});
  Press(Key{Key::Kind::kLeft});
  Press(Key{Key::Kind::kLeft});
  Type("\x0b");   // Ctrl-K: NAIL.
  Type("doc\t");  // Tab is not stored
  Press(kEnter);
  EXPECT_EQ("NAIL.doc", AskLine(console, "Q"));
  EXPECT_EQ("Q? NAIL.doc", screen().RowText(1));
  EXPECT_EQ(2, screen().cursor().row);
}

TEST_F(AskLineTest, ALongAnswerShrunkOverTheWrapLeavesNoGlyphBehind) {
  screen().Locate(5, 75);
  Type("abcdefghij");  // "? " fills 75-76, "abcd" 77-80, "efghij" wraps
  Press(Key{Key::Kind::kHome});
  Press(Key{Key::Kind::kRight});
  // The cursor stands after the a, so nine characters go, six of them on row 6, which must end up
  // blank.
  Type("\x0b");  // Ctrl-K
  Press(kEnter);
  EXPECT_EQ("a", AskLine(console, ""));
  EXPECT_EQ("? a", RowSlice(screen(), 5, 75, 77));
  EXPECT_EQ("", screen().RowText(6));
  EXPECT_EQ(6, screen().cursor().row);
}

TEST_F(AskLineTest, EditingInTheMiddleOnTheBottomRowFollowsTheScroll) {
  screen().Locate(25, 70);
  Type("0123456789abcdefghij");  // "? " and 8 glyphs on row 25, the rest scrolls it up
  for (int i = 0; i < 12; ++i) Press(Key{Key::Kind::kLeft});
  Type("X");  // before the 8, which stands on row 24 by now
  Press(kEnter);
  EXPECT_EQ("01234567X89abcdefghij", AskLine(console, ""));
  // Columns 70 to 80 hold the prompt's two cells, 01234567 and X, which pushes the 8 down a row.
  // Enter on the bottom row scrolls once more, hence rows 23 and 24.
  EXPECT_EQ("? 01234567X", RowSlice(screen(), 23, 70, 80));
  EXPECT_EQ("89abcdefghij", screen().RowText(24));
}

TEST_F(AskLineTest, CtrlDOnAnEmptyAnswerEndsTheRunAsCtrlC) {
  Type("\x04");
  try {
    AskLine(console, "Q");
    ADD_FAILURE() << "no stop";
  } catch (const Interrupted& stop) {
    EXPECT_EQ(SIGINT, stop.signal);
  }
  // The flag outlives the fixture: a signal left in it would make a later CheckForStop throw in
  // another test.
  RaiseStopFlag(0);
}

TEST_F(AskLineTest, CommaIsRefusedAndThePromptAskedAgain) {
  Type("a,b");
  Press(kEnter);
  Type("ok");
  Press(kEnter);
  EXPECT_EQ("ok", AskLine(console, "File"));
  EXPECT_EQ("File? a,b", screen().RowText(1));
  EXPECT_EQ("Redo from start", screen().RowText(2));
  EXPECT_EQ("File? ok", screen().RowText(3));
  EXPECT_EQ(4, screen().cursor().row);
}

// The queue holds no Enter, yet the cursor still moves to the next row.
TEST_F(AskLineTest, NoMoreKeysEndsTheAnswerAsTyped) {
  Type("half");
  EXPECT_EQ("half", AskLine(console, "Q"));
  EXPECT_EQ("Q? half", screen().RowText(1));
  EXPECT_EQ(2, screen().cursor().row);
}

TEST_F(AskLineTest, LineFedAnswersAreShownAsIfTyped) {
  device.answers_by_line = true;
  device.answers = {"x,y", "MAIL.TXT"};
  EXPECT_EQ("MAIL.TXT", AskLine(console, "File"));
  EXPECT_EQ("File? x,y", screen().RowText(1));
  EXPECT_EQ("Redo from start", screen().RowText(2));
  EXPECT_EQ("File? MAIL.TXT", screen().RowText(3));
  // Whole lines come from the device here, so no key may be waited for.
  EXPECT_EQ(0, device.key_waits);
}

}  // namespace
}  // namespace druv
