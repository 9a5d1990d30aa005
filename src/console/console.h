#pragma once

#include <optional>

#include "console/device.h"
#include "console/screen.h"

namespace druv {

/// What the program draws on and reads keys from: the screen in memory and the device
/// that shows it. Every part draws through `screen()`.
class Console {
 public:
  explicit Console(Device& device) : device_(device) {}

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Device& device() { return device_; }

  /// Lets the device show the screen if a frame is due, and notices a stop signal.
  /// Cheap enough to call after every input line.
  void Refresh();
  /// The next waiting key, or empty; never blocks.
  std::optional<Key> PollKey();
  /// Waits for any key pressed from now on and throws it away. Returns at once when no
  /// key can come.
  void WaitForAnyKey();
  /// Waits for a key; empty when no key can ever come.
  std::optional<Key> WaitKey();
  void PlayTone(int hz, double ticks);
  /// Shows the final screen and lets the device restore the terminal. `below`: the shell
  /// goes on below the screen, not where its cursor stands.
  void Finish(bool below = false);

 private:
  Screen screen_;
  Device& device_;
};

}  // namespace druv
