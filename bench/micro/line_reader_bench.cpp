// The line reader over generated mail in the page cache: open, every line, close.
#include <benchmark/benchmark.h>

#include "micro_support.h"
#include "sorter/recipe_start.h"
#include "textfile/line_reader.h"

namespace druv::bench {
namespace {

void BM_LineReader(benchmark::State& state) {
  ScratchFolder folder;
  WriteFileOrDie("MAIL.TXT", SampleMail());
  LineReader reader;
  int64_t lines = 0;
  for (auto _ : state) {
    reader.Open("MAIL.TXT");
    std::string_view line;
    lines = 0;
    while (reader.Next(&line)) {
      benchmark::DoNotOptimize(line.data());
      ++lines;
    }
    reader.Close();
  }
  ReportPerLine(state, lines);
}
BENCHMARK(BM_LineReader)->Unit(benchmark::kMillisecond);

// The loop that mail between recipes goes through: lines the prefilter rules out are passed
// over in the reader's buffer, the others read as usual.
void BM_PassOverMail(benchmark::State& state) {
  ScratchFolder folder;
  WriteFileOrDie("MAIL.TXT", SampleMail());
  LineReader reader;
  const StartPrefilter prefilter(false);
  const auto ruled_out = [&prefilter](std::string_view line) { return !prefilter.MayStart(line); };
  int64_t lines = 0;
  for (auto _ : state) {
    reader.Open("MAIL.TXT");
    std::string_view line;
    lines = 0;
    for (;;) {
      lines += static_cast<int64_t>(reader.PassOver(ruled_out, SIZE_MAX));
      if (!reader.Next(&line)) break;
      benchmark::DoNotOptimize(line.data());
      ++lines;
    }
    reader.Close();
  }
  ReportPerLine(state, lines);
}
BENCHMARK(BM_PassOverMail)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace druv::bench
