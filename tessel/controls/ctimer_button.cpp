/*
 * Runs a ten-second countdown on a push button. SetRun stamps the start time, and each timer tick
 * recomputes the whole seconds left, redrawing only when that number changes. The tick past the
 * end stops the countdown and posts the base click. Atomics hold the running flag, the start time
 * and the shown count, because ticks and UI calls both touch them.
 */
#include "tessel/controls/ctimer_button.h"

#include <algorithm>

#include "tessel/controls/control_creator.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/control_factory.h"

namespace {
const ControlRegistrar kRegistrar(L"CTimerButton", &CreateTitled<CTimerButton>);
}  // namespace

CTimerButton::CTimerButton(MObject* parent, unsigned id, const MRect& rect,
                           const std::wstring& title, int visible, int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
  frame_size_ = 4;
  run_timer_ = 1;
}

CTimerButton::~CTimerButton() {
  // No tick may reach the button once its members go.
  if (manager_ != nullptr) manager_->DeleteFSTimer(this);
}

void CTimerButton::InitControl(ControlHost* manager) {
  // Moving to another window first drops the registration with the old one.
  if (manager_ != nullptr && manager_ != manager) manager_->DeleteFSTimer(this);
  MButton::InitControl(manager);
  if (manager == nullptr) return;
  manager->DeleteFSTimer(this);  // registered once, however often it is attached
  manager->AddMTimer(this);
}

int CTimerButton::SecondsLeft(int64_t now) const {
  // Elapsed time is cut to whole seconds before subtracting: 2500 ms after the start gives (10000
  // - 2000) / 1000 = 8.
  return static_cast<int>((kCountdownMs - (now - started_ms_) / 1000 * 1000) / 1000);
}

std::wstring CTimerButton::GetShownTitle() const {
  if (!running_) return title_;
  return title_ + L"(" + std::to_wstring(shown_seconds_.load()) + L"s)";
}

void CTimerButton::SetRun(int on) {
  if (!enabled_) return;
  started_ms_ = WindowSystem::Get().Now();
  shown_seconds_ = static_cast<int>(kCountdownMs / 1000);
  running_ = on ? 1 : 0;
  cache_valid_ = 0;
  UpdateControl(1);
}

int CTimerButton::OnControlTimer() {
  if (!running_) return 0;
  const int64_t now = WindowSystem::Get().Now();
  if (now - started_ms_ > kCountdownMs) {
    // The exchange lets only one path clear the flag, so a real click that stopped the countdown
    // meanwhile prevents the self-click.
    if (!running_.exchange(0)) return 0;
    cache_valid_ = 0;
    UpdateControl(1);
    // The click goes to the parent from the UI thread, as a real one would.
    WindowSystem::Get().PostTask([this, alive = std::weak_ptr<int>(alive_)] {
      if (alive.lock()) MButton::OnClick();
    });
    return 1;
  }
  const int left = std::max(SecondsLeft(now), 0);
  if (shown_seconds_.exchange(left) != left) {
    cache_valid_ = 0;
    UpdateControl(1);
  }
  return 1;
}

void CTimerButton::OnClick() {
  if (running_.exchange(0)) {
    cache_valid_ = 0;
    UpdateControl(1);
  }
  MButton::OnClick();
}
