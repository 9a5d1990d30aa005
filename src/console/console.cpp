#include "console/console.h"

#include "console/interrupt.h"
#include "textfile/write_behind.h"

namespace druv {

void Console::Refresh() {
  CheckForStop();
  device_.Present(screen_, false);
}

std::optional<Key> Console::PollKey() {
  CheckForStop();
  return device_.PollKey();
}

std::optional<Key> Console::WaitKey() {
  CheckForStop();
  AwaitWritesBehind();  // the screen shown counts only what is in the files
  std::optional<Key> key = device_.WaitKey(screen_);
  CheckForStop();
  return key;
}

void Console::WaitForAnyKey() {
  // Dropped before the screen is shown: a key pressed on seeing it always counts, and one
  // typed ahead during the work never passes a screen unseen.
  device_.DropTypedKeys();
  WaitKey();
}

void Console::PlayTone(int hz, double ticks) {
  CheckForStop();
  device_.Present(screen_, true);  // what is on the screen stays up while the tone sounds
  device_.PlayTone(hz, ticks);
}

void Console::Finish(bool below) {
  AwaitWritesBehind();
  if (below) {
    device_.FinishBelow(screen_);
  } else {
    device_.Finish(screen_);
  }
}

}  // namespace druv
