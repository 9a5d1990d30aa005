#include "console/headless_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "test_support.h"

namespace druv {
namespace {

/// A headless device reading `input` and writing its dumps to a file it reads back.
struct Harness {
  explicit Harness(const std::string& input) {
    int fds[2];
    EXPECT_EQ(0, pipe(fds));
    EXPECT_EQ(static_cast<ssize_t>(input.size()), write(fds[1], input.data(), input.size()));
    close(fds[1]);
    in_fd = fds[0];
    out_fd = open(dir.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    device = std::make_unique<HeadlessDevice>(in_fd, out_fd);
  }
  ~Harness() {
    close(in_fd);
    close(out_fd);
  }
  std::string Output() { return testing::ReadFileBytes(dir.File("out")); }

  testing::ScratchDir dir;
  int in_fd;
  int out_fd;
  std::unique_ptr<HeadlessDevice> device;
};

TEST(HeadlessDevice, AnswersComeByLineAndKeysByByte) {
  Harness h("first\r\nsecond\nxy");
  EXPECT_EQ("first", h.device->ReadAnswerLine());  // trailing CR removed
  EXPECT_EQ("second", h.device->ReadAnswerLine());
  Screen screen;
  EXPECT_EQ((Key{Key::Kind::kChar, 'x'}), h.device->WaitKey(screen));
  EXPECT_EQ((Key{Key::Kind::kChar, 'y'}), h.device->PollKey());
  EXPECT_EQ(std::nullopt, h.device->WaitKey(screen));  // input used up: the wait passes
  EXPECT_EQ("", h.device->ReadAnswerLine());
}

TEST(HeadlessDevice, DumpsTwentyFiveTrimmedUtf8RowsAtEachKeyWaitAndAtTheEnd) {
  Harness h("");
  Screen screen;
  screen.Locate(2, 3);
  screen.WriteText("\xda\xc4\xbf   ");  // trailing blanks are dropped from the dump
  screen.Locate(25, 80);
  screen.WriteText("\x01");
  h.device->Present(screen, true);  // no output outside key waits
  h.device->WaitKey(screen);
  h.device->Finish(screen);
  std::string one = "\n  ┌─┐\n" + std::string(22, '\n') + std::string(79, ' ') + "☺\n";
  EXPECT_EQ(one + one, h.Output());
}

TEST(HeadlessDevice, ANoteAfterTheEndGoesToStandardErrorLineByLine) {
  testing::ScratchDir dir;
  int err = open(dir.File("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  HeadlessDevice device(STDIN_FILENO, STDOUT_FILENO, err);
  device.NoteAfterEnd("-=< TITLE >=-\nRepair the input file at line 7.");
  close(err);
  EXPECT_EQ("druv: -=< TITLE >=-\ndruv: Repair the input file at line 7.\n",
            testing::ReadFileBytes(dir.File("err")));
}

// Standard error is often the user's terminal: a name planted with an escape sequence in it
// (a folder of an unpacked archive) must not reach it raw, as it never reaches the screen.
TEST(HeadlessDevice, ControlBytesOfANameNeverReachStandardErrorRaw) {
  testing::ScratchDir dir;
  int err = open(dir.File("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  HeadlessDevice device(STDIN_FILENO, STDOUT_FILENO, err);
  device.ReportFailure("Path/File access error: x\x1b[31mRED\x07\x7f.mmf (caf\xc3\xa9)");
  device.NoteAfterEnd("-=< TITLE >=-\nRepair \x1b]2;t\x07.TXT at line 7.");
  close(err);
  EXPECT_EQ(
      "druv: Path/File access error: x?[31mRED??.mmf (caf\xc3\xa9)\n"
      "druv: -=< TITLE >=-\ndruv: Repair ?]2;t?.TXT at line 7.\n",
      testing::ReadFileBytes(dir.File("err")));
}

}  // namespace
}  // namespace druv
