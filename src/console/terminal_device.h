#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "console/device.h"
#include "console/key_decoder.h"
#include "console/raw_mode.h"
#include "console/resize_watch.h"
#include "console/terminal_render.h"

namespace druv {

/// Shows a Screen in a real terminal and reads its keyboard: raw keys without echo, the
/// 80x25 screen drawn at the top left of the window (no alternate screen, so the last
/// screen stays after the program ends), colours by SGR, cursor shapes by DECSCUSR, the
/// terminal bell for tones. Restores the terminal in Finish() or, failing that, in the
/// destructor.
class TerminalDevice : public Device {
 public:
  TerminalDevice(int in_fd, int out_fd);
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  /// Unless `now` is set, draws at most about 30 frames a second, and a call that is not
  /// due costs a clock read and a compare.
  void Present(const Screen& screen, bool now) override;
  std::optional<Key> PollKey() override;
  /// Empty when the terminal has gone (end of input, hang-up).
  std::optional<Key> WaitKey(const Screen& screen) override;
  /// Rings the bell once per burst of tones and sleeps for the tone's length.
  void PlayTone(int hz, double ticks) override;
  void Finish(const Screen& screen) override;

 private:
  using Clock = std::chrono::steady_clock;

  void Draw(const Screen& screen);
  void ReadWindowSize();
  bool TooSmall() const;
  /// Reads what the keyboard has sent, waiting at most `timeout_ms` (-1: no limit) for
  /// the first byte; a resize also ends the wait. False once the terminal has gone.
  bool ReadInput(int timeout_ms, const Screen* screen);
  /// Ends an open escape sequence whose 50 ms have passed.
  void ExpireSequence();
  std::optional<Key> TakeKey();
  void Write(const std::string& bytes);

  int in_fd_;
  int out_fd_;
  RawMode raw_;  // first made, last undone
  ResizeWatch resize_;
  TerminalRenderer renderer_;
  KeyDecoder decoder_;
  std::deque<Key> keys_;         // decoded, not yet handed out
  Clock::time_point last_byte_;  // when the keyboard last sent a byte
  bool input_gone_ = false;      // end of input or a read error: no key can come
  int cols_ = Screen::kCols;     // window size in cells
  int rows_ = Screen::kRows;
  bool notice_shown_ = false;      // the too-small notice stands instead of the screen
  uint64_t shown_generation_ = 0;  // Screen::generation() of the frame drawn last
  bool drawn_ = false;             // some frame has been drawn
  Cursor shown_cursor_;            // the cursor of the frame drawn last
  Clock::time_point next_frame_;   // a throttled Present draws from here on
  Clock::time_point last_tone_end_;
  bool toned_ = false;        // a tone has sounded, last_tone_end_ is valid
  bool output_gone_ = false;  // a write failed for good: nothing more is sent
  bool finished_ = false;     // Finish() has handed the terminal back
};

/// The terminal device on `in_fd` (the keyboard, a terminal) and `out_fd` (the screen).
std::unique_ptr<Device> MakeTerminalDevice(int in_fd, int out_fd);

}  // namespace druv
