#pragma once

#include <string>

#include "console/device.h"

namespace druv {

/// The device for scripts and tests: keys and answers come from a file descriptor
/// (standard input), and the screen goes out as 25 lines of UTF-8 text at each key wait
/// and at the end. No escape sequences, no sound, no delays. A failure report also goes
/// to `err_fd` (standard error) as one line "druv: REPORT", when it is given.
class HeadlessDevice : public Device {
 public:
  HeadlessDevice(int in_fd, int out_fd, int err_fd = -1)
      : in_fd_(in_fd), out_fd_(out_fd), err_fd_(err_fd) {}

  void Present(const Screen&, bool) override {}
  std::optional<Key> PollKey() override;
  std::optional<Key> WaitKey(const Screen& screen) override;
  void PlayTone(int, double) override {}
  /// The next line of input without its LF and a trailing CR; "" once input has ended.
  std::optional<std::string> ReadAnswerLine() override;
  void ReportFailure(const std::string& report) override;
  /// Each line as "druv: LINE" on `err_fd`.
  void NoteAfterEnd(const std::string& lines) override;
  void Finish(const Screen& screen) override;

  /// The screen as the dump writes it: 25 rows, trailing blanks removed, each ending in LF.
  static std::string Dump(const Screen& screen);

 private:
  /// Sleeps until input can be read; throws Interrupted when a stop signal comes first.
  void WaitForInputOrStop();
  /// The next input byte, or -1 at the end of input.
  int NextByte();
  /// Writes the screen to `out_fd`; a failure other than a closed reader is told once.
  void WriteDump(const Screen& screen);
  /// Writes all of `text`; returns 0, or the errno of the write that failed.
  static int WriteTo(int fd, const std::string& text);

  int in_fd_;
  int out_fd_;
  int err_fd_;
  char buffer_[4096];
  size_t pos_ = 0;
  size_t end_ = 0;
  bool input_ended_ = false;
  bool dump_failure_told_ = false;  // "druv: write error" went to err_fd once
};

}  // namespace druv
