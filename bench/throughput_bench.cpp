// Throughput of whole headless druv runs against the cost of copying the input twice.
// For each input size (16 MB and 256 MB of generated mail, kept in the build folder between
// runs) it alternates, after one warm-up each: a whole druv run (both phases), the copy
// floor `cat IN > A && cat A > B` on the same file and disk, and `wc -l IN`. It prints
// their medians and spread (slowest minus fastest, over the median), the ratio to the
// floor, MB/s of input (1 MB = 10^6 bytes), druv's peak resident memory, and druv's two
// phases apart as its screen dumps mark them.
//
//   druv_bench [--runs N] [--quick] [--prepare] [--druv PATH]
//     --runs N    timed runs of each command (default 5)
//     --quick     the 16 MB input only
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
using druv::bench::RunCost;

constexpr int kSizesMb[] = {16, 256};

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
  double spread = 0;  // (slowest - fastest) / median
};

Timing Summarize(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  Timing timing;
  timing.median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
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
bool BenchSize(const MailFile& file, int runs, const std::string& binary, SizeResult* result) {
  const Scratch scratch(fs::path(file.path).parent_path().string() + "/run", file.path);
  const std::string dir = scratch.path();
  std::vector<double> druv, sort, convert, floor, wc;
  for (int i = 0; i <= runs; ++i) {  // run 0 is the warm-up
    scratch.Clear();
    const DruvRun run = druv::bench::RunDruv(binary, dir, "MAIL.TXT");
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

void PrintSize(const MailFile& file, int runs, const SizeResult& r) {
  std::printf("\n%.1f MB of mail: %lld lines, %lld recipes; medians of %d runs each\n", r.megabytes,
              static_cast<long long>(file.counts.lines),
              static_cast<long long>(file.counts.recipes), runs);
  std::printf("  %-34s %11s %6s %12s %15s %7s\n", "", "median", "spread", "input", "per line",
              "floor");
  PrintRow("druv, both phases", r.druv, file, r.floor);
  PrintRow("  sort phase (to the first dump)", r.sort, file, r.floor);
  PrintRow("  conversion phase (to the second)", r.convert, file, r.floor);
  PrintRow("copy floor cat IN>A && cat A>B", r.floor, file, r.floor);
  PrintRow("wc -l IN", r.wc, file, r.floor);
  std::printf("  druv peak resident memory %.1f MiB\n", static_cast<double>(r.peak_rss_kib) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: druv_bench [--runs N] [--quick] [--prepare] [--druv PATH]\n");
    return 2;
  }
  std::vector<MailFile> files;
  for (int megabytes : kSizesMb) {
    if (options.quick && megabytes != kSizesMb[0]) continue;
    MailFile file;
    std::string err;
    if (!druv::bench::EnsureMailFile(DRUV_BENCH_DATA, megabytes, &file, &err)) {
      std::fprintf(stderr, "druv_bench: %s\n", err.c_str());
      return 1;
    }
    files.push_back(file);
  }
  if (options.prepare) {
    for (const MailFile& file : files) std::printf("%s\n", file.path.c_str());
    return 0;
  }

  std::printf("druv_bench: %s build, %u cores; druv, the copy floor and wc -l alternate\n",
              DRUV_BUILD_TYPE, std::thread::hardware_concurrency());
  std::vector<SizeResult> results;
  for (const MailFile& file : files) {
    SizeResult result;
    if (!BenchSize(file, options.runs, options.druv, &result)) return 1;
    PrintSize(file, options.runs, result);
    results.push_back(result);
  }

  // The targets are read off the largest input.
  const SizeResult& large = results.back();
  std::printf("\ndruv / copy floor %.2fx (target at most 2.0x); peak RSS %.1f MiB (under 8)",
              large.druv.median / large.floor.median,
              static_cast<double>(large.peak_rss_kib) / 1024);
  if (results.size() > 1) {
    const SizeResult& small = results.front();
    std::printf("; time per MB, %.0f MB vs %.0f MB: %.2fx (at most 1.15x)", large.megabytes,
                small.megabytes,
                (large.druv.median / large.megabytes) / (small.druv.median / small.megabytes));
  }
  std::printf("\n");
  return 0;
}
