#include "console/terminal_device.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "console/interrupt.h"

namespace druv {
namespace {

using std::chrono::milliseconds;

constexpr auto kFrameInterval = milliseconds(33);    // about 30 frames a second
constexpr auto kSequenceTimeout = milliseconds(50);  // a lone ESC is a key after this
constexpr auto kToneBurstGap = milliseconds(500);    // a tone after a pause rings the bell
constexpr double kTicksPerSecond = 18.2;
constexpr double kLongestTone = 60.0;  // seconds; a guard against absurd durations

// Default colours, home, erase the window.
constexpr char kClearWindow[] = "\x1b[0m\x1b[H\x1b[2J";
// Hands the terminal back where the notice stands instead of the screen: the cursor is
// left below the notice.
constexpr char kResetBelowNotice[] = "\x1b[0m\x1b[?25h\x1b[0 q\r\n";

}  // namespace

std::unique_ptr<Device> MakeTerminalDevice(int in_fd, int out_fd) {
  return std::make_unique<TerminalDevice>(in_fd, out_fd);
}

TerminalDevice::TerminalDevice(int in_fd, int out_fd)
    : in_fd_(in_fd), out_fd_(out_fd), raw_(in_fd, out_fd) {
  ReadWindowSize();
  Write(kClearWindow);
}

TerminalDevice::~TerminalDevice() {
  if (finished_) return;
  // Left early (an interrupt, an exception): hand back the terminal with the last frame
  // drawn still on it. raw_ then restores the keyboard.
  Write(notice_shown_ ? kResetBelowNotice
                      : TerminalRenderer::RestoreBytes(shown_cursor_.row, shown_cursor_.col));
}

void TerminalDevice::ReadWindowSize() {
  winsize size{};
  for (int fd : {out_fd_, in_fd_}) {
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      cols_ = size.ws_col;
      rows_ = size.ws_row;
      return;
    }
  }
  // No size known (some pseudo terminals report 0 x 0): assume the screen fits.
}

bool TerminalDevice::TooSmall() const {
  return cols_ < Screen::kCols || rows_ < Screen::kRows;
}

void TerminalDevice::Present(const Screen& screen, bool now) {
  if (finished_) return;
  if (!now) {
    if (Clock::now() < next_frame_) return;
    if (drawn_ && screen.generation() == shown_generation_ && !resize_.Pending()) return;
  }
  Draw(screen);
}

void TerminalDevice::Draw(const Screen& screen) {
  std::string out;
  if (resize_.Pending() && resize_.Take()) {
    ReadWindowSize();
    renderer_.Invalidate();
    notice_shown_ = false;
    out = kClearWindow;
  }
  if (TooSmall()) {
    if (!notice_shown_) {
      out = kClearWindow + TerminalRenderer::TooSmallNotice(cols_, rows_);
      notice_shown_ = true;
      renderer_.Invalidate();  // the full screen is drawn again once the window has grown
    }
  } else {
    out += renderer_.Render(screen);
  }
  Write(out);
  drawn_ = true;
  shown_generation_ = screen.generation();
  shown_cursor_ = screen.cursor();
  next_frame_ = Clock::now() + kFrameInterval;
}

bool TerminalDevice::ReadInput(int timeout_ms, const Screen* screen) {
  pollfd fds[2] = {{in_fd_, POLLIN, 0}, {resize_.fd(), POLLIN, 0}};
  nfds_t count = screen != nullptr && resize_.fd() >= 0 ? 2 : 1;
  int ready = poll(fds, count, timeout_ms);
  if (ready < 0) {
    if (errno != EINTR) return false;
    CheckForStop();
    if (screen != nullptr && resize_.Pending()) Draw(*screen);
    return true;
  }
  if (count == 2 && (fds[1].revents & POLLIN) != 0) {
    resize_.Drain();
    if (resize_.Pending()) Draw(*screen);
  }
  if ((fds[0].revents & POLLIN) != 0) {
    unsigned char bytes[256];
    ssize_t got = read(in_fd_, bytes, sizeof bytes);
    if (got < 0) {
      if (errno == EINTR) CheckForStop();
      return errno == EINTR || errno == EAGAIN;
    }
    if (got == 0) return false;
    last_byte_ = Clock::now();
    for (ssize_t i = 0; i < got; ++i) {
      if (std::optional<Key> key = decoder_.Feed(bytes[i])) keys_.push_back(*key);
    }
    return true;
  }
  return (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

void TerminalDevice::ExpireSequence() {
  if (!decoder_.pending()) return;
  if (input_gone_ || Clock::now() - last_byte_ >= kSequenceTimeout) {
    if (std::optional<Key> key = decoder_.Timeout()) keys_.push_back(*key);
  }
}

std::optional<Key> TerminalDevice::TakeKey() {
  if (keys_.empty()) return std::nullopt;
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<Key> TerminalDevice::PollKey() {
  if (keys_.empty() && !input_gone_ && !ReadInput(0, nullptr)) input_gone_ = true;
  ExpireSequence();
  return TakeKey();
}

std::optional<Key> TerminalDevice::WaitKey(const Screen& screen) {
  Present(screen, true);
  while (keys_.empty() && !input_gone_) {
    int timeout_ms = -1;  // sleep until a byte, a resize or a signal
    if (decoder_.pending()) {
      auto left = kSequenceTimeout - (Clock::now() - last_byte_);
      // Rounded up, so the wait does not end just short of the deadline and spin.
      timeout_ms =
          std::max<int>(0, static_cast<int>(std::chrono::ceil<milliseconds>(left).count()));
    }
    if (!ReadInput(timeout_ms, &screen)) input_gone_ = true;
    ExpireSequence();
  }
  return TakeKey();
}

void TerminalDevice::PlayTone(int, double ticks) {
  // A terminal has no pitch: the bell stands for the whole sweep of tones, so it rings
  // only for a tone that does not follow closely on another.
  if (!toned_ || Clock::now() - last_tone_end_ > kToneBurstGap) Write("\a");
  toned_ = true;
  double seconds = ticks / kTicksPerSecond;
  if (std::isfinite(seconds) && seconds > 0) {
    seconds = std::min(seconds, kLongestTone);
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(seconds);
    wait.tv_nsec = static_cast<long>((seconds - static_cast<double>(wait.tv_sec)) * 1e9);
    timespec left{};
    while (nanosleep(&wait, &left) != 0 && errno == EINTR) {
      CheckForStop();
      wait = left;  // a resize or another harmless signal: sleep the rest
    }
  }
  last_tone_end_ = Clock::now();
}

void TerminalDevice::Finish(const Screen& screen) {
  if (finished_) return;
  Draw(screen);
  const Cursor& cursor = screen.cursor();
  Write(notice_shown_ ? kResetBelowNotice : TerminalRenderer::RestoreBytes(cursor.row, cursor.col));
  raw_.Restore();
  finished_ = true;
}

void TerminalDevice::Write(const std::string& bytes) {
  size_t done = 0;
  while (!output_gone_ && done < bytes.size()) {
    ssize_t wrote = write(out_fd_, bytes.data() + done, bytes.size() - done);
    if (wrote > 0) {
      done += static_cast<size_t>(wrote);
    } else if (wrote < 0 && errno == EINTR) {
      continue;  // a signal is noticed by the caller's next check, not in mid-frame
    } else if (wrote < 0 && errno == EAGAIN) {
      pollfd out{out_fd_, POLLOUT, 0};
      poll(&out, 1, -1);
    } else {
      output_gone_ = true;  // the terminal is gone; the run itself goes on
    }
  }
}

}  // namespace druv
