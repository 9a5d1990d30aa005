#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/screen.h"
#include "convert/conversion_jobs.h"
#include "convert/converters.h"
#include "test_support.h"

namespace druv {
namespace {

using testing::ChangeDir;
using testing::Fixture;
using testing::ReadFileBytes;
using testing::ScratchDir;
using testing::ScreenDump;
using testing::WriteFileBytes;

// A large sort file converts on worker threads, a stretch at a time. Whatever the file
// holds, the output file and the screen must be what one thread makes of it.

struct Kind {
  ConverterFunction convert;
  std::string sort_file;
  std::string output_file;
  std::string fixture;
};
const Kind kKinds[] = {
    {ConvertCompuChef, "COMPCHEF", "CC2QBOUT", "compchef.sort"},
    {ConvertMealMaster62AndAbove, "IMPORT.MMF", "MM2QBOUT", "import.mmf.sort"},
    {ConvertMealMasterBefore62, "MEALMAST", "MM2QBOUT", "mealmast.sort"},
    {ConvertMrs, "MRS-MAST", "MR2QBOUT", "mrs-mast.sort"},
    {ConvertOther, "OTHER", "OT2QBOUT", "other.sort"},
    {ConvertStevens, "STEVENS", "SS2QBOUT", "stevens.sort"},
    {ConvertVittles, "VITTLES", "VT2QBOUT", "vittles.sort"},
};

std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// About `size` bytes of the fixture's lines over and over, roughened: lines dropped (a
// recipe's end among them), doubled, or put elsewhere, text between recipes, lines that
// the reader has to rebuild (a NUL, an LF, a lone CR) and lines longer than a worker's
// buffer.
std::string RoughSortFile(const std::vector<std::string>& lines, size_t size, size_t long_line,
                          unsigned seed) {
  std::mt19937 random(seed);
  const auto chance = [&](int per_thousand) {
    return static_cast<int>(random() % 1000) < per_thousand;
  };
  std::string file;
  while (file.size() < size) {
    for (const std::string& line : lines) {
      if (chance(20)) continue;
      if (chance(20)) file += lines[random() % lines.size()] + "\r\n";
      if (chance(10)) file += "\r\n";
      if (chance(5)) file += "text between\r\n";
      if (chance(2)) file += line + std::string(1, "\0\n\r"[random() % 3]) + "x\r\n";
      if (chance(1)) file += std::string(long_line + random() % long_line, 'w') + "\r\n";
      file += line + "\r\n";
    }
  }
  return file + "\r\r\n";
}

struct Outcome {
  std::string output;
  std::string screen;
};

Outcome Convert(const Kind& kind, const std::string& sort_file,
                const ConversionStretches& stretches) {
  ScratchDir dir;
  WriteFileBytes(dir.File("DRUV.CFG"), "1,1,0\r\n");
  WriteFileBytes(dir.File(kind.sort_file), sort_file);
  Screen screen;
  ConversionJobs::Use(stretches);
  {
    ChangeDir here(dir.path());
    kind.convert(screen);
  }
  ConversionJobs::Use({});
  return {ReadFileBytes(dir.File(kind.output_file)), ScreenDump(screen)};
}

std::vector<std::string> FixtureLines(const Kind& kind) {
  return LinesOf(ReadFileBytes(Fixture("convert/" + kind.fixture)));
}

TEST(ConversionOnWorkers, MakesWhatOneThreadMakesOfAnySortFile) {
  const ConversionStretches kOneThread = {.on_workers = false};
  struct {
    const char* what;
    ConversionStretches stretches;
    size_t size;       // of the sort file
    size_t long_line;  // the least length of a line longer than a reader's buffer
  } kCases[] = {
      {"as a run cuts them", {}, 1300 << 10, 200000},
      // Tiny stretches read through a tiny buffer: many a recipe's end falls where one
      // worker's reader refills and another's does not, so stretches fail to meet and the
      // work is done again from where the last good one stopped.
      {"tiny", {.bytes = 4096, .read_buffer = 613}, 160 << 10, 1000},
  };
  for (const auto& c : kCases) {
    for (const Kind& kind : kKinds) {
      for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(std::string(c.what) + " " + kind.sort_file + " seed " + std::to_string(seed));
        const std::string sort_file = RoughSortFile(FixtureLines(kind), c.size, c.long_line, seed);
        const Outcome alone = Convert(kind, sort_file, kOneThread);
        const Outcome on_workers = Convert(kind, sort_file, c.stretches);
        EXPECT_GT(alone.output.size(), c.size / 4);  // most of it converted
        EXPECT_TRUE(alone.output == on_workers.output);
        EXPECT_EQ(alone.screen, on_workers.screen);
      }
    }
  }
}

TEST(ConversionOnWorkers, EndsWhereTheEndMarkEndsTheFile) {
  // A byte 26 ends the file for the reader: nothing after it is converted, though the
  // stretches after it could be read.
  const Kind& kind = kKinds[0];
  std::string sort_file = RoughSortFile(FixtureLines(kind), 1300 << 10, 200000, 7);
  sort_file.insert(sort_file.size() / 3, "\x1a");
  const Outcome alone = Convert(kind, sort_file, {.on_workers = false});
  const Outcome on_workers = Convert(kind, sort_file, {});
  EXPECT_TRUE(alone.output == on_workers.output);
  EXPECT_LT(alone.output.size(), sort_file.size() / 2);
  EXPECT_EQ(alone.screen, on_workers.screen);
}

}  // namespace
}  // namespace druv
