#include "console/terminal_render.h"

#include <gtest/gtest.h>

#include <string>

namespace druv {
namespace {

// A renderer that has already drawn the screen once, so each test sees only its change.
// The terminal's cursor then stands at home, where a write at row 1, column 1 needs no move.
struct Drawn {
  Drawn() { renderer.Render(screen); }
  Screen screen;
  TerminalRenderer renderer;
};

TEST(TerminalRenderer, FirstFrameDrawsEveryCellThenTheCursor) {
  Screen screen;
  TerminalRenderer renderer;
  std::string want;
  for (int row = 1; row <= Screen::kRows; ++row) {
    want += "\x1b[" + std::to_string(row) + ";1H";
    if (row == 1) want += "\x1b[37;40m";  // grey on black, sent once
    want += std::string(Screen::kCols, ' ');
  }
  want += "\x1b[?25h\x1b[4 q\x1b[1;1H";  // shown, underline, home
  EXPECT_EQ(want, renderer.Render(screen));
  EXPECT_EQ("", renderer.Render(screen));  // nothing changed, nothing sent
}

TEST(TerminalRenderer, OneCellChangeIsAMoveAndTheGlyph) {
  Drawn d;
  d.screen.Locate(3, 5);
  d.screen.WriteText("A");
  // The terminal's cursor ends up where the screen's is, so no move follows.
  EXPECT_EQ("\x1b[3;5HA", d.renderer.Render(d.screen));
  d.screen.Locate(1, 1);
  EXPECT_EQ("\x1b[1;1H", d.renderer.Render(d.screen));
}

TEST(TerminalRenderer, ContiguousCellsNeedNoMoves) {
  Drawn d;
  d.screen.Locate(2, 10);
  d.screen.WriteText("Hello");
  d.screen.Locate(2, 20);
  d.screen.WriteText("xy");
  d.screen.Locate(4, 79);
  d.screen.WriteText("abc");  // wraps: the next row gets its own move
  EXPECT_EQ("\x1b[2;10HHello\x1b[2;20Hxy\x1b[4;79Hab\x1b[5;1Hc", d.renderer.Render(d.screen));
}

TEST(TerminalRenderer, CursorAfterTheLastColumnStandsOnIt) {
  Drawn d;
  d.screen.Locate(7, 1);
  d.screen.WriteText(std::string(80, 'x'));  // the screen's cursor waits at column 81
  EXPECT_EQ("\x1b[7;1H" + std::string(80, 'x') + "\x1b[7;80H", d.renderer.Render(d.screen));
}

TEST(TerminalRenderer, PcColoursMapToSgr) {
  struct {
    int fg, bg;
    std::string_view sgr;  // against the 7 on 0 already sent
  } kCases[] = {
      {15, 1, "\x1b[97;44m"},  // bright white on blue: the run's own colours
      {1, 0, "\x1b[34m"},      // PC blue is ANSI 4
      {4, 0, "\x1b[31m"},      // PC red is ANSI 1
      {6, 0, "\x1b[33m"},      // brown
      {3, 0, "\x1b[36m"},      // cyan
      {8, 0, "\x1b[90m"},      // grey
      {10, 0, "\x1b[92m"},
      {11, 0, "\x1b[96m"},
      {12, 0, "\x1b[91m"},
      {13, 0, "\x1b[95m"},
      {14, 0, "\x1b[93m"},
      {15, 8, "\x1b[39;49m"},  // grey background: the terminal's own
                               // colours
      {0, 7, "\x1b[30;47m"},
  };
  for (const auto& c : kCases) {
    Drawn d;
    d.screen.SetColour(c.fg, c.bg);
    d.screen.WriteText("X");
    EXPECT_EQ(std::string(c.sgr) + "X", d.renderer.Render(d.screen)) << c.fg << " on " << c.bg;
  }
}

TEST(TerminalRenderer, SgrOnlyWhereTheColoursChange) {
  Drawn d;
  d.screen.SetColour(14, 1);
  d.screen.WriteText("ab");
  d.screen.SetColour(14, 2);
  d.screen.WriteText("c");
  EXPECT_EQ("\x1b[93;44mab\x1b[42mc", d.renderer.Render(d.screen));
  // The terminal keeps the last colours between frames.
  d.screen.WriteText("d");
  EXPECT_EQ("d", d.renderer.Render(d.screen));
}

TEST(TerminalRenderer, CursorVisibilityAndShape) {
  Drawn d;
  d.screen.SetCursor(false);
  EXPECT_EQ("\x1b[?25l", d.renderer.Render(d.screen));
  d.screen.SetCursor(true, 0, 7);
  EXPECT_EQ("\x1b[?25h\x1b[2 q", d.renderer.Render(d.screen));
  d.screen.SetCursor(true, 7, 7);
  EXPECT_EQ("\x1b[4 q", d.renderer.Render(d.screen));
}

TEST(TerminalRenderer, GlyphsGoOutAsUtf8AndControlBytesNeverRaw) {
  Drawn d;
  d.screen.WriteText("\xdc\x01");
  EXPECT_EQ("\xe2\x96\x84\xe2\x98\xba", d.renderer.Render(d.screen));  // ▄ ☺

  Screen all;
  for (int byte = 0; byte < 256; ++byte) all.WriteText(std::string(1, static_cast<char>(byte)));
  TerminalRenderer renderer;
  for (unsigned char c : renderer.Render(all)) {
    EXPECT_TRUE(c == 0x1b || (c >= 0x20 && c != 0x7f)) << "raw byte " << int{c};
  }
}

TEST(TerminalRenderer, ANonUtf8TerminalGetsAsciiStandIns) {
  Screen screen;
  const std::string glyphs = "\xC9\xCD\xBB\xB3\xC4\xC5\xDB\xDC\xB1\xFE\xEA\x82\x01 A";
  screen.WriteText(glyphs);
  TerminalRenderer renderer(false);
  std::string out = renderer.Render(screen);
  EXPECT_NE(std::string::npos, out.find("+-+|-+####??? A"));
  for (char c : out) EXPECT_LT(static_cast<uint8_t>(c), 0x80) << out;
}

TEST(TerminalRenderer, InvalidateDrawsEverythingAgain) {
  Drawn d;
  d.screen.SetColour(15, 1);
  d.screen.ClearScreen();
  d.renderer.Render(d.screen);
  d.renderer.Invalidate();
  TerminalRenderer fresh;
  EXPECT_EQ(fresh.Render(d.screen), d.renderer.Render(d.screen));
}

TEST(TerminalRenderer, TwentyFourRowsLeaveRowTwentyFiveOut) {
  Screen screen;
  screen.Locate(25, 1);
  screen.WriteText("bottom");
  screen.Locate(24, 1);
  screen.WriteText("last");
  TerminalRenderer renderer;
  renderer.SetWindowRows(24);
  std::string out = renderer.Render(screen);
  EXPECT_EQ(std::string::npos, out.find("\x1b[25;"));
  EXPECT_EQ(std::string::npos, out.find("bottom"));
  EXPECT_NE(std::string::npos, out.find("\x1b[24;1Hlast"));
  EXPECT_EQ(24, renderer.LastWindowRow());
  EXPECT_EQ(24, renderer.WindowRow(25));  // a cursor parked on row 25 goes to the last row

  // The cursor on row 25 (a prompt scrolled down there): rows 2 to 25 show, all redrawn.
  screen.Locate(25, 7);
  out = renderer.Render(screen);
  EXPECT_NE(std::string::npos, out.find("\x1b[23;1Hlast"));
  EXPECT_NE(std::string::npos, out.find("\x1b[24;1Hbottom"));
  EXPECT_TRUE(out.ends_with("\x1b[24;7H"));
  EXPECT_EQ(std::string::npos, out.find("\x1b[25;"));
  screen.Locate(3, 1);
  out = renderer.Render(screen);
  EXPECT_NE(std::string::npos, out.find("\x1b[24;1Hlast"));

  // Taller windows show the 25 rows as before.
  for (int rows : {25, 50}) {
    TerminalRenderer tall;
    tall.SetWindowRows(rows);
    EXPECT_EQ(TerminalRenderer().Render(screen), tall.Render(screen));
    EXPECT_EQ(25, tall.LastWindowRow());
  }
}

TEST(TerminalRenderer, RestoreBytes) {
  EXPECT_EQ("\x1b[0m\x1b[?25h\x1b[0 q\x1b[22;80H", TerminalRenderer::RestoreBytes(22, 81));
}

TEST(TerminalRenderer, TooSmallNoticeBreaksBetweenWordsToFitTheWindow) {
  struct {
    int cols, rows;
    std::string want;
  } kCases[] = {
      {80, 23,
       "\x1b[1;1HDRUV needs a window of at least 80 x 24; this one is 80 x 23. Enlarge the window"
       "\x1b[2;1Hto go on, or press Ctrl-C to quit."},
      {40, 10,
       "\x1b[1;1HDRUV needs a window of at least 80 x 24;"
       "\x1b[2;1Hthis one is 40 x 10. Enlarge the window"
       "\x1b[3;1Hto go on, or press Ctrl-C to quit."},
      // Too few rows for the whole text: the short one.
      {20, 4,
       "\x1b[1;1HEnlarge the window"
       "\x1b[2;1Hto 80 x 24, or press"
       "\x1b[3;1HCtrl-C to quit."},
      // Not even that fits: as much as the window holds, no line wider than it.
      {6, 2, "\x1b[1;1HEnlarg\x1b[2;1Hthe"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.want, TerminalRenderer::TooSmallNotice(c.cols, c.rows)) << c.cols << "x" << c.rows;
  }
}

}  // namespace
}  // namespace druv
