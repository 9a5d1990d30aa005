// Runs the built program in folders that are hard on it: work files planted as links or as
// files that are not files, two runs in one folder, a run started with stop signals ignored.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace druv {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::RunDruv;
using testing::ScratchDir;
using testing::WriteFileBytes;

const std::string kKept = "kept\r\n";
const std::string kOtherRecipe = "---Start\r\nSoup\r\n\r\n---End\r\n\r\n";

void PrepareRun(const ScratchDir& dir, const std::string& mail) {
  WriteFileBytes(dir.File("DRUV.CFG"), "0,0,0\r\n");
  WriteFileBytes(dir.File("MAIL.TXT"), mail);
}

// The dumps as one text, rows joined by blanks: a report broken between words reads whole.
std::string Flat(const std::string& out) {
  std::string text;
  for (char c : out) {
    if (c == '\n') c = ' ';
    if (c != ' ' || (!text.empty() && text.back() != ' ')) text += c;
  }
  return text;
}

size_t Count(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A run of the program started in the background: standard input from /dev/null (so every
// key wait passes), the dumps into a file of the test's own.
class BackgroundRun {
 public:
  BackgroundRun(const std::string& dir, const std::vector<std::string>& args,
                const std::vector<int>& ignored = {}) {
    pid_ = fork();
    if (pid_ != 0) return;
    int null = open("/dev/null", O_RDONLY);
    int out = open(out_dir_.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (null < 0 || out < 0 || dup2(null, 0) < 0 || dup2(out, 1) < 0) _exit(125);
    for (int signal : ignored) std::signal(signal, SIG_IGN);
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<std::string> copies = args;
    std::string binary = DRUV_BINARY;
    std::vector<char*> argv = {binary.data()};
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  ~BackgroundRun() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }
  /// The exit status (128 + a signal that killed it); -1 if it did not end within 20 s.
  int Wait() {
    for (int tries = 0; tries < 2000; ++tries) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  std::string out() const { return ReadFileBytes(out_dir_.File("out")); }

 private:
  ScratchDir out_dir_;
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// A FIFO input the test writes as it likes; the run sorts what has come and waits for more.
class SlowInput {
 public:
  explicit SlowInput(const std::string& path) {
    if (mkfifo(path.c_str(), 0600) != 0) std::abort();
    fd_ =
        open(path.c_str(), O_RDWR | O_CLOEXEC);  // never blocks, and the run's open does not either
  }
  ~SlowInput() { End(); }
  void Write(const std::string& bytes) {
    if (write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  }
  void End() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Waits until the run has the input open: it has emptied the sort files by then.
bool WaitUntilSorting(const ScratchDir& dir) {
  for (int tries = 0; tries < 2000; ++tries) {
    if (FileExists(dir.File("IMPORT.MMF"))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

struct Planting {
  const char* what;
  bool (*plant)(const std::string& target, const std::string& path);  // false: cannot here
  const char* why;
};

constexpr Planting kPlantings[] = {
    {"symbolic link",
     [](const std::string& target, const std::string& path) {
       return symlink(target.c_str(), path.c_str()) == 0;
     },
     " is a symbolic link"},
    {"hard link",
     [](const std::string& target, const std::string& path) {
       return link(target.c_str(), path.c_str()) == 0;
     },
     " has more than one name (a hard link)"},
    {"FIFO",
     [](const std::string&, const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; },
     " is not a regular file"},
};

TEST(FolderSafety, APlantedWorkFileEndsTheRunBeforeAnyFileIsTouched) {
  for (const Planting& planting : kPlantings) {
    for (const std::string& name : testing::kRunFiles) {
      SCOPED_TRACE(name + " as a " + planting.what);
      ScratchDir dir;
      ScratchDir elsewhere;  // where the link points: the user's file outside the folder
      const std::string target = elsewhere.File("bashrc");
      WriteFileBytes(target, "the user's own\n");
      PrepareRun(dir, testing::SampleBytes("MAIL.TXT"));
      for (const std::string& other : testing::kRunFiles) {
        if (other != name) WriteFileBytes(dir.File(other), kKept);
      }
      ASSERT_TRUE(planting.plant(target, dir.File(name)));
      auto run = RunDruv(dir.path(), {"MAIL.TXT"}, "");
      EXPECT_EQ(2, run.exit_status);
      EXPECT_NE(std::string::npos,
                Flat(run.out).find(name + planting.why +
                                   ": DRUV writes only its own files in this folder"))
          << run.out;
      EXPECT_EQ("the user's own\n", ReadFileBytes(target));
      for (const std::string& other : testing::kRunFiles) {
        if (other == name) continue;
        EXPECT_EQ(kKept, ReadFileBytes(dir.File(other))) << other;
      }
    }
  }
}

// A folder under an output file's name used to pass the check and fail only at its open,
// after the sort phase had emptied and rewritten the last run's sort files.
TEST(FolderSafety, AFolderUnderAWorkFileNameEndsTheRunBeforeAnyFileIsTouched) {
  for (const std::string& name : testing::kRunFiles) {
    SCOPED_TRACE(name);
    ScratchDir dir;
    PrepareRun(dir, testing::SampleBytes("MAIL.TXT"));
    for (const std::string& other : testing::kRunFiles) {
      if (other != name) WriteFileBytes(dir.File(other), kKept);
    }
    ASSERT_EQ(0, mkdir(dir.File(name).c_str(), 0755));
    auto run = RunDruv(dir.path(), {"MAIL.TXT"}, "");
    EXPECT_EQ(2, run.exit_status);
    EXPECT_NE(std::string::npos, run.out.find("Path/File access error: " + name + "\n")) << run.out;
    for (const std::string& other : testing::kRunFiles) {
      if (other == name) continue;
      EXPECT_EQ(kKept, ReadFileBytes(dir.File(other))) << other;
    }
  }
}

TEST(FolderSafety, AFileAnOptionAddsIsCheckedAsTheOthersAre) {
  const struct {
    const char* option;
    std::string file;
  } kCases[] = {{"-k", "REJECTS.TXT"}, {"--json", "RECIPES.JSON"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.option);
    ScratchDir dir;
    ScratchDir elsewhere;
    WriteFileBytes(elsewhere.File("bashrc"), "the user's own\n");
    PrepareRun(dir, kOtherRecipe);
    ASSERT_EQ(0, symlink(elsewhere.File("bashrc").c_str(), dir.File(c.file).c_str()));
    auto run = RunDruv(dir.path(), {c.option, "MAIL.TXT"}, "");
    EXPECT_EQ(2, run.exit_status);
    EXPECT_NE(std::string::npos,
              Flat(run.out).find(
                  c.file + " is a symbolic link: DRUV writes only its own files in this folder"))
        << run.out;
    EXPECT_FALSE(FileExists(dir.File("QUIKBOOK")));
    EXPECT_EQ("the user's own\n", ReadFileBytes(elsewhere.File("bashrc")));
  }
}

TEST(FolderSafety, TheSettingsAndTheInputMayBeLinksButTheSettingsMustBeAFile) {
  ScratchDir dir;
  ScratchDir elsewhere;
  WriteFileBytes(elsewhere.File("MAIL"), kOtherRecipe);
  WriteFileBytes(elsewhere.File("CFG"), "0,0,0\r\n");
  ASSERT_EQ(0, symlink(elsewhere.File("MAIL").c_str(), dir.File("MAIL.TXT").c_str()));
  ASSERT_EQ(0, symlink(elsewhere.File("CFG").c_str(), dir.File("DRUV.CFG").c_str()));
  auto linked = RunDruv(dir.path(), {"MAIL.TXT"}, "");
  EXPECT_EQ(0, linked.exit_status) << linked.out;
  EXPECT_EQ(kOtherRecipe, ReadFileBytes(elsewhere.File("MAIL")));

  // A FIFO nobody writes would hold the run for ever.
  ScratchDir fifo;
  WriteFileBytes(fifo.File("MAIL.TXT"), kOtherRecipe);
  ASSERT_EQ(0, mkfifo(fifo.File("DRUV.CFG").c_str(), 0600));
  auto refused = RunDruv(fifo.path(), {"MAIL.TXT"}, "");
  EXPECT_EQ(2, refused.exit_status);
  EXPECT_NE(std::string::npos,
            refused.out.find("Bad settings file: DRUV.CFG (not a regular file)\n"))
      << refused.out;
}

TEST(FolderSafety, ASecondRunInTheFolderEndsAtOnceAndTouchesNothing) {
  ScratchDir dir;
  PrepareRun(dir, testing::SampleBytes("MAIL.TXT"));
  WriteFileBytes(dir.File("CC2QBOUT"), kKept);
  WriteFileBytes(dir.File("MM2QBOUT"), kKept);
  SlowInput slow(dir.File("SLOW.TXT"));
  slow.Write(kOtherRecipe);
  BackgroundRun first(dir.path(), {"SLOW.TXT"});
  ASSERT_TRUE(WaitUntilSorting(dir));

  auto second = RunDruv(dir.path(), {"MAIL.TXT"}, "");
  EXPECT_EQ(2, second.exit_status);
  EXPECT_NE(std::string::npos, second.out.find("Another DRUV run is working in this folder\n"))
      << second.out;
  EXPECT_EQ(kKept, ReadFileBytes(dir.File("CC2QBOUT")));
  EXPECT_EQ(kKept, ReadFileBytes(dir.File("MM2QBOUT")));

  slow.Write(kOtherRecipe);
  slow.End();
  EXPECT_EQ(0, first.Wait()) << first.out();
  EXPECT_EQ(2u, Count(ReadFileBytes(dir.File("OT2QBOUT")), "-End Recipe Export-\r\n"));
}

TEST(FolderSafety, RunsStartedTogetherNeverMixTheirFiles) {
  // What one run alone leaves.
  ScratchDir alone;
  PrepareRun(alone, testing::SampleBytes("MAIL.TXT"));
  ASSERT_EQ(0, RunDruv(alone.path(), {"MAIL.TXT"}, "").exit_status);
  for (int round = 0; round < 5; ++round) {
    ScratchDir dir;
    PrepareRun(dir, testing::SampleBytes("MAIL.TXT"));
    BackgroundRun a(dir.path(), {"MAIL.TXT"});
    BackgroundRun b(dir.path(), {"MAIL.TXT"});
    const int status_a = a.Wait(), status_b = b.Wait();
    int completed = 0;
    for (auto [status, out] : {std::pair{status_a, a.out()}, std::pair{status_b, b.out()}}) {
      if (status == 0) {
        ++completed;
      } else {
        EXPECT_EQ(2, status);
        EXPECT_NE(std::string::npos, out.find("Another DRUV run is working in this folder\n"));
      }
    }
    EXPECT_GE(completed, 1);
    for (const std::string& name : testing::kRunFiles) {
      if (name == "MM2QBOUT") continue;  // appended to by each run that completes
      EXPECT_EQ(ReadFileBytes(alone.File(name)), ReadFileBytes(dir.File(name))) << name;
    }
    std::string mm;
    for (int i = 0; i < completed; ++i) mm += ReadFileBytes(alone.File("MM2QBOUT"));
    EXPECT_EQ(mm, ReadFileBytes(dir.File("MM2QBOUT")));
  }
}

TEST(FolderSafety, AKilledRunLeavesNoLockBehind) {
  ScratchDir dir;
  PrepareRun(dir, testing::SampleBytes("MAIL.TXT"));
  SlowInput slow(dir.File("SLOW.TXT"));
  BackgroundRun killed(dir.path(), {"SLOW.TXT"});
  ASSERT_TRUE(WaitUntilSorting(dir));
  kill(killed.pid(), SIGKILL);
  EXPECT_EQ(128 + SIGKILL, killed.Wait());
  auto next = RunDruv(dir.path(), {"MAIL.TXT"}, "");
  EXPECT_EQ(0, next.exit_status) << next.out;
}

TEST(FolderSafety, StopSignalsIgnoredAtTheStartStayIgnored) {
  // As `nohup druv FILE` or `druv FILE &` from a script leave them.
  ScratchDir dir;
  PrepareRun(dir, "");
  SlowInput slow(dir.File("SLOW.TXT"));
  slow.Write(kOtherRecipe);
  BackgroundRun run(dir.path(), {"SLOW.TXT"}, {SIGHUP, SIGINT, SIGQUIT});
  ASSERT_TRUE(WaitUntilSorting(dir));
  for (int signal : {SIGHUP, SIGINT, SIGQUIT}) kill(run.pid(), signal);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  slow.Write(kOtherRecipe);
  slow.End();
  EXPECT_EQ(0, run.Wait()) << run.out();
  // A SIGTERM still ends a run: it was not ignored.
  SlowInput second(dir.File("SLOW2.TXT"));
  BackgroundRun stopped(dir.path(), {"SLOW2.TXT"}, {SIGHUP});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(stopped.pid(), SIGTERM);
  EXPECT_EQ(128 + SIGTERM, stopped.Wait());
}

}  // namespace
}  // namespace druv
