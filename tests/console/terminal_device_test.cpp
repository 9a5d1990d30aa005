#include "console/terminal_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/interrupt.h"
#include "console/raw_mode.h"

namespace druv {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr double kTicksPerSecond = 18.2;

// A pseudo terminal: the device gets the terminal side, the test plays the user on the
// other.
class Pty {
 public:
  explicit Pty(int cols = 80, int rows = 25) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) std::abort();
    terminal_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (terminal_ < 0) std::abort();
    Resize(cols, rows);
  }
  ~Pty() {
    close(terminal_);
    close(master_);
  }
  int terminal() const { return terminal_; }
  void Resize(int cols, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  void Type(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::abort();
  }
  /// Everything the device sends until `text` has come, or until `limit` has passed.
  std::string OutputUntil(const std::string& text, milliseconds limit = milliseconds(3000)) {
    std::string out;
    for (Clock::time_point end = Clock::now() + limit;
         out.find(text) == std::string::npos && Clock::now() < end;) {
      out += Output();
    }
    return out;
  }
  /// At most `most` bytes of what the device has sent, after 10 ms: a slow reader.
  std::string OutputSlowly(size_t most) {
    usleep(10 * 1000);
    std::string out(most, '\0');
    pollfd fd{master_, POLLIN, 0};
    ssize_t got = poll(&fd, 1, 0) > 0 ? read(master_, out.data(), most) : 0;
    out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return out;
  }
  /// Everything the device has sent so far.
  std::string Output() {
    std::string out;
    pollfd fd{master_, POLLIN, 0};
    for (int wait = 100; poll(&fd, 1, wait) > 0; wait = 20) {
      char chunk[4096];
      ssize_t got = read(master_, chunk, sizeof chunk);
      if (got <= 0) break;
      out.append(chunk, static_cast<size_t>(got));
    }
    return out;
  }

 private:
  int master_ = -1;
  int terminal_ = -1;
};

termios Settings(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  return t;
}

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

// In a child that is about to die of a signal whose default leaves a core file.
void NoCoreFile() {
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

// Waits for `child` to end (or, with WUNTRACED in `options`, to stop) and returns its
// status; -1 when it did neither within `limit`, and then the child is killed.
int WaitForChild(pid_t child, milliseconds limit, int options = 0) {
  for (Clock::time_point end = Clock::now() + limit; Clock::now() < end;) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG | options) == child) return status;
    usleep(5 * 1000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

TEST(RawMode, TurnsOffEchoAndLineEditingKeepsSignalsAndRestores) {
  Pty pty;
  termios before = Settings(pty.terminal());
  {
    RawMode raw(pty.terminal(), pty.terminal());
    ASSERT_TRUE(raw.active());
    termios now = Settings(pty.terminal());
    EXPECT_EQ(0u, now.c_lflag & (ECHO | ICANON | IEXTEN));
    EXPECT_EQ(0u, now.c_iflag & (IXON | ICRNL));
    EXPECT_NE(0u, now.c_lflag & ISIG);  // Ctrl-C still stops the program
    raw.Restore();
    EXPECT_TRUE(SameSettings(before, Settings(pty.terminal())));
  }  // the destructor's second restore changes nothing
  EXPECT_TRUE(SameSettings(before, Settings(pty.terminal())));
}

TEST(RawMode, CrashSignalRestoresTheTerminalAndStillKills) {
  for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    SCOPED_TRACE(signal);
    Pty pty;
    termios before = Settings(pty.terminal());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      NoCoreFile();
      std::signal(signal, SIG_DFL);  // not a sanitizer's report: the plain death
      RawMode raw(pty.terminal(), pty.terminal());
      if (signal == SIGABRT) std::abort();
      raise(signal);
      _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(signal, WTERMSIG(status));
    // Colours, cursor, shape, a fresh line below the screen: one reset, written once (the
    // terminal adds a CR to the LF).
    EXPECT_EQ("\x1b[0m\x1b[?25h\x1b[0 q\x1b[25;1H\r\r\n", pty.Output());
    EXPECT_TRUE(SameSettings(before, Settings(pty.terminal())));
  }
}

TEST(TerminalDevice, EachSequenceIsOneKeyAndALoneEscWaitsItsTimeout) {
  Pty pty;
  TerminalDevice device(pty.terminal(), pty.terminal());
  Screen screen;
  pty.Type("\x1b[Ax\r");
  EXPECT_EQ((Key{Key::Kind::kOther, 0}), device.WaitKey(screen));
  EXPECT_EQ((Key{Key::Kind::kChar, 'x'}), device.WaitKey(screen));
  EXPECT_EQ((Key{Key::Kind::kEnter, 0}), device.WaitKey(screen));
  EXPECT_FALSE(device.PollKey().has_value());

  pty.Type("\x1b");
  Clock::time_point start = Clock::now();
  EXPECT_EQ((Key{Key::Kind::kOther, 0}), device.WaitKey(screen));
  EXPECT_GE(Clock::now() - start, milliseconds(45));
  EXPECT_FALSE(device.PollKey().has_value());
}

TEST(TerminalDevice, ThrottledPresentWaitsForTheNextFrame) {
  {
    Pty pty;
    TerminalDevice device(pty.terminal(), pty.terminal(), std::chrono::hours(1));
    Screen screen;
    device.Present(screen, true);
    EXPECT_NE(std::string::npos, pty.Output().find("\x1b[25;1H"));  // the whole first frame
    screen.Locate(5, 5);
    screen.WriteText("Q");
    device.Present(screen, false);  // the next frame is not due yet
    EXPECT_EQ("", pty.Output());
    device.Present(screen, true);  // a key wait or the end shows it at once
    EXPECT_EQ("\x1b[5;5HQ", pty.Output());
  }
  {
    Pty pty;
    TerminalDevice device(pty.terminal(), pty.terminal(), std::chrono::milliseconds(0));
    Screen screen;
    device.Present(screen, true);
    pty.Output();
    screen.Locate(5, 5);
    screen.WriteText("Q");
    device.Present(screen, false);  // due; the terminal is asked to tell when it has it
    EXPECT_EQ("\x1b[5;5HQ\x1b[5n", pty.Output());
    device.Present(screen, false);  // due, but nothing changed
    EXPECT_EQ("", pty.Output());
  }
}

TEST(TerminalDevice, AFrameWaitsUntilTheTerminalHasTheLastOne) {
  Pty pty;
  TerminalDevice device(pty.terminal(), pty.terminal(), milliseconds(0));
  Screen screen;
  device.Present(screen, true);
  screen.WriteText("Q");
  device.Present(screen, false);
  EXPECT_NE(std::string::npos, pty.Output().find("Q\x1b[5n"));
  screen.WriteText("R");
  device.Present(screen, false);  // the terminal has not said it has the Q yet
  EXPECT_EQ("", pty.Output());
  pty.Type("\x1b[0n");
  pollfd answered{pty.terminal(), POLLIN, 0};
  ASSERT_EQ(1, poll(&answered, 1, 2000));
  device.Present(screen, false);
  EXPECT_EQ("R\x1b[5n", pty.Output());
  // A key wait draws at once, and the answer is no key.
  screen.WriteText("S");
  pty.Type("\x1b[0nx");
  EXPECT_EQ((Key{Key::Kind::kChar, 'x'}), device.WaitKey(screen));
  EXPECT_EQ("S", pty.Output());
}

TEST(TerminalDevice, ATerminalThatNeverAnswersGetsAFrameASecond) {
  Pty pty;
  TerminalDevice device(pty.terminal(), pty.terminal(), milliseconds(0));
  Screen screen;
  device.Present(screen, true);
  screen.WriteText("Q");
  device.Present(screen, false);
  pty.Output();
  screen.WriteText("R");
  device.Present(screen, false);
  EXPECT_EQ("", pty.Output());
  usleep(1100 * 1000);
  device.Present(screen, false);
  EXPECT_EQ("R\x1b[5n", pty.Output());
}

TEST(TerminalDevice, ASlowLinkDropsFramesInsteadOfQueuingThem) {
  Pty pty;
  int done[2];
  ASSERT_EQ(0, pipe(done));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TerminalDevice device(pty.terminal(), pty.terminal(), milliseconds(0));
    Screen screen;
    // 300 frames of every cell changed: some 600 KB, half a minute at the reader's pace.
    for (int i = 0; i < 300; ++i) {
      screen.Locate(1, 1);
      screen.WriteText(
          std::string(Screen::kCols * (Screen::kRows - 1), static_cast<char>('a' + i % 26)));
      device.Present(screen, false);
    }
    if (write(done[1], "x", 1) != 1) _exit(3);
    screen.Locate(25, 1);
    screen.WriteText("FINAL");
    device.Present(screen, true);  // drawn in full, however slow the link
    device.Finish(screen);
    _exit(0);
  }
  close(done[1]);
  // The test is a terminal on a link of some 20 KB a second, which answers each status
  // request once it has read up to it.
  std::string out;
  size_t answered = 0;
  auto read_slowly = [&] {
    out += pty.OutputSlowly(200);
    for (size_t at; (at = out.find("\x1b[5n", answered)) != std::string::npos;) {
      answered = at + 1;
      pty.Type("\x1b[0n");
    }
  };
  Clock::time_point start = Clock::now();
  pollfd finished{done[0], POLLIN, 0};
  while (poll(&finished, 1, 0) == 0 && Clock::now() - start < std::chrono::seconds(20)) {
    read_slowly();
  }
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << "the frames waited for the link";
  for (start = Clock::now();
       out.find("FINAL") == std::string::npos && Clock::now() - start < std::chrono::seconds(20);) {
    read_slowly();
  }
  close(done[0]);
  int status = WaitForChild(child, milliseconds(5000));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_NE(std::string::npos, out.find("\x1b[25;1HFINAL"));
  // The last frame drawn whole: its letter fills every row above the last.
  EXPECT_NE(std::string::npos, out.find(std::string(80, 'a' + 299 % 26)));
  // A few frames went out, not all 300: the screen stayed about a frame behind.
  EXPECT_LT(out.size(), 100u * 1000) << "frames queued behind each other";
}

TEST(TerminalDevice, SmallWindowWaitsWithANoticeAndDropsKeysUntilItGrows) {
  // A key wait takes only a key pressed once the whole screen shows; the last screen of a
  // run (an error screen) is shown in full before the program ends.
  for (bool finish : {false, true}) {
    SCOPED_TRACE(finish ? "Finish" : "WaitKey");
    Pty pty(70, 20);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TerminalDevice device(pty.terminal(), pty.terminal());
      Screen screen;
      screen.WriteText("Hello");
      if (finish) {
        device.Finish(screen);
        _exit(0);
      }
      std::optional<Key> key = device.WaitKey(screen);
      _exit(key == Key{Key::Kind::kChar, 'x'} ? 0 : 1);
    }
    std::string out = pty.OutputUntil("Ctrl-C to quit.");
    EXPECT_NE(std::string::npos, out.find("this one is 70 x 20. Enlarge\x1b[2;1Hthe window"));
    EXPECT_EQ(std::string::npos, out.find("Hello"));
    pty.Type("ab\r");
    usleep(100 * 1000);  // the device reads them while the notice stands
    pty.Resize(100, 30);
    kill(child, SIGWINCH);  // the pty is not the child's controlling terminal
    out = pty.OutputUntil("\x1b[25;1H");
    EXPECT_EQ(0u, out.find("\x1b[0m\x1b[H\x1b[2J"));  // cleared, then drawn in full
    EXPECT_NE(std::string::npos, out.find("Hello"));
    if (!finish) pty.Type("x");
    int status = WaitForChild(child, milliseconds(2000));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
  }
}

TEST(TerminalDevice, TwentyFourRowsShowTheScreenWithoutANotice) {
  Pty pty(80, 24);
  TerminalDevice device(pty.terminal(), pty.terminal());
  Screen screen;
  screen.WriteText("Hello");
  device.Present(screen, true);
  std::string out = pty.Output();
  EXPECT_NE(std::string::npos, out.find("Hello"));
  EXPECT_NE(std::string::npos, out.find("\x1b[24;1H"));
  EXPECT_EQ(std::string::npos, out.find("\x1b[25;1H"));
  EXPECT_EQ(std::string::npos, out.find("Ctrl-C to quit"));
}

TEST(TerminalDevice, CtrlCEndsTheSmallWindowWaitAndLeavesTheNotice) {
  Pty pty(60, 15);
  termios before = Settings(pty.terminal());
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstallStopHandlers();
    TerminalDevice device(pty.terminal(), pty.terminal());
    Screen screen;
    screen.WriteText("Hello");
    try {
      device.WaitKey(screen);
    } catch (const Interrupted& stop) {
      device.Finish(screen);
      _exit(stop.signal == SIGINT ? 42 : 1);
    }
    _exit(2);
  }
  pty.OutputUntil("Ctrl-C to quit.");
  kill(child, SIGINT);
  int status = WaitForChild(child, milliseconds(2000));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(42, WEXITSTATUS(status));
  std::string out = pty.Output();
  EXPECT_EQ("\x1b[0m\x1b[?25h\x1b[0 q\r\r\n", out);  // a fresh line below the notice
  EXPECT_TRUE(SameSettings(before, Settings(pty.terminal())));
}

TEST(TerminalDevice, AKeyWaitCanDropWhatWasTypedAhead) {
  Pty pty;
  TerminalDevice device(pty.terminal(), pty.terminal());
  Screen screen;
  pty.Type("ab\x1b[");
  pollfd typed{pty.terminal(), POLLIN, 0};
  ASSERT_EQ(1, poll(&typed, 1, 2000));
  EXPECT_EQ((Key{Key::Kind::kChar, 'a'}), device.PollKey());  // 'b' and half a key are read
  device.DropTypedKeys();
  pty.Type("Ax");
  EXPECT_EQ((Key{Key::Kind::kChar, 'A'}), device.WaitKey(screen));  // no end of a sequence
  EXPECT_EQ((Key{Key::Kind::kChar, 'x'}), device.WaitKey(screen));
}

TEST(TerminalDevice, FinishShowsTheLastScreenAndRestoresTheTerminal) {
  Pty pty;
  termios before = Settings(pty.terminal());
  TerminalDevice device(pty.terminal(), pty.terminal());
  Screen screen;
  device.Present(screen, true);
  pty.Output();
  screen.SetCursor(false);
  screen.Locate(19, 26);
  screen.WriteText("Bye");
  device.Finish(screen);
  EXPECT_EQ("\x1b[19;26HBye\x1b[?25l\x1b[0m\x1b[?25h\x1b[0 q\x1b[19;29H", pty.Output());
  EXPECT_TRUE(SameSettings(before, Settings(pty.terminal())));
}

TEST(TerminalDevice, ANoteAfterTheEndGoesOutInGlyphsAsTheScreenDoes) {
  for (bool utf8 : {true, false}) {
    Pty pty;
    TerminalDevice device(pty.terminal(), pty.terminal(), milliseconds(33), utf8);
    Screen screen;
    device.Finish(screen);
    pty.Output();
    device.NoteAfterEnd("In M\x81sli\x01.txt\nline 7");
    EXPECT_EQ(utf8 ? "In M\xC3\xBCsli\xE2\x98\xBA.txt\r\r\nline 7\r\r\n"
                   : "In M?sli?.txt\r\r\nline 7\r\r\n",
              pty.Output());
  }
}

TEST(TerminalDevice, FinishBelowLeavesTheShellBelowTheScreen) {
  for (int rows : {24, 25, 40}) {
    Pty pty(80, rows);
    TerminalDevice device(pty.terminal(), pty.terminal());
    Screen screen;
    screen.Locate(2, 5);
    device.Present(screen, true);
    pty.Output();
    device.FinishBelow(screen);
    const std::string last = std::to_string(std::min(rows, 25));
    EXPECT_EQ("\x1b[0m\x1b[?25h\x1b[0 q\x1b[" + last + ";1H\r\r\n", pty.Output()) << rows;
  }
}

TEST(TerminalDevice, ABurstOfTonesRingsOnceAndTakesItsTime) {
  Pty pty;
  TerminalDevice device(pty.terminal(), pty.terminal());
  pty.Output();
  Clock::time_point start = Clock::now();
  for (int i = 0; i < 10; ++i) device.PlayTone(1000, 0.364);  // 20 ms each
  EXPECT_GE(Clock::now() - start, milliseconds(200));
  EXPECT_EQ("\a", pty.Output());
}

TEST(TerminalDevice, StopSignalEndsAKeyWaitOrAToneAtOnce) {
  // A signal that lands after the caller's last check and before the device sleeps must
  // end the sleep too: "before" raises it ahead of the wait.
  struct {
    const char* name;
    bool before;
    bool tone;
  } kCases[] = {
      {"key wait, signal while asleep", false, false},
      {"key wait, signal just before", true, false},
      {"ten-second tone, signal while asleep", false, true},
      {"ten-second tone, signal just before", true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // In a child: the stop flag, once raised, stays raised for the whole process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      InstallStopHandlers();
      Pty pty;
      TerminalDevice device(pty.terminal(), pty.terminal());
      Screen screen;
      if (c.before) raise(SIGINT);
      try {
        if (c.tone) {
          device.PlayTone(440, 10 * kTicksPerSecond);
        } else {
          device.WaitKey(screen);
        }
      } catch (const Interrupted& stop) {
        _exit(stop.signal == SIGINT ? 42 : 1);
      }
      _exit(2);
    }
    if (!c.before) {
      usleep(200 * 1000);
      kill(child, SIGINT);
    }
    int status = WaitForChild(child, milliseconds(2000));
    ASSERT_NE(-1, status) << "still waiting after the signal";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(42, WEXITSTATUS(status));
  }
}

TEST(TerminalDevice, CtrlZHandsTheTerminalBackAndAContinueTakesItAgain) {
  Pty pty;
  termios before = Settings(pty.terminal());
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A process group of its own, whose parent is outside it: a stop is not dropped.
    setpgid(0, 0);
    TerminalDevice device(pty.terminal(), pty.terminal());
    Screen screen;
    screen.Locate(3, 7);
    screen.WriteText("Hello");
    std::optional<Key> key = device.WaitKey(screen);
    _exit(key == Key{Key::Kind::kChar, 'x'} ? 0 : 1);
  }
  ASSERT_NE(std::string::npos, pty.OutputUntil("Hello").find("Hello"));

  kill(child, SIGTSTP);  // what Ctrl-Z sends
  int status = WaitForChild(child, milliseconds(2000), WUNTRACED);
  ASSERT_NE(-1, status) << "did not stop";
  ASSERT_TRUE(WIFSTOPPED(status));
  // Default colours, cursor shown in its own shape, below the screen; keyboard cooked.
  EXPECT_NE(std::string::npos, pty.Output().find("\x1b[0m\x1b[?25h\x1b[0 q\x1b[25;1H"));
  EXPECT_TRUE(SameSettings(before, Settings(pty.terminal())));

  kill(child, SIGCONT);  // what fg sends
  std::string out = pty.OutputUntil("Hello");
  EXPECT_EQ(0u, out.find("\x1b[0m\x1b[H\x1b[2J"));  // cleared, then drawn in full
  EXPECT_NE(std::string::npos, out.find("Hello"));
  EXPECT_EQ(0u, Settings(pty.terminal()).c_lflag & (ECHO | ICANON));

  // Stopped from elsewhere, with no chance to hand back: the shell puts its own settings
  // on the terminal and draws over it, so a continue alone means raw mode and a redraw.
  kill(child, SIGSTOP);
  status = WaitForChild(child, milliseconds(2000), WUNTRACED);
  ASSERT_NE(-1, status) << "did not stop";
  ASSERT_TRUE(WIFSTOPPED(status));
  tcsetattr(pty.terminal(), TCSANOW, &before);
  kill(child, SIGCONT);
  out = pty.OutputUntil("Hello");
  EXPECT_EQ(0u, out.find("\x1b[0m\x1b[H\x1b[2J"));
  EXPECT_NE(std::string::npos, out.find("Hello"));
  EXPECT_EQ(0u, Settings(pty.terminal()).c_lflag & (ECHO | ICANON));

  pty.Type("x");  // and the key wait goes on as before
  status = WaitForChild(child, milliseconds(2000));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST(TerminalDevice, AStopSignalWhileStoppedEndsItWhenContinued) {
  // As for any program: `kill` sends SIGTERM to the stopped job and (bash) SIGCONT.
  for (int signal : kStopSignals) {
    SCOPED_TRACE(signal);
    Pty pty;
    termios before = Settings(pty.terminal());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      NoCoreFile();  // SIGQUIT's default
      setpgid(0, 0);
      InstallStopHandlers();
      TerminalDevice device(pty.terminal(), pty.terminal());
      Screen screen;
      screen.WriteText("Hello");
      device.WaitKey(screen);
      _exit(1);
    }
    pty.OutputUntil("Hello");
    kill(child, SIGTSTP);
    int status = WaitForChild(child, milliseconds(2000), WUNTRACED);
    ASSERT_NE(-1, status) << "did not stop";
    ASSERT_TRUE(WIFSTOPPED(status));
    pty.Output();
    kill(child, signal);
    kill(child, SIGCONT);
    status = WaitForChild(child, milliseconds(2000));
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(signal, WTERMSIG(status));
    EXPECT_EQ("", pty.Output());  // the screen is not taken again
    EXPECT_TRUE(SameSettings(before, Settings(pty.terminal())));
  }
}

}  // namespace
}  // namespace druv
