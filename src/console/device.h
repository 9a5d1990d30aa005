#pragma once

#include <optional>
#include <string>

#include "console/key.h"
#include "console/screen.h"

namespace druv {

/// Shows a Screen to the user and reads the keyboard. The Screen stays the truth;
/// a device only presents it.
class Device {
 public:
  virtual ~Device() = default;

  /// Shows the screen. Unless `now` is set a device may skip a call that comes soon after
  /// the last one it showed, so drawing never slows the work.
  virtual void Present(const Screen& screen, bool now) = 0;
  /// The next key if one is waiting, removed from the keyboard; never blocks.
  virtual std::optional<Key> PollKey() = 0;
  /// Shows the screen, then sleeps until a key comes. Empty when no key can ever come
  /// (headless input exhausted). Throws Interrupted on a stop signal, and on a terminal
  /// that has gone (a hang-up).
  virtual std::optional<Key> WaitKey(const Screen& screen) = 0;
  /// Forgets the keys typed so far, so that the next wait takes a key pressed once its
  /// screen shows. Headless input keeps them: there each wait takes the next byte.
  virtual void DropTypedKeys() {}
  /// Sounds `hz` for `ticks` clock ticks (18.2 a second) and returns when it has ended.
  virtual void PlayTone(int hz, double ticks) = 0;
  /// Devices fed by lines (headless) return the next typed answer here; an interactive
  /// device returns empty and the answer is read key by key.
  virtual std::optional<std::string> ReadAnswerLine() { return std::nullopt; }
  /// The report of a failure that ends the run, given once besides the screen that shows
  /// it. A terminal shows it on the screen only; headless, scripts read it from stderr.
  virtual void ReportFailure(const std::string& /*report*/) {}
  /// After Finish: lines the screen could not show because a stop signal ended the run
  /// first. A terminal writes them below the screen once restored; headless, they go to
  /// standard error.
  virtual void NoteAfterEnd(const std::string& /*lines*/) {}
  /// The program is ending: show the last screen; the device restores what it changed.
  /// Ending on a stop signal, a terminal leaves its cursor below the screen.
  virtual void Finish(const Screen& screen) = 0;
  /// Finish for a screen the shell must not write into (an error screen, a report): a
  /// terminal leaves its cursor below it, as on a stop signal.
  virtual void FinishBelow(const Screen& screen) { Finish(screen); }
};

}  // namespace druv
