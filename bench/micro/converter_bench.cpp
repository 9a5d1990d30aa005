// One converter over the sort file that the sort phase makes of generated mail: the
// Meal-Master 6.2-and-above converter, as Meal-Master is the kind mail carries most.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console/screen.h"
#include "convert/converters.h"
#include "mail_generator.h"
#include "micro_support.h"

namespace druv::bench {
namespace {

void BM_ConvertMealMaster62AndAbove(benchmark::State& state) {
  ScratchFolder folder;
  // Four samples of mail, so that the converter's share of it is as large as the others'.
  WriteFileOrDie("MAIL.TXT", MailSample(4 * kSampleBytes));
  WriteFileOrDie("DRUV.CFG", "0,0,0\r\n");
  SortMailFile();
  int64_t lines = 0;  // of the sort file: what the converter reads
  {
    std::ifstream in("IMPORT.MMF", std::ios::binary);
    for (std::string line; std::getline(in, line);) ++lines;
  }
  Screen screen;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove("MM2QBOUT");  // the converter appends to it
    state.ResumeTiming();
    ConvertMealMaster62AndAbove(screen);
  }
  ReportPerLine(state, lines);
}
BENCHMARK(BM_ConvertMealMaster62AndAbove)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace druv::bench
