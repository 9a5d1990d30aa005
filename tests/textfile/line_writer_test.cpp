#include "textfile/line_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "test_support.h"
#include "textfile/file_failure.h"

namespace druv {
namespace {

using testing::ReadFileBytes;
using testing::ScratchDir;
using testing::WriteFileBytes;

TEST(LineWriter, EndsEveryLineInCrLfAndWritesRawBytesAsTheyStand) {
  ScratchDir dir;
  LineWriter writer;
  writer.Open(dir.File("OUT"), LineWriter::Mode::kEmpty);
  writer.WriteLine("first");
  writer.WriteLine("");
  writer.WriteLine("\r");  // the sort files' closing line
  writer.WriteRaw("raw\r\nbytes");
  writer.WriteLine(" tail");
  writer.Close();
  EXPECT_EQ("first\r\n\r\n\r\r\nraw\r\nbytes tail\r\n", ReadFileBytes(dir.File("OUT")));
  writer.Close();  // a closed writer closes again without harm
}

TEST(LineWriter, EmptiesOrAppendsByMode) {
  ScratchDir dir;
  const std::string path = dir.File("MM2QBOUT");
  WriteFileBytes(path, "old contents\r\n");
  {
    LineWriter writer;
    writer.Open(path, LineWriter::Mode::kAppend);
    writer.WriteLine("added");
    writer.Close();
  }
  EXPECT_EQ("old contents\r\nadded\r\n", ReadFileBytes(path));
  {
    LineWriter writer;
    writer.Open(path, LineWriter::Mode::kEmpty);
    writer.WriteLine("fresh");
  }  // the destructor flushes and closes
  EXPECT_EQ("fresh\r\n", ReadFileBytes(path));
  {
    LineWriter writer;
    writer.Open(dir.File("NEW"), LineWriter::Mode::kAppend);  // a missing file is created
    writer.WriteLine("one");
  }
  EXPECT_EQ("one\r\n", ReadFileBytes(dir.File("NEW")));
}

TEST(LineWriter, KeepsEveryByteOfLargeWrites) {
  ScratchDir dir;
  std::string want;
  LineWriter writer;
  writer.Open(dir.File("BIG"), LineWriter::Mode::kEmpty);
  for (int i = 0; i < 40000; ++i) {
    std::string line = "line " + std::to_string(i);
    writer.WriteLine(line);
    want += line + "\r\n";
    if (i % 10000 == 0) {
      std::string block(300000 + i, static_cast<char>('a' + i % 26));  // larger than the buffer
      writer.WriteRaw(block);
      want += block;
    }
  }
  writer.Close();
  EXPECT_TRUE(want == ReadFileBytes(dir.File("BIG")));
}

TEST(LineWriter, CreatesFilesReadableAndWritableByAllTheUmaskAllows) {
  ScratchDir dir;
  mode_t previous = umask(027);
  {
    LineWriter writer;
    writer.Open(dir.File("OUT"), LineWriter::Mode::kEmpty);
  }
  umask(previous);
  struct stat info;
  ASSERT_EQ(0, stat(dir.File("OUT").c_str(), &info));
  EXPECT_EQ(0640u, info.st_mode & 0777u);
}

TEST(LineWriter, ReportsAFullDisk) {
  LineWriter writer;
  writer.Open("/dev/full", LineWriter::Mode::kEmpty);
  writer.WriteLine("lost");
  try {
    writer.Close();
    ADD_FAILURE() << "the failed write went unnoticed";
  } catch (const FileFailure& failure) {
    EXPECT_EQ("Disk full: /dev/full", failure.Report());
  }
  EXPECT_FALSE(writer.is_open());

  writer.Open("/dev/full", LineWriter::Mode::kAppend);
  writer.WriteLine("lost");
  EXPECT_THROW(writer.Flush(), FileFailure);
  writer.WriteLine("lost too");
  {
    LineWriter quiet;
    quiet.Open("/dev/full", LineWriter::Mode::kEmpty);
    quiet.WriteLine("lost");
  }  // the destructor swallows the failure
}

TEST(LineWriter, ReportsWhyAFileCannotBeCreated) {
  ScratchDir dir;
  const struct {
    std::string path;
    std::string want;
  } kCases[] = {
      {dir.File("nofolder/OUT"), "Path not found: " + dir.File("nofolder/OUT")},
      {dir.path(), "Path/File access error: " + dir.path()},
      {"", "Bad file name"},
  };
  for (const auto& c : kCases) {
    LineWriter writer;
    try {
      writer.Open(c.path, LineWriter::Mode::kEmpty);
      ADD_FAILURE() << c.path << " opened";
    } catch (const FileFailure& failure) {
      EXPECT_EQ(c.want, failure.Report());
    }
    EXPECT_FALSE(writer.is_open());
  }
}

TEST(IdentifyFile, TellsWhetherTwoNamesAreOneFile) {
  ScratchDir dir;
  WriteFileBytes(dir.File("A"), "a");
  WriteFileBytes(dir.File("B"), "b");
  ASSERT_EQ(0, link(dir.File("A").c_str(), dir.File("A-LINK").c_str()));
  FileIdentity a, b, a_link, a_dotted;
  ASSERT_TRUE(IdentifyFile(dir.File("A"), &a));
  ASSERT_TRUE(IdentifyFile(dir.File("B"), &b));
  ASSERT_TRUE(IdentifyFile(dir.File("A-LINK"), &a_link));
  ASSERT_TRUE(IdentifyFile(dir.path() + "/./A", &a_dotted));
  EXPECT_EQ(a, a_link);
  EXPECT_EQ(a, a_dotted);
  EXPECT_FALSE(a == b);
  FileIdentity none;
  EXPECT_FALSE(IdentifyFile(dir.File("MISSING"), &none));
  EXPECT_FALSE(IdentifyFile("", &none));
}

}  // namespace
}  // namespace druv
