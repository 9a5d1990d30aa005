/*
 * Runs a ReadAhead over pipes and checks the blocks, the end and the error that Next gives. Each
 * reader lives in an inner scope, so it is gone before its descriptor is closed.
 */
#include "textfile/read_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace druv {
namespace {

// A pipe already holding all it will bring, its writing end closed.
class FilledPipe {
 public:
  explicit FilledPipe(const std::string& bytes) {
    EXPECT_EQ(0, pipe(fds_));
    // Nobody reads yet, so the bytes must fit in the pipe's own buffer or this write would block
    // forever.
    EXPECT_EQ(static_cast<ssize_t>(bytes.size()), write(fds_[1], bytes.data(), bytes.size()));
    close(fds_[1]);
  }
  ~FilledPipe() { close(fds_[0]); }
  int fd() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
};

TEST(ReadAhead, HandsOutEveryBlockInOrderThenTellsTheEndAgainAndAgain) {
  std::string bytes;
  for (int i = 0; bytes.size() < 3000; ++i) bytes += std::to_string(i) + ",";
  // The text comes to 3002 bytes, so these run from single-byte blocks to one with room for
  // everything.
  for (size_t capacity : {size_t{1}, size_t{7}, size_t{1000}, size_t{20000}}) {
    FilledPipe pipe(bytes);
    std::string got;
    {
      ReadAhead reader(pipe.fd(), capacity, capacity + 16);
      auto buffer = std::make_unique<char[]>(capacity + 16);
      // Starts at a value other than 0, so the check below proves that Next set it.
      int error = -1;
      for (ssize_t size; (size = reader.Next(&buffer, &error)) > 0;) {
        ASSERT_LE(static_cast<size_t>(size), capacity);
        got.append(buffer.get(), static_cast<size_t>(size));
      }
      EXPECT_EQ(0, error);
      EXPECT_EQ(0, reader.Next(&buffer, &error)) << "the end is told again";
    }
    EXPECT_EQ(bytes, got) << "blocks of " << capacity;
  }
}

TEST(ReadAhead, TellsAFailedReadWithItsError) {
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  {
    ReadAhead reader(fds[1], 64, 64);  // the writing end cannot be read
    auto buffer = std::make_unique<char[]>(64);
    // The second round checks that the failure is told again.
    for (int i = 0; i < 2; ++i) {
      int error = 0;
      EXPECT_EQ(-1, reader.Next(&buffer, &error));
      EXPECT_EQ(EBADF, error);
    }
  }
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace druv
