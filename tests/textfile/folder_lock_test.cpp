/*
 * Checks that a folder lock shuts out a second holder, within one process and across two, and ends
 * with its holder.
 */
#include "textfile/folder_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "test_support.h"

namespace druv {
namespace {

using testing::ScratchDir;

TEST(FolderLock, OneHolderAtATime) {
  ScratchDir dir;
  ScratchDir other;
  FolderLock first;
  FolderLock second;
  ASSERT_TRUE(first.TryLock(dir.path()));
  // Refused within the same process, so the lock belongs to the object and not to the process.
  EXPECT_FALSE(second.TryLock(dir.path()));
  EXPECT_TRUE(second.TryLock(other.path()));  // another folder is free
  first.Unlock();
  EXPECT_TRUE(second.TryLock(dir.path()));
}

TEST(FolderLock, ALockOfAKilledProcessIsGone) {
  ScratchDir dir;
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FolderLock held;
    char byte = held.TryLock(dir.path()) ? 'y' : 'n';
    // Sent only after TryLock, so the parent's read waits until the lock is settled.
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  // With this end closed, a child that dies early gives a read of 0 instead of a hang.
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(1, read(ready[0], &byte, 1));
  close(ready[0]);
  ASSERT_EQ('y', byte);
  FolderLock mine;
  EXPECT_FALSE(mine.TryLock(dir.path()));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(mine.TryLock(dir.path()));
}

TEST(FolderLock, AFolderThatCannotBeOpenedGivesNoLockAndNoRefusal) {
  FolderLock lock;
  EXPECT_TRUE(lock.TryLock("/no/such/folder"));
}

}  // namespace
}  // namespace druv
