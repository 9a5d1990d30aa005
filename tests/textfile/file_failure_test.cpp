/*
 * Checks the two texts of a file failure: the one-line report made of message, file and detail,
 * and the message chosen for an errno value.
 */
#include "textfile/file_failure.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace druv {
namespace {

TEST(FileFailure, ReportNamesTheFileAndTheDetail) {
  EXPECT_EQ("File not found: DRUV.CFG", (FileFailure{"File not found", "DRUV.CFG", ""}).Report());
  // The detail goes in parentheses after the file; when it is empty the parentheses go too, and
  // without a file so does the colon.
  EXPECT_EQ("Bad settings value: DRUV.CFG (12x)",
            (FileFailure{"Bad settings value", "DRUV.CFG", "12x"}).Report());
  EXPECT_EQ("Bad file name", (FileFailure{"Bad file name", "", ""}).Report());
}

TEST(FileFailure, FixedTextForEachErrno) {
  const struct {
    int error_number;
    const char* want;
  } kCases[] = {
      {ENOENT, "File not found"},    {ENOTDIR, "Path not found"},
      {EMFILE, "Too many files"},    {ENFILE, "Too many files"},
      {ENOSPC, "Disk full"},         {EDQUOT, "Disk full"},
      {EACCES, "Permission denied"}, {EPERM, "Permission denied"},
      {EROFS, "Permission denied"},  {EISDIR, "Path/File access error"},
      {EIO, "Device I/O error"},     {ENAMETOOLONG, "Bad file name"},
      {EPROTO, "Device I/O error"},  // anything unlisted
  };
  // The number is printed on failure because several rows share one text.
  for (const auto& c : kCases)
    EXPECT_EQ(c.want, FailureMessageForErrno(c.error_number)) << c.error_number;
}

}  // namespace
}  // namespace druv
