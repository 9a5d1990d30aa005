#include "console/headless_device.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "console/interrupt.h"

namespace druv {

namespace {

// Standard error is often the user's terminal: a control byte of a name there would be
// obeyed, so it goes as '?', as it goes as a glyph to the screen.
std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) c = '?';
  }
  return shown;
}

}  // namespace

void HeadlessDevice::WaitForInputOrStop() {
  // A stop signal that lands just before a blocking read would otherwise wait for the
  // next input byte; the stop pipe wakes the wait instead.
  pollfd fds[2] = {{in_fd_, POLLIN, 0}, {StopSignalFd(), POLLIN, 0}};
  const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  while (poll(fds, count, -1) < 0 && errno == EINTR) CheckForStop();
  CheckForStop();
}

int HeadlessDevice::NextByte() {
  if (pos_ == end_) {
    if (input_ended_) return -1;
    WaitForInputOrStop();
    ssize_t got;
    do {
      got = read(in_fd_, buffer_, sizeof buffer_);
      if (got < 0 && errno == EINTR) CheckForStop();
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
      input_ended_ = true;
      return -1;
    }
    pos_ = 0;
    end_ = static_cast<size_t>(got);
  }
  return static_cast<unsigned char>(buffer_[pos_++]);
}

std::optional<Key> HeadlessDevice::PollKey() {
  int byte = NextByte();
  if (byte < 0) return std::nullopt;
  return Key{Key::Kind::kChar, static_cast<uint8_t>(byte)};
}

std::optional<Key> HeadlessDevice::WaitKey(const Screen& screen) {
  WriteDump(screen);
  return PollKey();
}

std::optional<std::string> HeadlessDevice::ReadAnswerLine() {
  std::string line;
  for (int byte = NextByte(); byte >= 0 && byte != '\n'; byte = NextByte()) {
    line += static_cast<char>(byte);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void HeadlessDevice::ReportFailure(const std::string& report) {
  if (err_fd_ >= 0) WriteTo(err_fd_, "druv: " + Printable(report) + "\n");
}

void HeadlessDevice::NoteAfterEnd(const std::string& lines) {
  if (err_fd_ < 0) return;
  std::string text;
  for (size_t start = 0; start < lines.size();) {
    size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    text += "druv: " + Printable(std::string_view(lines).substr(start, end - start)) + "\n";
    start = end + 1;
  }
  WriteTo(err_fd_, text);
}

void HeadlessDevice::Finish(const Screen& screen) {
  WriteDump(screen);
}

std::string HeadlessDevice::Dump(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= Screen::kRows; ++row) {
    text += screen.RowText(row);
    text += '\n';
  }
  return text;
}

void HeadlessDevice::WriteDump(const Screen& screen) {
  // The run goes on without its screens: its files are what counts. A reader that went
  // away (EPIPE, `druv | head`) wanted no more; any other failure, such as a full disk,
  // is told once on standard error, so that a script knows its screens are short.
  const int error = WriteTo(out_fd_, Dump(screen));
  if (error == 0 || error == EPIPE || dump_failure_told_ || err_fd_ < 0) return;
  dump_failure_told_ = true;
  WriteTo(err_fd_, std::string("druv: write error: ") + std::strerror(error) + "\n");
}

int HeadlessDevice::WriteTo(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return errno;
    if (wrote == 0) return EIO;
    done += static_cast<size_t>(wrote);
  }
  return 0;
}

}  // namespace druv
