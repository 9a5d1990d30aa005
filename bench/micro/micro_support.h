#pragma once

// What the micro benchmarks share: generated mail in a scratch folder and a counter of
// nanoseconds per line.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace druv::bench {

/// Bytes of generated mail each micro benchmark works on: large enough to leave the CPU
/// caches, small enough for many iterations.
constexpr int64_t kSampleBytes = 4 * 1000 * 1000;

/// A folder of its own that the process works in while it lives; removed at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

 private:
  std::string path_;
  std::string previous_;  // the working folder before
};

/// The generated mail all micro benchmarks work on: the first kSampleBytes of it.
const std::string& SampleMail();
/// The first kSampleBytes of the recipe swaps, three quarters of whose lines are recipes.
const std::string& DenseSampleMail();

/// Writes `bytes` to `path`; ends the benchmark program when it cannot.
void WriteFileOrDie(const std::string& path, std::string_view bytes);

/// Runs the sort phase on MAIL.TXT in the working folder as the program does, writing the
/// sort files there. Returns the lines read; ends the program when a recipe is at fault.
int64_t SortMailFile();

/// The lines of `text`, each without its CR LF.
std::vector<std::string_view> SplitLines(std::string_view text);

/// Reports "ns/line": the time of an iteration over `lines` lines, per line.
void ReportPerLine(benchmark::State& state, int64_t lines);

}  // namespace druv::bench
