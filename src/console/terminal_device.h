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
/// terminal bell for tones. A window of 24 rows serves, as no screen writes on row 25 (see
/// TerminalRenderer::SetWindowRows). While the window is smaller than 80x24 every call that would
/// draw waits instead, showing a notice and dropping typed keys, until the window has grown
/// or a stop signal comes. Restores the terminal in Finish() or, failing that, in the
/// destructor. On Ctrl-Z (SIGTSTP) it hands the terminal back and stops the program; once
/// continued it takes the terminal again and draws the whole screen. Key waits and tones
/// end at once on a stop signal (StopSignalFd()).
class TerminalDevice : public Device {
 public:
  /// `frame_interval`: the least time between two throttled frames. `utf8`: the
  /// terminal's character set is UTF-8; else the glyphs go out as ASCII stand-ins.
  TerminalDevice(int in_fd, int out_fd,
                 std::chrono::milliseconds frame_interval = std::chrono::milliseconds(33),
                 bool utf8 = true);
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  /// Unless `now` is set, draws at most about 30 frames a second, and a call that is not
  /// due costs a clock read and a compare. Such a frame is also skipped while the
  /// terminal has not yet taken the last one (a slow link); `now` always draws in full.
  void Present(const Screen& screen, bool now) override;
  std::optional<Key> PollKey() override;
  /// A terminal that has gone (end of input, a read error, a hang-up) ends the wait as
  /// SIGHUP does: the stop flag is raised and Interrupted thrown; no key is made up.
  std::optional<Key> WaitKey(const Screen& screen) override;
  void DropTypedKeys() override;
  /// Rings the bell once per burst of tones and sleeps for the tone's length.
  /// Throws Interrupted on a stop signal.
  void PlayTone(int hz, double ticks) override;
  void Finish(const Screen& screen) override { FinishAt(screen, false); }
  void FinishBelow(const Screen& screen) override { FinishAt(screen, true); }
  /// Writes the lines (code page 437 glyphs, as on the screen) where Finish left the
  /// cursor, each ended by CR LF.
  void NoteAfterEnd(const std::string& lines) override;

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr int kLeastRows = Screen::kRows - 1;  // every screen stands on rows 1-24

  void Draw(const Screen& screen);
  /// Finish, the cursor left `below` the screen or where the screen has it.
  void FinishAt(const Screen& screen, bool below);
  void ReadWindowSize();
  bool TooSmall() const;
  /// True while output sent before still waits in the terminal's queue (TIOCOUTQ), or the
  /// terminal can take no more without blocking.
  bool OutputBehind() const;
  /// True while the terminal has not yet shown the last frame: it owes the answer to the
  /// status request sent after it (a pseudo terminal's queue tells nothing), or its
  /// output queue is not empty. A terminal that never answered gets a frame a second.
  bool TerminalBehind();
  /// Sends a status request after a throttled frame: its answer tells that the frame has
  /// reached the terminal.
  void RequestStatus();
  /// Counts the answers the decoder found.
  void NoteAnswers();
  /// Before the terminal is handed back: reads the answers still owed, for a short while,
  /// so they do not reach the shell as typed text.
  void TakeOwedAnswers();
  /// Reads input (keys go to keys_) until no answer is owed or `most` has passed.
  void ReadAnswers(std::chrono::milliseconds most);
  /// Shows the notice and drops typed keys while the window is too small. False when a
  /// stop signal or the loss of the terminal ended the wait first.
  bool WaitForRoom();
  /// Reads what the keyboard has sent, waiting at most `timeout_ms` (-1: no limit) for
  /// the first byte; a resize or job control also ends the wait, and with `screen` the
  /// device draws what they need. False once the terminal has gone. Throws Interrupted on a
  /// stop signal.
  bool ReadInput(int timeout_ms, const Screen* screen);
  /// Answers a pending stop request or continue: hands the terminal back and stops, or takes
  /// the terminal again and marks the whole screen for drawing.
  void FollowJobControl();
  /// The bytes that hand the terminal back while the last frame stays on it.
  std::string HandBackBytes(int row, int col) const;
  /// As HandBackBytes, with the cursor on a fresh line below the screen.
  std::string HandBackBelowBytes() const;
  /// Ends an open escape sequence whose 50 ms have passed.
  void ExpireSequence();
  std::optional<Key> TakeKey();
  /// The terminal has gone: ends the run as SIGHUP does. Throws Interrupted.
  [[noreturn]] void HangUp();
  void Write(const std::string& bytes);

  int in_fd_;
  int out_fd_;
  RawMode raw_;  // first made, last undone
  ResizeWatch resize_;
  SuspendWatch suspend_;
  TerminalRenderer renderer_;
  bool utf8_;  // the terminal's character set is UTF-8, else glyphs go out as ASCII
  KeyDecoder decoder_;
  std::deque<Key> keys_;         // decoded, not yet handed out
  Clock::time_point last_byte_;  // when the keyboard last sent a byte
  bool input_gone_ = false;      // end of input or a read error: no key can come
  int cols_ = Screen::kCols;     // window size in cells
  int rows_ = Screen::kRows;
  bool notice_shown_ = false;      // the too-small notice stands instead of the screen
  bool redraw_all_ = false;        // the terminal was handed away: clear and draw in full
  bool handed_back_ = false;       // stopped by Ctrl-Z and not taken again since
  uint64_t shown_generation_ = 0;  // Screen::generation() of the frame drawn last
  bool drawn_ = false;             // some frame has been drawn
  Cursor shown_cursor_;            // the cursor of the frame drawn last
  std::chrono::milliseconds frame_interval_;  // about 30 frames a second by default
  Clock::time_point next_frame_;              // a throttled Present draws from here on
  Clock::time_point last_tone_end_;
  bool toned_ = false;              // a tone has sounded, last_tone_end_ is valid
  bool output_gone_ = false;        // a write failed for good: nothing more is sent
  bool finished_ = false;           // Finish() has handed the terminal back
  int answers_owed_ = 0;            // status requests sent and not answered yet
  bool terminal_answers_ = false;   // an answer to a status request has come
  Clock::time_point last_request_;  // when the last status request was sent
};

/// The terminal device on `in_fd` (the keyboard, a terminal) and `out_fd` (the screen),
/// in glyphs the locale's character set can show.
std::unique_ptr<Device> MakeTerminalDevice(int in_fd, int out_fd);

}  // namespace druv
