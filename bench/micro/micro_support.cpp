/*
 * Gives the micro benchmarks their input and surroundings: a temporary working folder, mail text
 * built once per process, a sort run without a screen, and the per-line counter. File names are
 * relative, so a ScratchFolder must exist before WriteFileOrDie puts MAIL.TXT in place, and that
 * must come before SortMailFile.
 */
#include "micro_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "console/console.h"
#include "console/headless_device.h"
#include "console/layout.h"
#include "mail_generator.h"
#include "settings/settings.h"
#include "sorter/sort_files.h"
#include "sorter/sort_phase.h"
#include "textfile/line_reader.h"

namespace druv::bench {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() : previous_(fs::current_path().string()) {
  std::string pattern = (fs::temp_directory_path() / "druv-micro.XXXXXX").string();
  // mkdtemp replaces the X's in `pattern` itself, so the folder's real name is there only after it
  // succeeds.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("druv_micro_bench: mkdtemp");
    std::exit(1);
  }
  path_ = pattern;
  fs::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // Leaves the folder before deleting it. The error_code forms keep a failure here from throwing
  // out of the destructor.
  fs::current_path(previous_, ec);
  fs::remove_all(path_, ec);
}

const std::string& SampleMail() {
  // Built on the first call and kept until the program ends, so views into it stay valid.
  static const std::string mail = MailSample(kSampleBytes);
  return mail;
}

const std::string& DenseSampleMail() {
  static const std::string mail = MailSample(kSampleBytes, {MailMix::kRecipeDense, false});
  return mail;
}

void WriteFileOrDie(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The flush brings out a failure that buffering would otherwise hide until the stream closes.
  if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush()) {
    std::fprintf(stderr, "druv_micro_bench: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

int64_t SortMailFile() {
  HeadlessDevice device(-1, -1);  // the sort phase never waits for a key
  Console console(device);
  ProgressTracks tracks;
  tracks.DrawLabels(console.screen());
  LineReader input;
  input.Open("MAIL.TXT");
  SortFiles files;
  files.CreateAll();
  SortPhase phase(console, input, files, tracks, CaseSettings{});
  if (phase.Run()) {
    std::fprintf(stderr, "druv_micro_bench: the generated mail holds a faulty recipe\n");
    std::exit(1);
  }
  files.WriteClosingLines();
  files.CloseAll();
  return phase.line_count();
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    // A last line without CR LF runs to the end of the text; `start` then passes the size and ends
    // the loop.
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

void ReportPerLine(benchmark::State& state, int64_t lines) {
  // An iteration-invariant rate is lines * iterations / time; inverted it is the time per
  // line, which the report writes with its unit ("12.3ns").
  state.counters["ns/line"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

}  // namespace druv::bench
