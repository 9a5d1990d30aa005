#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/screen.h"
#include "convert/conversion_jobs.h"
#include "convert/converters.h"
#include "convert/json_record_writer.h"
#include "sortfile/origin_log.h"
#include "test_support.h"
#include "textfile/file_failure.h"

namespace druv {
namespace {

using testing::ChangeDir;
using testing::FileSizeLimit;
using testing::Fixture;
using testing::ReadFileBytes;
using testing::ScratchDir;
using testing::ScreenDump;
using testing::WriteFileBytes;

// A large sort file converts on worker threads, a stretch at a time. Whatever the file
// holds, the output file, RECIPES.JSON and the screen must be what one thread makes of it.

struct Kind {
  ConverterFunction convert;
  ConverterAlsoFunction convert_also;
  SortFileId file;
  std::string sort_file;
  std::string output_file;
  std::string fixture;
};
const Kind kKinds[] = {
    {ConvertCompuChef, ConvertCompuChef, SortFileId::kCompChef, "COMPCHEF", "CC2QBOUT",
     "compchef.sort"},
    {ConvertMealMaster62AndAbove, ConvertMealMaster62AndAbove, SortFileId::kImportMmf, "IMPORT.MMF",
     "MM2QBOUT", "import.mmf.sort"},
    {ConvertMealMasterBefore62, ConvertMealMasterBefore62, SortFileId::kMealMast, "MEALMAST",
     "MM2QBOUT", "mealmast.sort"},
    {ConvertMrs, ConvertMrs, SortFileId::kMrsMast, "MRS-MAST", "MR2QBOUT", "mrs-mast.sort"},
    {ConvertOther, ConvertOther, SortFileId::kOther, "OTHER", "OT2QBOUT", "other.sort"},
    {ConvertStevens, ConvertStevens, SortFileId::kStevens, "STEVENS", "SS2QBOUT", "stevens.sort"},
    {ConvertVittles, ConvertVittles, SortFileId::kVittles, "VITTLES", "VT2QBOUT", "vittles.sort"},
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
  std::string json;     // RECIPES.JSON, when asked for
  std::string failure;  // the file the run failed at, if any
};

// How RECIPES.JSON is asked for.
enum class Json {
  kNone,
  kUnknownOrigins,  // every object names the sort file and its line
  kSomeOrigins,     // the origin log knows the recipes that start where a block of it does
};

// An origin log of blocks of 1 to 4 lines over the sort file's lines: a record that starts
// where a block starts takes its origin, any other names its sort-file line.
void NoteBlocks(SortFileId file, size_t lines, OriginLog* origins) {
  ASSERT_TRUE(origins->Open());
  size_t line = 0;
  for (size_t i = 0; line < lines; ++i) {
    const size_t size = 1 + (i * 7) % 4;
    origins->NoteBlock(file, {0, static_cast<int64_t>(1000 + line)}, size);
    line += size;
  }
  origins->FinishNoting();
}

// With `limit`, files may grow to that many bytes only.
Outcome Convert(const Kind& kind, const std::string& sort_file,
                const ConversionStretches& stretches, Json json = Json::kNone,
                rlim_t limit = RLIM_INFINITY) {
  ScratchDir dir;
  WriteFileBytes(dir.File("DRUV.CFG"), "1,1,0\r\n");
  WriteFileBytes(dir.File(kind.sort_file), sort_file);
  Screen screen;
  OriginLog origins;
  if (json == Json::kSomeOrigins) NoteBlocks(kind.file, LinesOf(sort_file).size(), &origins);
  std::string failure;
  ConversionJobs::Use(stretches);
  {
    ChangeDir here(dir.path());
    const FileSizeLimit full(limit);
    // Gone before RECIPES.JSON is read: a writer that fails writes what it was given.
    JsonRecordWriter objects("MAIL.TXT", {"MAIL.TXT"}, &origins);
    try {
      if (json == Json::kNone) {
        kind.convert(screen);
      } else {
        objects.Open(dir.File("RECIPES.JSON"), /*on_threads=*/true);
        kind.convert_also(screen, objects);
        objects.Close();
      }
    } catch (const FileFailure& failed) {
      failure = failed.Report();
    }
  }
  ConversionJobs::Use({});
  return {ReadFileBytes(dir.File(kind.output_file)), ScreenDump(screen),
          json == Json::kNone ? "" : ReadFileBytes(dir.File("RECIPES.JSON")), failure};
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
        // The objects the workers make, their origins added in order.
        const Json json = seed == 1 ? Json::kUnknownOrigins : Json::kSomeOrigins;
        const Outcome json_alone = Convert(kind, sort_file, kOneThread, json);
        const Outcome json_on_workers = Convert(kind, sort_file, c.stretches, json);
        EXPECT_GT(json_alone.json.size(), c.size / 4);
        EXPECT_TRUE(json_alone.json == json_on_workers.json);
        EXPECT_NE(json_alone.json.find("(sort file"), std::string::npos);
        EXPECT_EQ(json_alone.json.find("\"MAIL.TXT, line ") != std::string::npos,
                  json == Json::kSomeOrigins);
        EXPECT_TRUE(json_alone.output == json_on_workers.output);
        EXPECT_EQ(json_alone.screen, json_on_workers.screen);
      }
    }
  }
}

TEST(ConversionOnWorkers, AFullOutputFileLeavesRecipesJsonAsOneThreadDoes) {
  // RECIPES.JSON holds the objects of the records before the one the output file
  // failed at, though the workers made the objects of the whole block.
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.sort_file);
    const std::string sort_file = RoughSortFile(FixtureLines(kind), 1300 << 10, 200000, 5);
    const Outcome whole = Convert(kind, sort_file, {}, Json::kUnknownOrigins);
    if (whole.output.size() <= whole.json.size() + 100000) continue;  // JSON would fill first
    for (const rlim_t limit :
         {whole.json.size() + 1, (whole.json.size() + whole.output.size()) / 2}) {
      const Outcome alone =
          Convert(kind, sort_file, {.on_workers = false}, Json::kUnknownOrigins, limit);
      const Outcome on_workers = Convert(kind, sort_file, {}, Json::kUnknownOrigins, limit);
      EXPECT_EQ("Disk full: " + kind.output_file, alone.failure);
      EXPECT_EQ(alone.failure, on_workers.failure);
      EXPECT_GT(alone.json.size(), 1000u);
      EXPECT_TRUE(alone.json == on_workers.json);
      EXPECT_TRUE(alone.output == on_workers.output);
      EXPECT_EQ(alone.screen, on_workers.screen);
    }
  }
}

TEST(ConversionOnWorkers, EndsWhereTheEndMarkEndsTheFile) {
  // A byte 26 ends the file for the reader: nothing after it is converted, though the
  // stretches after it could be read.
  const Kind& kind = kKinds[0];
  std::string sort_file = RoughSortFile(FixtureLines(kind), 1300 << 10, 200000, 7);
  sort_file.insert(sort_file.size() / 3, 1, '\x1a');
  const Outcome alone = Convert(kind, sort_file, {.on_workers = false});
  const Outcome on_workers = Convert(kind, sort_file, {});
  EXPECT_TRUE(alone.output == on_workers.output);
  EXPECT_LT(alone.output.size(), sort_file.size() / 2);
  EXPECT_EQ(alone.screen, on_workers.screen);
}

}  // namespace
}  // namespace druv
