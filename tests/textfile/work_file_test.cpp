/*
 * Runs the work file checks and opens against real files in scratch folders. The first test plants
 * a link, FIFO or device at the output path and expects CheckWorkFile and OpenWorkFile to throw
 * the same report, with the user's file unchanged. The others write through ordinary files in each
 * mode, then compare the reports for a folder, a missing folder and an empty name. The first two
 * tests make a new ScratchDir for each case, so no case sees another's files.
 */
#include "textfile/work_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

#include "test_support.h"
#include "textfile/file_failure.h"
#include "textfile/line_writer.h"

namespace druv {
namespace {

using testing::ReadFileBytes;
using testing::ScratchDir;
using testing::WriteFileBytes;

// Ends each planted report, after the path and the row's why. The comparison is exact, so new
// wording in the reports must be matched here.
constexpr std::string_view kOwnFiles = ": DRUV writes only its own files in this folder";

// What a folder may hold under a work file's name, and the report each gets.
struct Planted {
  const char* what;
  bool (*plant)(const ScratchDir& dir, const std::string& path);  // false: cannot here
  std::string_view why;
};

bool LinkToTarget(const ScratchDir& dir, const std::string& path) {
  return symlink(dir.File("TARGET").c_str(), path.c_str()) == 0;
}
// MISSING is never created, so an open that followed this link and created its target would leave
// a file the test can detect.
bool DanglingLink(const ScratchDir& dir, const std::string& path) {
  return symlink(dir.File("MISSING").c_str(), path.c_str()) == 0;
}
// Both names lead to one regular file, so its type alone gives nothing away; the link count of 2
// does.
bool HardLink(const ScratchDir& dir, const std::string& path) {
  return link(dir.File("TARGET").c_str(), path.c_str()) == 0;
}
bool Fifo(const ScratchDir&, const std::string& path) {
  return mkfifo(path.c_str(), 0600) == 0;
}
bool Device(const ScratchDir&, const std::string& path) {
  return mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;  // as /dev/zero
}

constexpr Planted kPlanted[] = {
    {"a link to a file", LinkToTarget, " is a symbolic link"},
    {"a link to nothing", DanglingLink, " is a symbolic link"},
    {"a second name of a file", HardLink, " has more than one name (a hard link)"},
    {"a FIFO", Fifo, " is not a regular file"},
    {"a device", Device, " is not a regular file"},
};

TEST(WorkFile, RefusesWhatIsNotTheProgramsOwnAndLeavesItAlone) {
  for (const Planted& planted : kPlanted) {
    for (WorkFileMode mode : {WorkFileMode::kEmpty, WorkFileMode::kAppend, WorkFileMode::kKeep}) {
      SCOPED_TRACE(planted.what);
      // A new folder for each mode keeps OUT free; were it taken, planting would fail and the case
      // would be skipped without a word.
      ScratchDir dir;
      WriteFileBytes(dir.File("TARGET"), "the user's own\n");
      const std::string path = dir.File("OUT");
      if (!planted.plant(dir, path)) continue;  // a device needs root
      const std::string want = path + std::string(planted.why) + std::string(kOwnFiles);
      try {
        CheckWorkFile(path);
        ADD_FAILURE() << "passed the check";
      } catch (const FileFailure& failure) {
        EXPECT_EQ(want, failure.Report());
      }
      // The open refuses it too: it may have been put there after the check.
      try {
        // A blocking write-only open of a FIFO waits for a reader, and there is none, so a lost
        // check may show up as a hang.
        close(OpenWorkFile(path, mode));
        ADD_FAILURE() << "opened";
      } catch (const FileFailure& failure) {
        EXPECT_EQ(want, failure.Report());
      }
      LineWriter writer;
      EXPECT_THROW(writer.Open(path, LineWriter::Mode::kEmpty), FileFailure);
      EXPECT_THROW(CheckWritable(path), FileFailure);
      // Matters for the link and hard link rows, where a write or truncation through OUT would
      // land in TARGET.
      EXPECT_EQ("the user's own\n", ReadFileBytes(dir.File("TARGET")));
      EXPECT_FALSE(testing::FileExists(dir.File("MISSING")));
    }
  }
}

TEST(WorkFile, OpensItsOwnFilesAsTheModeSays) {
  const struct {
    WorkFileMode mode;
    std::string want;  // after "new" is written to a file that held "old\n"
  } kCases[] = {
      {WorkFileMode::kEmpty, "new"},
      {WorkFileMode::kAppend, "old\nnew"},
      {WorkFileMode::kKeep, "new\n"},  // written from the start, over what stands there
  };
  for (const auto& c : kCases) {
    ScratchDir dir;
    WriteFileBytes(dir.File("OLD"), "old\n");
    // OLD exists and NEW does not, so each mode must also create a file.
    for (const char* name : {"OLD", "NEW"}) {
      int fd = OpenWorkFile(dir.File(name), c.mode);
      ASSERT_EQ(3, write(fd, "new", 3));
      close(fd);
    }
    EXPECT_EQ(c.want, ReadFileBytes(dir.File("OLD")));
    EXPECT_EQ("new", ReadFileBytes(dir.File("NEW")));
  }
}

TEST(WorkFile, AFolderOrAMissingPathIsReportedAsBefore) {
  ScratchDir dir;
  ASSERT_EQ(0, mkdir(dir.File("SUB").c_str(), 0755));
  // A name with nothing behind it passes: a throw here would fail the test.
  CheckWorkFile(dir.File("NEW"));
  try {
    CheckWorkFile(dir.File("SUB"));
    ADD_FAILURE() << "a folder passed the check";
  } catch (const FileFailure& failure) {
    EXPECT_EQ("Path/File access error: " + dir.File("SUB"), failure.Report());
  }
  const struct {
    std::string path;
    std::string want;
  } kCases[] = {
      {dir.File("SUB"), "Path/File access error: " + dir.File("SUB")},
      {dir.File("nofolder/OUT"), "Path not found: " + dir.File("nofolder/OUT")},
      {"", "Bad file name"},
  };
  for (const auto& c : kCases) {
    try {
      close(OpenWorkFile(c.path, WorkFileMode::kEmpty));
      ADD_FAILURE() << c.path << " opened";
    } catch (const FileFailure& failure) {
      EXPECT_EQ(c.want, failure.Report());
    }
  }
}

}  // namespace
}  // namespace druv
