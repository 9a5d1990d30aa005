#include "console/progress_presenter.h"

#include "console/console.h"

namespace druv {
namespace {

// The presenter open now. Work that holds no Console finds it here; it is set and reset
// only by the presenters' lifetimes, on the one thread that draws.
ProgressPresenter* g_open = nullptr;

}  // namespace

ProgressPresenter::ProgressPresenter(Console& console) : console_(console), outer_(g_open) {
  g_open = this;
}

ProgressPresenter::~ProgressPresenter() {
  g_open = outer_;
}

void PresentProgress() {
  if (g_open != nullptr) g_open->console_.Refresh();
}

}  // namespace druv
