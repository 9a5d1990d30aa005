// Throughput of whole headless druv runs against the cost of copying the input twice.
// Each case is an input of generated mail (kept in the build folder between runs) and the
// options druv runs with; for each case it alternates, after one warm-up each: a whole
// druv run (both phases), the copy floor `cat IN > A && cat A > B` on the same file and
// disk, and `wc -l IN`. It prints their medians and spread (slowest minus fastest, over
// the median), the ratio to the floor, MB/s of input (1 MB = 10^6 bytes), druv's peak
// resident memory, and druv's two phases apart as its screen dumps mark them; at the end a
// table of every case, as ratios to the floor of its own input in this run, and what
// --json costs: the echo and the swaps without and with it, run in turn, as a ratio of
// their medians.
//
// The cases, at 16 MB and 256 MB each: a recipe echo (a third of its lines in recipes);
// recipe swaps (over 80 % in recipes, every kind, Meal-Master in all its forms with
// sections); the swaps with LF line ends under --lf --mmmmm; and the swaps under --json,
// when the binary's --help names that option.
//
//   druv_bench [--runs N] [--quick] [--prepare] [--druv PATH]
//     --runs N    timed runs of each command (default 5)
//     --quick     the 16 MB inputs only
//     --prepare   only make sure the inputs exist and print their paths
//     --druv PATH the druv binary to time (default: the one built with the benchmark),
//                 so another build is measured against the same floor
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_data.h"
#include "process_timing.h"

namespace {

namespace fs = std::filesystem;
using druv::bench::DruvRun;
using druv::bench::MailFile;
using druv::bench::MailMix;
using druv::bench::MailShape;
using druv::bench::RunCost;

constexpr int kSizesMb[] = {16, 256};

/// One input and the options druv runs with on it.
struct Case {
  const char* name;
  MailShape shape;
  std::vector<std::string> options;
  bool needs_json = false;  // run only by a binary that has --json
};

const Case kCases[] = {
    {"echo", {MailMix::kEcho, false}, {}},
    {"dense", {MailMix::kRecipeDense, false}, {}},
    {"dense LF --lf --mmmmm", {MailMix::kRecipeDense, true}, {"--lf", "--mmmmm"}},
    {"dense --json", {MailMix::kRecipeDense, false}, {"--json"}, true},
};

struct Options {
  int runs = 5;
  bool quick = false;
  bool prepare = false;
  std::string druv = DRUV_BINARY;
};

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      options->runs = std::atoi(argv[++i]);
      if (options->runs < 1) return false;
    } else if (std::strcmp(argv[i], "--quick") == 0) {
      options->quick = true;
    } else if (std::strcmp(argv[i], "--prepare") == 0) {
      options->prepare = true;
    } else if (std::strcmp(argv[i], "--druv") == 0 && i + 1 < argc) {
      options->druv = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

// The median of some timed runs and how far apart they lie.
struct Timing {
  double median = 0;
  double fastest = 0;
  double spread = 0;  // (slowest - fastest) / median
};

Timing Summarize(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  Timing timing;
  timing.median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  timing.fastest = values.front();
  timing.spread = (values.back() - values.front()) / timing.median;
  return timing;
}

/// The scratch folder the commands run in, on the same disk as the input: MAIL.TXT (a hard
/// link to the input), DRUV.CFG, and what the last command wrote.
class Scratch {
 public:
  Scratch(const std::string& path, const std::string& input) : path_(path) {
    fs::remove_all(path_);
    fs::create_directories(path_);
    fs::create_hard_link(input, path_ + "/MAIL.TXT");
    std::ofstream(path_ + "/DRUV.CFG") << "0,0,0\r\n";
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  /// Removes what the last command wrote, so every command writes its files afresh and
  /// MM2QBOUT, to which druv appends, does not grow. Then flushes what is left to write on
  /// the machine, so no command is slowed by writing back another's data.
  void Clear() const {
    for (const auto& entry : fs::directory_iterator(path_)) {
      const std::string name = entry.path().filename().string();
      if (name != "MAIL.TXT" && name != "DRUV.CFG") fs::remove(entry.path());
    }
    sync();
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A folder of this process's own beside the input, so two benchmarks can share the inputs.
std::string ScratchFolderFor(const MailFile& file) {
  return fs::path(file.path).parent_path().string() + "/run-" + std::to_string(getpid());
}

// The medians of one input size.
struct SizeResult {
  double megabytes = 0;
  Timing druv, sort, convert, floor, wc;
  long peak_rss_kib = 0;  // the largest of the runs
};

void PrintRow(const char* what, const Timing& timing, const MailFile& file, const Timing& floor) {
  const double seconds = timing.median;
  const double megabytes = static_cast<double>(file.counts.bytes) / 1e6;
  std::printf("  %-34s %8.1f ms %5.0f%% %7.0f MB/s %7.1f ns/line %6.2fx\n", what, seconds * 1e3,
              timing.spread * 100, megabytes / seconds,
              seconds * 1e9 / static_cast<double>(file.counts.lines), seconds / floor.median);
}

/// Times every command `runs` times on `file`; false when one of them failed.
bool BenchSize(const MailFile& file, const std::vector<std::string>& options, int runs,
               const std::string& binary, SizeResult* result) {
  // A folder of this process's own: two benchmarks over the same data must not clear or
  // read each other's files.
  const Scratch scratch(ScratchFolderFor(file), file.path);
  const std::string dir = scratch.path();
  std::vector<double> druv, sort, convert, floor, wc;
  for (int i = 0; i <= runs; ++i) {  // run 0 is the warm-up
    scratch.Clear();
    const DruvRun run = druv::bench::RunDruv(binary, options, dir, "MAIL.TXT");
    scratch.Clear();
    const RunCost copy = druv::bench::RunCopyFloor(dir, "MAIL.TXT");
    const RunCost count = druv::bench::RunCommand({"wc", "-l", "MAIL.TXT"}, dir);
    if (!run.cost.ok || !copy.ok || !count.ok) {
      std::fprintf(stderr, "%s failed on %s\n",
                   !run.cost.ok ? "druv"
                   : !copy.ok   ? "the copy floor"
                                : "wc -l",
                   file.path.c_str());
      return false;
    }
    if (i == 0) continue;
    druv.push_back(run.cost.seconds);
    sort.push_back(run.sort_seconds);
    convert.push_back(run.convert_seconds);
    floor.push_back(copy.seconds);
    wc.push_back(count.seconds);
    result->peak_rss_kib = std::max(result->peak_rss_kib, run.cost.max_rss_kib);
  }
  scratch.Clear();
  result->megabytes = static_cast<double>(file.counts.bytes) / 1e6;
  result->druv = Summarize(druv);
  result->sort = Summarize(sort);
  result->convert = Summarize(convert);
  result->floor = Summarize(floor);
  result->wc = Summarize(wc);
  return true;
}

double Percent(int64_t part, int64_t whole) {
  return 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

void PrintSize(const char* name, const MailFile& file, int runs, const SizeResult& r) {
  std::printf(
      "\n%s, %.1f MB: %lld lines, %lld recipes holding %.0f%% of the lines; medians of %d "
      "runs each\n",
      name, r.megabytes, static_cast<long long>(file.counts.lines),
      static_cast<long long>(file.counts.recipes),
      Percent(file.counts.recipe_lines, file.counts.lines), runs);
  std::printf("  %-34s %11s %6s %12s %15s %7s\n", "", "median", "spread", "input", "per line",
              "floor");
  PrintRow("druv, both phases", r.druv, file, r.floor);
  PrintRow("  sort phase (to the first dump)", r.sort, file, r.floor);
  PrintRow("  conversion phase (to the second)", r.convert, file, r.floor);
  PrintRow("copy floor cat IN>A && cat A>B", r.floor, file, r.floor);
  PrintRow("wc -l IN", r.wc, file, r.floor);
  std::printf("  druv peak resident memory %.1f MiB\n", static_cast<double>(r.peak_rss_kib) / 1024);
}

// One case at one size, timed.
struct CaseResult {
  const Case* what;
  MailFile file;
  SizeResult result;
};

void PrintTable(const std::vector<CaseResult>& results) {
  // On a busy machine the fastest runs are the ones least slowed by other work: their
  // ratio stands beside the medians'.
  std::printf("\nEvery case as ratios to the copy floor of its own input, taken in this run:\n");
  std::printf("  %-22s %6s %7s %6s %6s %7s %8s %7s %7s %8s\n", "case", "MB", "recipe", "whole",
              "sort", "convert", "fastest", "floor", "MB/s", "RSS MiB");
  for (const CaseResult& c : results) {
    const SizeResult& r = c.result;
    std::printf("  %-22s %6.0f %6.0f%% %5.2fx %5.2fx %6.2fx %7.2fx %5.0f ms %7.0f %8.1f\n",
                c.what->name, r.megabytes, Percent(c.file.counts.recipe_lines, c.file.counts.lines),
                r.druv.median / r.floor.median, r.sort.median / r.floor.median,
                r.convert.median / r.floor.median, r.druv.fastest / r.floor.fastest,
                r.floor.median * 1e3, r.megabytes / r.druv.median,
                static_cast<double>(r.peak_rss_kib) / 1024);
  }
}

// The targets, read off the largest input of each case, and its time per MB against the
// smallest's.
void PrintTargets(const std::vector<CaseResult>& results) {
  std::printf(
      "\nTargets: at most 2.0x the floor, peak RSS under 8 MiB, time per MB at most "
      "1.15x from the smallest input to the largest\n");
  for (const Case& what : kCases) {
    const CaseResult* small = nullptr;
    const CaseResult* large = nullptr;
    for (const CaseResult& c : results) {
      if (c.what != &what) continue;
      if (small == nullptr) small = &c;
      large = &c;
    }
    if (large == nullptr) continue;
    const SizeResult& l = large->result;
    std::printf("  %-22s %.2fx at %.0f MB, %.1f MiB", what.name, l.druv.median / l.floor.median,
                l.megabytes, static_cast<double>(l.peak_rss_kib) / 1024);
    if (small != large) {
      const SizeResult& s = small->result;
      std::printf(", per MB %.2fx of %.0f MB",
                  (l.druv.median / l.megabytes) / (s.druv.median / s.megabytes), s.megabytes);
    }
    std::printf("\n");
  }
}

// The time a run with --json takes against the same run without it. The two alternate
// on one input, so a change in the machine's load falls on both alike; the cases above
// are timed one after the other and their ratio wanders with the load.
bool BenchJsonCost(const char* name, const MailFile& file, int runs, const std::string& binary) {
  const Scratch scratch(ScratchFolderFor(file), file.path);
  std::vector<double> plain, json;
  for (int i = 0; i <= runs; ++i) {  // run 0 is the warm-up
    scratch.Clear();
    const DruvRun without = druv::bench::RunDruv(binary, {}, scratch.path(), "MAIL.TXT");
    scratch.Clear();
    const DruvRun with = druv::bench::RunDruv(binary, {"--json"}, scratch.path(), "MAIL.TXT");
    if (!without.cost.ok || !with.cost.ok) {
      std::fprintf(stderr, "druv failed on %s\n", file.path.c_str());
      return false;
    }
    if (i == 0) continue;
    plain.push_back(without.cost.seconds);
    json.push_back(with.cost.seconds);
  }
  scratch.Clear();
  const Timing p = Summarize(plain), j = Summarize(json);
  std::printf("  %-22s %6.0f MB: %7.1f ms without, %7.1f ms with: %.2fx (target at most 1.3x)\n",
              name, static_cast<double>(file.counts.bytes) / 1e6, p.median * 1e3, j.median * 1e3,
              j.median / p.median);
  return true;
}

bool HasJsonOption(const std::string& binary) {
  return druv::bench::CommandOutput({binary, "--help"}).find("--json") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: druv_bench [--runs N] [--quick] [--prepare] [--druv PATH]\n");
    return 2;
  }
  const bool has_json = HasJsonOption(options.druv);
  std::vector<CaseResult> cases;
  for (int megabytes : kSizesMb) {
    if (options.quick && megabytes != kSizesMb[0]) continue;
    for (const Case& what : kCases) {
      if (what.needs_json && !has_json) continue;
      CaseResult c{&what, {}, {}};
      std::string err;
      if (!druv::bench::EnsureMailFile(DRUV_BENCH_DATA, megabytes, what.shape, &c.file, &err)) {
        std::fprintf(stderr, "druv_bench: %s\n", err.c_str());
        return 1;
      }
      cases.push_back(c);
    }
  }
  if (options.prepare) {
    for (const CaseResult& c : cases) std::printf("%s\n", c.file.path.c_str());
    return 0;
  }

  std::printf("druv_bench: %s build, %u cores; druv, the copy floor and wc -l alternate%s\n",
              DRUV_BUILD_TYPE, std::thread::hardware_concurrency(),
              has_json ? "" : " (no --json in this binary: its case is left out)");
  for (CaseResult& c : cases) {
    if (!BenchSize(c.file, c.what->options, options.runs, options.druv, &c.result)) return 1;
    PrintSize(c.what->name, c.file, options.runs, c.result);
  }
  PrintTable(cases);
  PrintTargets(cases);
  if (has_json) {
    std::printf("\nWhat --json costs: each input run without and with it in turn, medians of %d:\n",
                options.runs);
    for (const CaseResult& c : cases) {
      if (!c.what->options.empty()) continue;  // the echo and the swaps, as they run plain
      if (!BenchJsonCost(c.what->name, c.file, options.runs, options.druv)) return 1;
    }
  }
  return 0;
}
