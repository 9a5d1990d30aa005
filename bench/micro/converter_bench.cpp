// One converter over the sort file that the sort phase makes of generated mail: the
// Meal-Master 6.2-and-above converter, as Meal-Master is the kind mail carries most; alone
// and writing RECIPES.JSON too.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console/screen.h"
#include "convert/converters.h"
#include "convert/json_record_writer.h"
#include "mail_generator.h"
#include "micro_support.h"

namespace druv::bench {
namespace {

// With `json`, every record goes to RECIPES.JSON too, as under --json.
void ConvertMealMaster(benchmark::State& state, bool json) {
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
    std::filesystem::remove("RECIPES.JSON");
    state.ResumeTiming();
    if (json) {
      JsonRecordWriter writer("MAIL.TXT");
      writer.Open("RECIPES.JSON");
      ConvertMealMaster62AndAbove(screen, writer);
      writer.Close();
    } else {
      ConvertMealMaster62AndAbove(screen);
    }
  }
  ReportPerLine(state, lines);
}

void BM_ConvertMealMaster62AndAbove(benchmark::State& state) {
  ConvertMealMaster(state, false);
}
BENCHMARK(BM_ConvertMealMaster62AndAbove)->Unit(benchmark::kMillisecond);

void BM_ConvertMealMaster62AndAboveJson(benchmark::State& state) {
  ConvertMealMaster(state, true);
}
BENCHMARK(BM_ConvertMealMaster62AndAboveJson)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace druv::bench
