// The line reader over generated mail in the page cache: open, every line, close.
#include <benchmark/benchmark.h>

#include "micro_support.h"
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

}  // namespace
}  // namespace druv::bench
