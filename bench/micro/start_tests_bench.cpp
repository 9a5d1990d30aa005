// The tests every line between recipes meets, over the line mix of generated mail.
#include <benchmark/benchmark.h>

#include "micro_support.h"
#include "sorter/recipe_start.h"

namespace druv::bench {
namespace {

template <typename Test>
void BM_LineTest(benchmark::State& state, Test test) {
  const std::vector<std::string_view> lines = SplitLines(SampleMail());
  for (auto _ : state) {
    for (std::string_view line : lines) benchmark::DoNotOptimize(test(line));
  }
  ReportPerLine(state, static_cast<int64_t>(lines.size()));
}
BENCHMARK_CAPTURE(BM_LineTest, IsQuotedLine, IsQuotedLine)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LineTest, DetectRecipeStart, [](std::string_view line) {
  return DetectRecipeStart(line);
})->Unit(benchmark::kMillisecond);
// Both tests as the input reader makes them, from one look at the line.
BENCHMARK_CAPTURE(BM_LineTest, ExamineLineBetweenRecipes, [](std::string_view line) {
  return ExamineLineBetweenRecipes(line, false);
})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace druv::bench
