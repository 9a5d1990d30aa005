// Runs the built program on a pseudo terminal of its own and ends the terminal under it:
// a hang-up at the prompt or at a key wait starts nothing, and once all work is done only
// the run's own result decides the status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace druv {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using testing::FileExists;
using testing::ReadFileBytes;
using testing::ScratchDir;
using testing::WriteFileBytes;

const std::string kPrompt = "What is the name of the Input File? =*---> ? ";
const std::string kWaitConvert = "Press ANY key to begin conversion to QuikBook";
const std::string kWaitExit = "Press any key to Exit to DOS";
const std::string kWaitReport = "Hit any key to return to system";
const std::string kKept = "kept\r\n";

// `bytes` without escape sequences (ESC, then up to a letter) and blanks.
std::string Letters(const std::string& bytes) {
  std::string letters;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b') {
      while (i + 1 < bytes.size() && !std::isalpha(static_cast<unsigned char>(bytes[i + 1]))) ++i;
      ++i;
    } else if (bytes[i] != ' ') {
      letters += bytes[i];
    }
  }
  return letters;
}

// The program on the terminal side of a pseudo terminal, as the session leader that owns
// it; the test plays the user (and the terminal window) on the other side.
class TerminalRun {
 public:
  TerminalRun(const std::string& dir, const std::vector<std::string>& args, bool ignore_hangup) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) std::abort();
    const std::string terminal = ptsname(master_);
    Resize(80, 25);
    pid_ = fork();
    if (pid_ < 0) std::abort();
    if (pid_ != 0) return;
    setsid();
    int fd = open(terminal.c_str(), O_RDWR);  // the first terminal opened becomes its own
    if (fd < 0 || dup2(fd, 0) < 0 || dup2(fd, 1) < 0) _exit(125);
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 2) < 0) _exit(125);
    // Without SIGHUP only the terminal's end tells of the hang-up.
    std::signal(SIGHUP, ignore_hangup ? SIG_IGN : SIG_DFL);
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::string binary = DRUV_BINARY;
    std::vector<std::string> copies = args;
    std::vector<char*> argv = {binary.data()};
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("TERM", "xterm", 1);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  ~TerminalRun() {
    HangUp();
    if (!reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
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
  /// Reads what the program draws until `text` has come; false after 10 s without it. The
  /// drawing skips cells that stay as they were, so escape sequences and blanks are left out
  /// of the comparison.
  bool WaitFor(const std::string& text) {
    const std::string want = Letters(text);
    for (Clock::time_point end = Clock::now() + milliseconds(10000); Clock::now() < end;) {
      const std::string shown = Letters(out_.substr(seen_));
      if (size_t at = shown.find(want); at != std::string::npos) {
        seen_ = out_.size();
        return true;
      }
      Read(100);
    }
    return false;
  }
  /// Closes the terminal window.
  void HangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }
  /// Reads the rest and returns the exit status; -1 when it did not end within 10 s.
  int Wait() {
    for (Clock::time_point end = Clock::now() + milliseconds(10000); Clock::now() < end;) {
      Read(10);
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        Read(10);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return -1;
  }
  const std::string& out() const { return out_; }

 private:
  void Read(int timeout_ms) {
    if (master_ < 0) {
      std::this_thread::sleep_for(milliseconds(timeout_ms));
      return;
    }
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return;
    char chunk[4096];
    ssize_t got = read(master_, chunk, sizeof chunk);
    if (got > 0) out_.append(chunk, static_cast<size_t>(got));
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string out_;  // everything the program has drawn
  size_t seen_ = 0;  // WaitFor looks from here on
};

// A folder with the sample, and output files of an earlier run that a run must keep
// unless it gets as far as converting.
void PrepareRun(const ScratchDir& dir) {
  WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
  WriteFileBytes(dir.File("MAIL.TXT"),
                 ReadFileBytes(std::string(DRUV_SOURCE_DIR) + "/sample/MAIL.TXT"));
  WriteFileBytes(dir.File("CC2QBOUT"), kKept);
  WriteFileBytes(dir.File("MM2QBOUT"), kKept);
}

TEST(HangUp, AtThePromptOrAKeyWaitStartsNothing) {
  struct Step {
    std::string wait;  // what the program shows
    std::string type;  // then typed
  };
  const struct {
    const char* where;
    std::vector<std::string> args;
    std::vector<Step> steps;  // the terminal hangs up after the last
    int want_status;
    bool sorted;     // the sort files were made before the hang-up
    bool converted;  // the output files were written before the hang-up
  } kCases[] = {
      {"at the prompt, a name half typed",
       {},
       {{kPrompt, "MAIL.TX"}, {"MAIL.TX", ""}},
       129,
       false,
       false},
      {"before the conversion", {"MAIL.TXT"}, {{kWaitConvert, ""}}, 129, true, false},
      // Once all work is done, the run's own result.
      {"at the last key", {"MAIL.TXT"}, {{kWaitConvert, " "}, {kWaitExit, ""}}, 0, true, true},
      {"at a report", {"NOPE.TXT"}, {{kWaitReport, ""}}, 2, false, false},
  };
  for (const auto& c : kCases) {
    for (bool ignore_hangup : {false, true}) {
      SCOPED_TRACE(std::string(c.where) + (ignore_hangup ? ", SIGHUP ignored" : ""));
      ScratchDir dir;
      PrepareRun(dir);
      TerminalRun run(dir.path(), c.args, ignore_hangup);
      for (const Step& step : c.steps) {
        ASSERT_TRUE(run.WaitFor(step.wait)) << step.wait;
        run.Type(step.type);
      }
      run.HangUp();
      EXPECT_EQ(c.want_status, run.Wait());
      EXPECT_EQ(c.sorted, FileExists(dir.File("QUIKBOOK")));
      EXPECT_EQ(c.converted, ReadFileBytes(dir.File("CC2QBOUT")) != kKept);
      EXPECT_EQ(c.converted, ReadFileBytes(dir.File("MM2QBOUT")) != kKept);
      EXPECT_EQ(c.converted, FileExists(dir.File("MR2QBOUT")));
    }
  }
}

TEST(HangUp, AStopSignalAtTheLastWaitLeavesTheRunsResult) {
  for (bool small_window : {false, true}) {
    SCOPED_TRACE(small_window ? "at the small-window notice" : "at the last wait");
    ScratchDir dir;
    PrepareRun(dir);
    TerminalRun run(dir.path(), {"MAIL.TXT"}, false);
    ASSERT_TRUE(run.WaitFor(kWaitConvert));
    run.Type(" ");
    ASSERT_TRUE(run.WaitFor(kWaitExit));
    if (small_window) {
      run.Resize(70, 20);
      ASSERT_TRUE(run.WaitFor("press Ctrl-C to quit."));
    }
    run.Type("\x03");
    EXPECT_EQ(0, run.Wait());
  }
}

TEST(HangUp, AStopSignalDuringTheAlarmStillNamesTheLineToRepair) {
  ScratchDir dir;
  std::string mail = "mail\r\n";
  mail += "------------- Recipe Extracted from Meal-Master (tm) v6.15 --------------------\r\n";
  mail += "     Title: Soup\r\n";
  for (int i = 0; i < 210; ++i) mail += "      1 ea Carrot\r\n";
  WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
  WriteFileBytes(dir.File("BAD.TXT"), mail);
  TerminalRun run(dir.path(), {"BAD.TXT"}, false);
  ASSERT_TRUE(run.WaitFor("\a"));  // the alarm has begun; the screen comes after it
  run.Type("\x03");
  EXPECT_EQ(130, run.Wait());
  std::string out;  // the terminal's own settings may add a CR to each line end
  for (char c : run.out()) {
    if (c != '\r') out += c;
  }
  EXPECT_EQ(std::string::npos, out.find("This recipe starts on line")) << "the screen was shown";
  EXPECT_NE(std::string::npos, out.find("-=< ERROR FOUND IN MEALMASTER RECIPE >=-\n"
                                        "Repair the input file at line 2.\n"))
      << out;
}

}  // namespace
}  // namespace druv
