// The whole sort phase in the process, without start-up and screen device: the sum of
// what the line reader and start tests cost, plus collecting and writing the recipes.
#include <benchmark/benchmark.h>

#include "micro_support.h"

namespace druv::bench {
namespace {

void BM_SortPhase(benchmark::State& state) {
  ScratchFolder folder;
  WriteFileOrDie("MAIL.TXT", SampleMail());
  int64_t lines = 0;
  for (auto _ : state) lines = SortMailFile();
  ReportPerLine(state, lines);
}
BENCHMARK(BM_SortPhase)->Unit(benchmark::kMillisecond);

// The same on the recipe swaps, where most lines go through a collector.
void BM_SortPhaseRecipeDense(benchmark::State& state) {
  ScratchFolder folder;
  WriteFileOrDie("MAIL.TXT", DenseSampleMail());
  int64_t lines = 0;
  for (auto _ : state) lines = SortMailFile();
  ReportPerLine(state, lines);
}
BENCHMARK(BM_SortPhaseRecipeDense)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace druv::bench
