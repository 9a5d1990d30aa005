// Replays the fuzz targets' seed corpus and every input a fuzzer once broke the program
// with, through the same checks, in the normal test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz_checks.h"
#include "test_support.h"

namespace druv {
namespace {

template <typename Check>
void ReplayFolders(const std::string& target, Check check) {
  int replayed = 0;
  for (const char* kind : {"corpus", "regressions"}) {
    const std::filesystem::path folder =
        std::filesystem::path(DRUV_SOURCE_DIR) / "tests/fuzz" / kind / target;
    if (!std::filesystem::exists(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      testing::ScratchDir dir;
      testing::ChangeDir here(dir.path());
      EXPECT_EQ("", check(testing::ReadFileBytes(entry.path().string()))) << entry.path();
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0) << "no inputs for " << target;
}

TEST(FuzzCorpus, BothPhasesKeepWhatMustHold) {
  ReplayFolders("both_phases",
                [](const std::string& bytes) { return fuzz::CheckBothPhases(bytes); });
}

TEST(FuzzCorpus, LineReaderAgreesWithTheModel) {
  ReplayFolders("line_reader",
                [](const std::string& bytes) { return fuzz::CheckLineReader(bytes); });
}

}  // namespace
}  // namespace druv
