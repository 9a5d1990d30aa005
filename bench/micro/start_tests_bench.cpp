// The tests every line between recipes meets, over the line mix of generated mail.
#include <benchmark/benchmark.h>

#include "micro_support.h"
#include "sorter/recipe_start.h"

namespace druv::bench {
namespace {

void BM_IsQuotedLine(benchmark::State& state) {
  const std::vector<std::string_view> lines = SplitLines(SampleMail());
  for (auto _ : state) {
    for (std::string_view line : lines) benchmark::DoNotOptimize(IsQuotedLine(line));
  }
  ReportPerLine(state, static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_IsQuotedLine)->Unit(benchmark::kMillisecond);

void BM_DetectRecipeStart(benchmark::State& state) {
  const std::vector<std::string_view> lines = SplitLines(SampleMail());
  for (auto _ : state) {
    for (std::string_view line : lines) benchmark::DoNotOptimize(DetectRecipeStart(line));
  }
  ReportPerLine(state, static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_DetectRecipeStart)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace druv::bench
