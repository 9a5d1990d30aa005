/*
 * Builds small folder trees and checks which DRUV.CFG FindDefaultSettings picks for a program that
 * runs from a given folder. Then it checks the real places of this test program, and which
 * failures earn the hint about a missing settings file and how that hint reads. The lookup gets
 * its folders in a DataPlaces value, which lets the tests point it at a scratch tree instead of
 * the machine's own folders.
 */
#include "run/default_settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "test_support.h"

namespace druv {
namespace {

using testing::ScratchDir;
using testing::WriteFileBytes;

// A build tree with its source's sample, an installed tree and a configured prefix, each
// with or without its DRUV.CFG.
struct Trees {
  // The folders are made whatever the flags say, and only the files vary. A lookup that settled
  // for a folder without its DRUV.CFG would fail here.
  explicit Trees(bool sample, bool installed, bool configured) {
    for (const char* folder : {"src/sample", "build", "opt/bin", "opt/share/druv", "usr/druv"}) {
      std::filesystem::create_directories(dir.File(folder));
    }
    if (sample) WriteFileBytes(dir.File("src/sample/DRUV.CFG"), "0,1,0\r\n");
    if (installed) WriteFileBytes(dir.File("opt/share/druv/DRUV.CFG"), "0,1,0\r\n");
    if (configured) WriteFileBytes(dir.File("usr/druv/DRUV.CFG"), "0,1,0\r\n");
  }
  // An empty program_dir stays empty and is not joined to the scratch folder, so it stands for a
  // program whose place is unknown. The share folder stays relative because it is meant from the
  // program's folder: opt/bin with ../share/druv leads to opt/share/druv.
  DataPlaces From(const std::string& program_dir) const {
    return {program_dir.empty() ? "" : dir.File(program_dir), dir.File("build"),
            dir.File("src/sample"), "../share/druv", dir.File("usr/druv")};
  }
  ScratchDir dir;
};

// Sample, installed copy and configured prefix are tried by where the program runs, with the
// configured prefix as the fallback. The row "installed, data not beside it" has a sample on disk
// and still expects usr/druv, since the sample counts only for a program in the build folder.
TEST(DefaultSettings, TheCopyThatBelongsToTheRunningProgram) {
  struct {
    const char* what;
    bool sample, installed, configured;
    const char* program_dir;
    const char* want;  // under the scratch folder; "" none
  } kCases[] = {
      {"build tree", true, true, true, "build", "src/sample/DRUV.CFG"},
      {"build tree, sample gone", false, false, true, "build", "usr/druv/DRUV.CFG"},
      {"installed anywhere", true, true, true, "opt/bin", "opt/share/druv/DRUV.CFG"},
      {"installed, data not beside it", true, false, true, "opt/bin", "usr/druv/DRUV.CFG"},
      {"program unknown", true, true, true, "", "usr/druv/DRUV.CFG"},
      {"nowhere", true, false, false, "opt/bin", ""},
  };
  for (const auto& c : kCases) {
    Trees trees(c.sample, c.installed, c.configured);
    const std::string want = *c.want ? trees.dir.File(c.want) : "";
    // Equality does not resolve "..", so the path found through ../share/druv must come back
    // already shortened.
    EXPECT_EQ(want, FindDefaultSettings(trees.From(c.program_dir))) << c.what;
  }
}

TEST(DefaultSettings, ThisProgramIsFoundInItsBuildTree) {
  // The test program is not druv, but it was built beside it.
  DataPlaces places = ThisProgramsPlaces();
  // Compares the folders themselves and not their spelling, so a link or a relative path on either
  // side still matches.
  EXPECT_TRUE(std::filesystem::equivalent(places.program_dir, places.build_dir))
      << places.program_dir << " " << places.build_dir;
  EXPECT_EQ(std::string(DRUV_SOURCE_DIR) + "/sample/DRUV.CFG", FindDefaultSettings(places));
}

TEST(DefaultSettings, OnlyAMissingSettingsFileGetsTheHint) {
  EXPECT_TRUE(IsMissingSettings(FailureFor(ENOENT, "DRUV.CFG")));
  EXPECT_FALSE(IsMissingSettings(FailureFor(EACCES, "DRUV.CFG")));
  EXPECT_FALSE(IsMissingSettings(FailureFor(ENOENT, "MAIL.TXT")));
  EXPECT_FALSE(IsMissingSettings({"Bad value in settings file", "DRUV.CFG", "\"x\""}));
}

// With an empty path the sentence about a copy is left out whole.
TEST(DefaultSettings, HintSaysWhatTheFileHoldsAndWhereOneIs) {
  const std::string holds =
      "DRUV.CFG holds three numbers, such as 0,1,0, that choose the letter case of titles and "
      "keywords, and must be in the current folder.";
  EXPECT_EQ(holds, MissingSettingsHint(""));
  EXPECT_EQ(holds + " A default one to copy: /usr/share/druv/DRUV.CFG",
            MissingSettingsHint("/usr/share/druv/DRUV.CFG"));
}

}  // namespace
}  // namespace druv
