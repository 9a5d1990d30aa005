/*
 * Gives the tests scripted console input, temporary folders, whole-file reads and writes, and runs
 * of the real binary as a child process. RunDruv forks, joins the child to three pipes and moves
 * input, output and errors at the same time, then reaps the child once its helper threads have
 * ended. The screen helpers turn a Screen, or the dumps a run printed, into text that a test can
 * compare. Failed setup in the test process throws, while the destructors swallow their errors.
 */
#include "test_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "console/headless_device.h"

namespace druv::testing {

std::optional<Key> FakeDevice::PollKey() {
  if (keys.empty()) return std::nullopt;
  Key key = keys.front();
  keys.erase(keys.begin());
  return key;
}

std::optional<Key> FakeDevice::WaitKey(const Screen&) {
  // Counted even when no key is left, so this is the number of waits, not of keys handed out.
  ++key_waits;
  return PollKey();
}

std::optional<std::string> FakeDevice::ReadAnswerLine() {
  if (!answers_by_line) return std::nullopt;
  if (answers.empty()) return std::string();
  std::string answer = answers.front();
  answers.erase(answers.begin());
  return answer;
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "druv-test-XXXXXX").string();
  // mkdtemp writes the name it chose over the X's, so `pattern` holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// The old directory is noted before the change. The current directory belongs to the whole
// process, so nested objects must end in reverse order.
ChangeDir::ChangeDir(const std::string& dir) : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ChangeDir::~ChangeDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) {
  return std::filesystem::exists(path);
}

RunResult RunDruv(const std::string& dir, const std::vector<std::string>& args,
                  const std::string& input, const RunSetup& setup) {
  signal(SIGPIPE, SIG_IGN);  // a child that stops reading must not kill the test
  int to_child[2];
  int from_child[2];
  int err_from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0 || pipe(err_from_child) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    dup2(err_from_child[1], 2);
    // A copy of to_child[1] left open here would keep the child's own standard input from ever
    // reaching its end.
    for (int* ends : {to_child, from_child, err_from_child}) {
      close(ends[0]);
      close(ends[1]);
    }
    // Done before chdir, so a relative path counts from the test's directory. Exit codes 124 to
    // 127 tell which step failed: output file, limit, chdir or execv.
    if (!setup.stdout_path.empty()) {
      const int out = open(setup.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || dup2(out, 1) != 1) _exit(124);
      close(out);
    }
    if (setup.close_stdin) close(0);
    auto limit = [](int resource, long long bytes) {
      if (bytes < 0) return;
      rlimit value{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
      if (setrlimit(resource, &value) != 0) _exit(125);
    };
    limit(RLIMIT_FSIZE, setup.file_size_limit);
    limit(RLIMIT_AS, setup.address_space_limit);
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    std::string binary = DRUV_BINARY;
    argv.push_back(binary.data());
    // execv takes pointers to writable chars, so the strings behind them must live until the call.
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  // While the parent held a write end, its own reads would never see end of file.
  close(to_child[0]);
  close(from_child[1]);
  close(err_from_child[1]);
  RunResult result;
  // Drained on its own thread, since a child blocked on a full error pipe would never finish its
  // output. Only this thread touches result.err until the join.
  std::thread err_reader([fd = err_from_child[0], &result] {
    char chunk[4096];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) result.err.append(chunk, n);
    close(fd);
  });
  // Feed standard input from a thread so a large dump cannot block the child.
  std::thread feeder([fd = to_child[1], input] {
    size_t done = 0;
    while (done < input.size()) {
      ssize_t n = write(fd, input.data() + done, input.size() - done);
      // A child that has closed its input makes write fail with EPIPE, which just ends the
      // feeding.
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fd);
  });
  std::thread stopper;
  if (setup.stop_signal != 0) {
    stopper = std::thread([pid, setup] {
      std::this_thread::sleep_for(std::chrono::milliseconds(setup.signal_after_ms));
      kill(pid, setup.stop_signal);
      // The child is reaped only by the caller, so `pid` names it until then.
      for (int waited = 0; waited < 2000; ++waited) {
        siginfo_t info{};
        // WNOWAIT leaves an ended child to be reaped by wait4 below. With WNOHANG, a child still
        // running also returns 0 but leaves si_pid at 0, hence the second test.
        if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
          return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      kill(pid, SIGKILL);
    });
  }
  char chunk[65536];
  for (ssize_t n; (n = read(from_child[0], chunk, sizeof chunk)) > 0;) result.out.append(chunk, n);
  close(from_child[0]);
  feeder.join();
  err_reader.join();
  // Joined before wait4, because a reaped pid could be given to another process while the stopper
  // may still signal it.
  if (stopper.joinable()) stopper.join();
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  // A child ended by SIGKILL gives 128 + 9 = 137.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.max_rss_kb = usage.ru_maxrss;
  return result;
}

std::string ScreenDump(const Screen& screen) {
  return HeadlessDevice::Dump(screen);
}

std::string RowSlice(const Screen& screen, int row, int first, int last) {
  // Columns count from 1 and `last` is included: 3 to 5 becomes substr(2, 3).
  return screen.RowBytes(row).substr(first - 1, last - first + 1);
}

std::string GlyphRows(const Screen& screen) {
  std::string rows;
  for (int row = 1; row <= Screen::kRows; ++row) {
    rows += RowSlice(screen, row, 1, Screen::kCols);
    rows += '\n';
  }
  return rows;
}

std::string Fixture(const std::string& name) {
  return std::string(DRUV_FIXTURES) + "/" + name;
}

std::string SampleBytes(const std::string& name) {
  return ReadFileBytes(std::string(DRUV_SOURCE_DIR) + "/sample/" + name);
}

const std::vector<std::string> kRunFiles = {
    "QUIKBOOK",   "COMPCHEF", "MEALMAST", "MRS-MAST", "VITTLES",  "OTHER",    "STEVENS",
    "IMPORT.MMF", "CC2QBOUT", "MM2QBOUT", "MR2QBOUT", "OT2QBOUT", "SS2QBOUT", "VT2QBOUT"};

std::vector<std::vector<std::string>> SplitScreens(const std::string& dumps) {
  std::vector<std::string> rows;
  size_t start = 0;
  // Text after the last line feed is not a row and is dropped.
  for (size_t lf; (lf = dumps.find('\n', start)) != std::string::npos; start = lf + 1) {
    rows.push_back(dumps.substr(start, lf - start));
  }
  std::vector<std::vector<std::string>> screens;
  // An incomplete last screen is left out: 60 rows give two screens, and the last 10 rows are
  // dropped.
  for (size_t i = 0; i + 25 <= rows.size(); i += 25) {
    screens.emplace_back(rows.begin() + i, rows.begin() + i + 25);
  }
  return screens;
}

}  // namespace druv::testing
