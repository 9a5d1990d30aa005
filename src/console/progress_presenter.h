#pragma once

namespace druv {

class Console;

/// Lets long work that draws on the screen but is handed no Console (a converter gets the
/// Screen alone) have the screen presented as it goes. The run sequence opens one over the
/// conversion phase; with none open, PresentProgress does nothing, as for a converter that
/// a test runs on a bare Screen. Nests: the last one opened serves.
class ProgressPresenter {
 public:
  explicit ProgressPresenter(Console& console);
  ~ProgressPresenter();
  ProgressPresenter(const ProgressPresenter&) = delete;
  ProgressPresenter& operator=(const ProgressPresenter&) = delete;

 private:
  friend void PresentProgress();

  Console& console_;
  ProgressPresenter* outer_;  // the one open before, served again once this one goes
};

/// Console::Refresh() of the open presenter: the device shows the screen if a frame is
/// due, and a stop signal throws Interrupted. Cheap enough for every few hundred lines.
void PresentProgress();

}  // namespace druv
