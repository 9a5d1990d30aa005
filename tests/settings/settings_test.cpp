#include "settings/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_support.h"
#include "textfile/file_failure.h"

namespace druv {
namespace {

using testing::ChangeDir;
using testing::ScratchDir;
using testing::WriteFileBytes;

TEST(ParseSettings, ReadsTheLastCompleteGroupOfThree) {
  struct {
    std::string_view content;
    CaseSettings want;
  } kCases[] = {
      {"1,0,1", {1, 0, 1}},
      {"1\n0\n1\n", {1, 0, 1}},
      {"1\r\n0\r\n1\r\n", {1, 0, 1}},
      {"1, 0\t1\r\n", {1, 0, 1}},  // comma, blank, tab, line end all separate
      {"1,0,1\r\n0,0,0\r\n", {0, 0, 0}},
      {"1 0 1 1 1 0", {1, 1, 0}},
      {"1,1,0\r\n0,1\r\n", {1, 1, 0}},  // the incomplete last group is ignored
      {"1,1", {0, 0, 0}},
      {"", {0, 0, 0}},
      {"\r\n\r\n", {0, 0, 0}},
      {"1,0,1,\r\n\r\n", {1, 0, 1}},  // a trailing comma loses no value
      {"+1,-1,007", {1, -1, 7}},
      {"-32768,32767,-0", {-32768, 32767, 0}},
      {"1,0,1\x1a"
       "abc",
       {1, 0, 1}},  // byte 26 ends the file
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.want, ParseSettings(c.content, "DRUV.CFG")) << '"' << c.content << '"';
  }
}

TEST(ParseSettings, BadValueEndsTheRunNamingTheText) {
  struct {
    std::string_view content;
    std::string_view detail;
  } kCases[] = {
      {"abc", "\"abc\" is not a whole number from -32768 to 32767"},
      {"1.5,0,0", "\"1.5\" is not a whole number from -32768 to 32767"},
      {"1,0,32768", "\"32768\" is not a whole number from -32768 to 32767"},
      {"-32769,0,0", "\"-32769\" is not a whole number from -32768 to 32767"},
      {"99999999999999999999",
       "\"99999999999999999999\" is not a whole number from -32768 to 32767"},
      {"+,0,0", "\"+\" is not a whole number from -32768 to 32767"},
      {"1-2", "\"1-2\" is not a whole number from -32768 to 32767"},
      // Even in a group that would be ignored as incomplete.
      {"1,0,1\r\n0,x", "\"x\" is not a whole number from -32768 to 32767"},
      {"1,,0", "empty value between two commas"},
      {"1, \r\n,0", "empty value between two commas"},
      {",1,0,1", "empty value before the first comma"},
      {"0123456789abcdefghijklmnopqrstuvwxyz",
       "\"0123456789abcdefghijklmnopqrstuv...\" is not a whole number from -32768 to 32767"},
  };
  for (const auto& c : kCases) {
    try {
      ParseSettings(c.content, "conf/DRUV.CFG");
      ADD_FAILURE() << "no failure for \"" << c.content << '"';
    } catch (const FileFailure& failure) {
      EXPECT_EQ("Bad value in settings file", failure.message) << c.content;
      EXPECT_EQ("conf/DRUV.CFG", failure.file) << c.content;
      EXPECT_EQ(c.detail, failure.detail) << c.content;
    }
  }
}

TEST(LoadSettings, ReadsTheFileInTheCurrentDirectory) {
  ScratchDir dir;
  WriteFileBytes(dir.File("DRUV.CFG"), "1,0,1\r\n1\r\n1\r\n0\r\n");
  ChangeDir here(dir.path());
  EXPECT_EQ((CaseSettings{1, 1, 0}), LoadSettings());
}

TEST(LoadSettings, AFileLargerThan64KiBIsABadSettingsFile) {
  ScratchDir dir;
  // Many groups of three are fine up to the bound; one byte more, or an endless device, is not.
  std::string groups;
  while (groups.size() + 6 <= (size_t{64} << 10)) groups += "0,1,0\n";
  WriteFileBytes(dir.File("FULL.CFG"), groups);
  EXPECT_EQ((CaseSettings{0, 1, 0}), LoadSettings(dir.File("FULL.CFG")));
  WriteFileBytes(dir.File("BIG.CFG"), std::string((size_t{64} << 10) + 1, ' '));
  try {
    LoadSettings(dir.File("BIG.CFG"));
    ADD_FAILURE() << "BIG.CFG was read";
  } catch (const FileFailure& failure) {
    EXPECT_EQ("Bad settings file: " + dir.File("BIG.CFG") + " (larger than 64 KiB)",
              failure.Report());
  }
}

TEST(LoadSettings, ASettingsFileThatIsNoFileIsRefusedAtOnce) {
  ScratchDir dir;
  // The user may name the settings through a link; what it names must be a file.
  WriteFileBytes(dir.File("REAL.CFG"), "0,1,0\r\n");
  ASSERT_EQ(0, symlink("REAL.CFG", dir.File("LINK.CFG").c_str()));
  EXPECT_EQ((CaseSettings{0, 1, 0}), LoadSettings(dir.File("LINK.CFG")));
  // A FIFO nobody writes would hold the open or the read for ever; a device reads without end.
  ASSERT_EQ(0, mkfifo(dir.File("FIFO.CFG").c_str(), 0600));
  ASSERT_EQ(0, symlink("/dev/zero", dir.File("ZERO.CFG").c_str()));
  for (const char* name : {"FIFO.CFG", "ZERO.CFG"}) {
    try {
      LoadSettings(dir.File(name));
      ADD_FAILURE() << name << " was read";
    } catch (const FileFailure& failure) {
      EXPECT_EQ("Bad settings file: " + dir.File(name) + " (not a regular file)", failure.Report());
    }
  }
}

TEST(LoadSettings, MissingFileIsFileNotFound) {
  ScratchDir dir;
  const std::string path = dir.File("DRUV.CFG");
  try {
    LoadSettings(path);
    FAIL() << "no failure";
  } catch (const FileFailure& failure) {
    EXPECT_EQ("File not found", failure.message);
    EXPECT_EQ(path, failure.file);
    EXPECT_EQ("", failure.detail);
  }
}

}  // namespace
}  // namespace druv
