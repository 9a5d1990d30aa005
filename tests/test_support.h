#pragma once

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "console/device.h"
#include "console/screen.h"
#include "textfile/write_behind.h"

namespace druv::testing {

/// A device for in-process tests: shows nothing, hands out scripted keys and answers,
/// and records the tones played.
class FakeDevice : public Device {
 public:
  void Present(const Screen& screen, bool) override {
    ++presents;
    AwaitWritesBehind();  // as a device does before it shows a frame
    if (on_present) on_present(screen);
  }
  std::optional<Key> PollKey() override;
  std::optional<Key> WaitKey(const Screen&) override;
  void PlayTone(int hz, double ticks) override { tones.push_back({hz, ticks}); }
  std::optional<std::string> ReadAnswerLine() override;
  void Finish(const Screen&) override { finished = true; }

  std::vector<Key> keys;             // handed out front first
  std::vector<std::string> answers;  // for ReadAnswerLine, front first; none: key by key
  bool answers_by_line = false;      // ReadAnswerLine answers (empty once used up)
  std::vector<std::pair<int, double>> tones;
  int presents = 0;
  std::function<void(const Screen&)> on_present;  // sees every frame presented
  int key_waits = 0;
  bool finished = false;
};

/// Lets writes past `bytes` fail with EFBIG ("Disk full") in this process while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t old_handler_;
};

/// A fresh folder under the system's temp folder, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

/// Makes `dir` the current directory for the lifetime of the object.
class ChangeDir {
 public:
  explicit ChangeDir(const std::string& dir);
  ~ChangeDir();

 private:
  std::string previous_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

/// What a run of the druv binary left behind.
struct RunResult {
  int exit_status = -1;
  std::string out;      // standard output: the headless screen dumps
  std::string err;      // standard error
  long max_rss_kb = 0;  // the child's peak resident memory
};
/// Hostile surroundings for a run of the binary.
struct RunSetup {
  long long file_size_limit = -1;      // RLIMIT_FSIZE in bytes (-1: none); SIGXFSZ as inherited
  long long address_space_limit = -1;  // RLIMIT_AS in bytes (-1: none)
  bool close_stdin = false;            // standard input closed instead of the pipe
  int stop_signal = 0;                 // sent once `signal_after_ms` have passed
  int signal_after_ms = 0;
  std::string stdout_path = "";  // standard output goes to this file (say /dev/full), not the pipe
};
/// Runs the built druv in `dir` with `args`, feeding `input` to standard input. A child
/// still running 20 s after a stop signal is killed (exit status 128 + 9).
RunResult RunDruv(const std::string& dir, const std::vector<std::string>& args,
                  const std::string& input, const RunSetup& setup = {});

/// The screen as 25 UTF-8 lines, each ending in a line feed (the headless dump).
std::string ScreenDump(const Screen& screen);
/// One row's glyph bytes from column `first` to `last`.
std::string RowSlice(const Screen& screen, int row, int first, int last);
/// Every row's glyph bytes, each row followed by a line feed: two screens that show the
/// same glyphs give the same text.
std::string GlyphRows(const Screen& screen);

/// Path of a file under tests/fixtures.
std::string Fixture(const std::string& name);
/// A file of the bundled sample folder (MAIL.TXT, DRUV.CFG), as bytes.
std::string SampleBytes(const std::string& name);

/// The fourteen files every complete run writes: the sort files, then the import files.
extern const std::vector<std::string> kRunFiles;

/// Headless dumps split into screens of 25 rows each.
std::vector<std::vector<std::string>> SplitScreens(const std::string& dumps);

}  // namespace druv::testing
