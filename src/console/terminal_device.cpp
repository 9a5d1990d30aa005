#include "console/terminal_device.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>

#include "console/cp437.h"
#include "console/interrupt.h"
#include "console/terminal_kind.h"
#include "textfile/write_behind.h"

namespace druv {
namespace {

using std::chrono::milliseconds;

constexpr auto kSequenceTimeout = milliseconds(50);  // a lone ESC is a key after this
// Asks the terminal to answer (ESC [ 0 n) once it has taken in everything sent before.
constexpr char kStatusRequest[] = "\x1b[5n";
// A terminal that has never answered may not answer at all: it then gets a frame this often.
constexpr auto kUnansweredFrameGap = milliseconds(1000);
// On the way out, how long an answer still owed is waited for, so it does not reach the shell.
constexpr auto kLastAnswerWait = milliseconds(300);
constexpr auto kToneBurstGap = milliseconds(500);  // a tone after a pause rings the bell
constexpr double kTicksPerSecond = 18.2;
constexpr double kLongestTone = 60.0;  // seconds; a guard against absurd durations

// Default colours, home, erase the window.
constexpr char kClearWindow[] = "\x1b[0m\x1b[H\x1b[2J";
// Hands the terminal back where the notice stands instead of the screen: the cursor is
// left below the notice.
constexpr char kResetBelowNotice[] = "\x1b[0m\x1b[?25h\x1b[0 q\r\n";

}  // namespace

std::unique_ptr<Device> MakeTerminalDevice(int in_fd, int out_fd) {
  return std::make_unique<TerminalDevice>(in_fd, out_fd, milliseconds(33), LocaleIsUtf8());
}

TerminalDevice::TerminalDevice(int in_fd, int out_fd, milliseconds frame_interval, bool utf8)
    : in_fd_(in_fd),
      out_fd_(out_fd),
      raw_(in_fd, out_fd),
      renderer_(utf8),
      utf8_(utf8),
      frame_interval_(frame_interval) {
  ReadWindowSize();
  Write(kClearWindow);
}

TerminalDevice::~TerminalDevice() {
  if (finished_ || handed_back_) return;
  // Left early (an exception): hand back the terminal with the last frame drawn still on
  // it. raw_ then restores the keyboard.
  Write(HandBackBytes(shown_cursor_.row, shown_cursor_.col));
}

std::string TerminalDevice::HandBackBytes(int row, int col) const {
  return notice_shown_ ? kResetBelowNotice
                       : TerminalRenderer::RestoreBytes(renderer_.WindowRow(row), col);
}

std::string TerminalDevice::HandBackBelowBytes() const {
  if (notice_shown_) return kResetBelowNotice;
  return TerminalRenderer::RestoreBytes(renderer_.LastWindowRow(), 1) + "\r\n";
}

void TerminalDevice::ReadWindowSize() {
  winsize size{};
  for (int fd : {out_fd_, in_fd_}) {
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      cols_ = size.ws_col;
      rows_ = size.ws_row;
      break;
    }
  }
  // No size known (some pseudo terminals report 0 x 0): the screen is assumed to fit.
  renderer_.SetWindowRows(rows_);
}

bool TerminalDevice::TooSmall() const {
  return cols_ < Screen::kCols || rows_ < kLeastRows;
}

void TerminalDevice::Present(const Screen& screen, bool now) {
  if (finished_) return;
  if (suspend_.Pending()) FollowJobControl();  // the sort loop comes here every few hundred lines
  if (!now && !redraw_all_) {
    if (Clock::now() < next_frame_) return;
    if (drawn_ && screen.generation() == shown_generation_ && !resize_.Pending()) return;
    if (TerminalBehind()) {
      // A slow link: the frame is dropped, not queued behind the last one, so the screen
      // shown stays about a frame behind and the work never waits for the terminal.
      next_frame_ = Clock::now() + frame_interval_;
      return;
    }
  }
  AwaitWritesBehind();  // a frame counts only what is in the files
  Draw(screen);
  if (!now) RequestStatus();
}

void TerminalDevice::RequestStatus() {
  if (handed_back_ || output_gone_ || !drawn_) return;
  Write(kStatusRequest);
  ++answers_owed_;
  last_request_ = Clock::now();
}

bool TerminalDevice::TerminalBehind() {
  if (answers_owed_ > 0 && !input_gone_ && raw_.InForeground()) {
    // The answers come with the keys; these wait in keys_ for the next key wait.
    if (!ReadInput(0, nullptr)) input_gone_ = true;
  }
  if (answers_owed_ > 0 &&
      (terminal_answers_ || Clock::now() - last_request_ < kUnansweredFrameGap)) {
    return true;
  }
  return OutputBehind();
}

void TerminalDevice::TakeOwedAnswers() {
  if (answers_owed_ == 0) return;
  ReadAnswers(milliseconds(0));  // those that came while nothing was read
  // A terminal that has let a request go unanswered for long will not answer it now.
  bool answers = terminal_answers_ || Clock::now() - last_request_ < kUnansweredFrameGap;
  if (answers) ReadAnswers(kLastAnswerWait);
}

void TerminalDevice::ReadAnswers(milliseconds most) {
  if (input_gone_ || !raw_.InForeground()) return;  // reading from the background stops us
  for (Clock::time_point end = Clock::now() + most; answers_owed_ > 0;) {
    pollfd in{in_fd_, POLLIN, 0};
    auto left = std::chrono::ceil<milliseconds>(end - Clock::now()).count();
    if (poll(&in, 1, static_cast<int>(std::max<int64_t>(left, 0))) <= 0) return;
    unsigned char bytes[256];
    ssize_t got = read(in_fd_, bytes, sizeof bytes);
    if (got <= 0) return;
    for (ssize_t i = 0; i < got; ++i) decoder_.Feed(bytes[i], keys_);
    NoteAnswers();
  }
}

void TerminalDevice::NoteAnswers() {
  int answers = decoder_.TakeStatusReports();
  if (answers == 0) return;
  terminal_answers_ = true;
  answers_owed_ = std::max(0, answers_owed_ - answers);
}

bool TerminalDevice::OutputBehind() const {
  // A serial line tells what it still holds; a pseudo terminal tells nothing (0) until
  // its buffer is full, when it can take no byte more.
  int queued = 0;
  if (ioctl(out_fd_, TIOCOUTQ, &queued) == 0 && queued > 0) return true;
  pollfd out{out_fd_, POLLOUT, 0};
  return poll(&out, 1, 0) == 0;
}

void TerminalDevice::Draw(const Screen& screen) {
  if (handed_back_) return;  // on the way out after a stop: the terminal is the shell's
  std::string out;
  if (resize_.Take() || redraw_all_) {
    ReadWindowSize();
    renderer_.Invalidate();
    notice_shown_ = false;
    redraw_all_ = false;
    out = kClearWindow;
  }
  if (TooSmall()) {
    if (!WaitForRoom()) return;
    out = kClearWindow;  // the notice goes, the whole screen comes
  }
  out += renderer_.Render(screen);
  Write(out);
  drawn_ = true;
  shown_generation_ = screen.generation();
  shown_cursor_ = screen.cursor();
  next_frame_ = Clock::now() + frame_interval_;
}

bool TerminalDevice::WaitForRoom() {
  DropTypedKeys();
  while (TooSmall()) {
    if (!notice_shown_) {
      Write(kClearWindow + TerminalRenderer::TooSmallNotice(cols_, rows_));
      notice_shown_ = true;
      renderer_.Invalidate();  // the full screen is drawn again once the window has grown
    }
    if (PendingStopSignal() != 0 || input_gone_) return false;
    pollfd fds[4] = {{in_fd_, POLLIN, 0},
                     {StopSignalFd(), POLLIN, 0},
                     {suspend_.fd(), POLLIN, 0},
                     {resize_.fd(), POLLIN, 0}};
    // Cut short by a signal, the flags below still tell what came.
    if (poll(fds, 4, -1) < 0 && errno != EINTR) return false;
    if ((fds[0].revents & POLLIN) != 0) {
      unsigned char dropped[256];  // typed while the screen cannot be seen: not for the run
      ssize_t got = read(in_fd_, dropped, sizeof dropped);
      if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) input_gone_ = true;
    } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      input_gone_ = true;
    }
    if ((fds[2].revents & POLLIN) != 0) suspend_.Drain();
    if (suspend_.Pending()) FollowJobControl();
    if ((fds[3].revents & POLLIN) != 0) resize_.Drain();
    if (resize_.Take() || redraw_all_) {
      ReadWindowSize();
      notice_shown_ = false;  // drawn again, for the new size or after a stop
      redraw_all_ = false;
    }
  }
  DropTypedKeys();  // also what came while the poll was being answered
  return true;
}

bool TerminalDevice::ReadInput(int timeout_ms, const Screen* screen) {
  // Each signal also wakes the poll through its pipe, so one that lands just before the
  // poll is not slept through. Poll skips the -1 entries.
  pollfd fds[4] = {{in_fd_, POLLIN, 0},
                   {StopSignalFd(), POLLIN, 0},
                   {suspend_.fd(), POLLIN, 0},
                   {screen != nullptr ? resize_.fd() : -1, POLLIN, 0}};
  int ready = poll(fds, 4, timeout_ms);
  if (ready < 0 && errno != EINTR) return false;
  CheckForStop();
  if ((fds[2].revents & POLLIN) != 0) suspend_.Drain();
  if (suspend_.Pending()) FollowJobControl();
  if ((fds[3].revents & POLLIN) != 0) resize_.Drain();
  if (screen != nullptr && (resize_.Pending() || redraw_all_)) {
    Draw(*screen);
    return true;  // what this poll saw may be stale now; the caller polls again
  }
  if (ready < 0) return true;
  if ((fds[0].revents & POLLIN) != 0) {
    unsigned char bytes[256];
    ssize_t got = read(in_fd_, bytes, sizeof bytes);
    if (got < 0) {
      if (errno == EINTR) CheckForStop();
      return errno == EINTR || errno == EAGAIN;
    }
    if (got == 0) return false;
    last_byte_ = Clock::now();
    for (ssize_t i = 0; i < got; ++i) decoder_.Feed(bytes[i], keys_);
    NoteAnswers();
    return true;
  }
  return (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

void TerminalDevice::ExpireSequence() {
  if (!decoder_.pending()) return;
  if (input_gone_ || Clock::now() - last_byte_ >= kSequenceTimeout) decoder_.Timeout(keys_);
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
  if (keys_.empty()) HangUp();
  return TakeKey();
}

void TerminalDevice::HangUp() {
  // The read that finds the terminal gone may come before SIGHUP, or SIGHUP may never come
  // (ignored, or no session leader to get it): the wait must not pass as if a key came.
  RaiseStopFlag(SIGHUP);
  throw Interrupted{SIGHUP};
}

void TerminalDevice::DropTypedKeys() {
  // Answers the terminal owes are read out with the keys, not flushed, so the count of
  // those still to come stays true.
  if (answers_owed_ > 0) ReadAnswers(milliseconds(0));
  tcflush(in_fd_, TCIFLUSH);
  keys_.clear();
  decoder_.Reset();
}

void TerminalDevice::PlayTone(int, double ticks) {
  // A terminal has no pitch: the bell stands for the whole sweep of tones, so it rings
  // only for a tone that does not follow closely on another.
  if (!toned_ || Clock::now() - last_tone_end_ > kToneBurstGap) Write("\a");
  toned_ = true;
  double seconds = ticks / kTicksPerSecond;
  if (std::isfinite(seconds) && seconds > 0) {
    auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(std::min(seconds, kLongestTone)));
    // A sleep that a stop signal or Ctrl-Z cuts short; a resize only wakes it early, and it
    // sleeps the rest.
    for (auto left = end - Clock::now(); left > Clock::duration::zero();
         left = end - Clock::now()) {
      pollfd fds[2] = {{StopSignalFd(), POLLIN, 0}, {suspend_.fd(), POLLIN, 0}};
      poll(fds, 2, static_cast<int>(std::chrono::ceil<milliseconds>(left).count()));
      CheckForStop();
      if ((fds[1].revents & POLLIN) != 0) suspend_.Drain();
      if (suspend_.Pending()) FollowJobControl();
    }
  }
  last_tone_end_ = Clock::now();
}

void TerminalDevice::FollowJobControl() {
  bool stopped = suspend_.TakeStop();
  if (stopped) {
    TakeOwedAnswers();
    // Below the last frame, so the shell's lines do not run over it.
    Write(HandBackBelowBytes());
    raw_.Pause();
    handed_back_ = true;
    // `kill` on the stopped job then ends it as it ends other programs.
    DefaultStopActions default_actions;
    if (PendingStopSignal() == 0) suspend_.StopProcess();
  }
  // Also after a stop that came from elsewhere (SIGSTOP): the shell has set its own
  // terminal settings meanwhile, and may have written over the screen.
  bool continued = suspend_.TakeContinue() || stopped;
  // On the way out the terminal is not taken again: it may be running in the background.
  if (PendingStopSignal() != 0) return;
  if (continued) {
    raw_.Resume();
    handed_back_ = false;
    redraw_all_ = true;
  }
}

void TerminalDevice::FinishAt(const Screen& screen, bool below) {
  if (finished_) return;
  finished_ = true;
  // After a stop signal the shell takes over: the cursor goes below the screen, and
  // nothing is written from the background or once the terminal was handed back.
  bool stopping = PendingStopSignal() != 0;
  if (!handed_back_ && (!stopping || raw_.InForeground())) {
    Draw(screen);  // waits while the window is too small, unless on a stop signal
    const Cursor& cursor = screen.cursor();
    Write(stopping || below ? HandBackBelowBytes() : HandBackBytes(cursor.row, cursor.col));
    TakeOwedAnswers();
  }
  raw_.Restore();
}

void TerminalDevice::NoteAfterEnd(const std::string& lines) {
  // In the background the terminal belongs to the job in front.
  if (!finished_ || handed_back_ || !raw_.InForeground()) return;
  // Glyphs, as on the screen: a name in the note never reaches the terminal as raw bytes.
  std::string text;
  for (char c : lines) {
    const auto glyph = static_cast<uint8_t>(c);
    if (c == '\n') {
      text += "\r\n";
    } else if (utf8_) {
      text += Cp437ToUtf8(glyph);
    } else {
      text += Cp437ToAscii(glyph);
    }
  }
  Write(text + "\r\n");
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
