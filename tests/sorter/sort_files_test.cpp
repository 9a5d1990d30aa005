/*
 * Checks that creating the sort files drops their earlier contents, and that the closing line
 * lands after whatever was written, even in files that got nothing.
 */
#include "sorter/sort_files.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace druv {
namespace {

TEST(SortFiles, CreateEmptiesAndClosingLinesEndEveryFile) {
  testing::ScratchDir dir;
  testing::ChangeDir here(dir.path());
  for (std::string_view name : kSortFileNames) {
    // Without old bytes here, the emptiness check below could not show truncation.
    testing::WriteFileBytes(std::string(name), "old recipes\r\n");
  }
  SortFiles files;
  files.CreateAll();
  for (std::string_view name : kSortFileNames) {
    EXPECT_EQ("", testing::ReadFileBytes(std::string(name))) << name;
  }
  files.Get(SortFileId::kVittles).WriteRaw("a\r\n");
  files.WriteClosingLines();
  files.CloseAll();
  for (std::string_view name : kSortFileNames) {
    // The closing line is CR CR LF: VITTLES ends up with six bytes, the others with three.
    std::string want = name == "VITTLES" ? "a\r\n\r\r\n" : "\r\r\n";
    EXPECT_EQ(want, testing::ReadFileBytes(std::string(name))) << name;
  }
}

}  // namespace
}  // namespace druv
