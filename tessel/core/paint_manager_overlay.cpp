// Paint manager: window timers, the fast timer, tooltip, balloon, message and progress overlay,
// caret.
#include <algorithm>

#include "tessel/core/backend/window_system.h"
#include "tessel/core/manager.h"
#include "tessel/core/mcontrol.h"
#include "tessel/core/mcontrol_font.h"
#include "tessel/core/paint_manager.h"
#include "tessel/core/render.h"
#include "tessel/core/tooltip_wnd.h"

namespace {
// Caret blink period, how long a message stays fully shown before it fades, the fade tick and the
// progress tick, all in milliseconds.
constexpr unsigned kCaretBlinkMs = 530;
constexpr unsigned kMessageHoldMs = 3000;
constexpr unsigned kFadeStepMs = 50;
constexpr unsigned kProgressStepMs = 10;
}  // namespace

// ---- Window timers ----------------------------------------------------------------------------

int PaintManager::SetTimer(MControl* control, unsigned key, unsigned milliseconds) {
  // Without a window no timer is set and 0 is returned.
  if (!HasWindow()) return 0;
  return timers_.Set(hwnd_, control, key, milliseconds);
}

void PaintManager::KillTimer(MControl* control, unsigned key) { timers_.Kill(control, key); }

void PaintManager::KillTimer(MControl* control) { timers_.Kill(control); }

void PaintManager::ClearTimers() { timers_.Clear(); }

void PaintManager::OnTimer(uintptr_t id) {
  auto& ws = WindowSystem::Get();
  switch (id) {
    // These ids belong to the manager's own overlays and caret. Every other id goes to the
    // controls that timers_ registered under it.
    case WindowTimers::kCaretBlink:
      InvalidateRect(caret_rect_, 0);
      caret_phase_ ^= 1;
      return;
    case WindowTimers::kMessageHold:
      ws.KillTimer(hwnd_, WindowTimers::kMessageHold);
      ws.SetTimer(hwnd_, WindowTimers::kMessageFade, kFadeStepMs);
      return;
    case WindowTimers::kMessageFade:
      // From 255 the alpha drops 10 per 50 ms tick. After 24 ticks it is 15, below 20, so the
      // overlay vanishes after about 1.2 s.
      message_alpha_ -= 10;
      if (message_alpha_ < 20) {
        // Gone: the overlay is ready for the next message or progress run.
        message_alpha_ = 0;
        progress_shown_ = 0;
        progress_target_ = 0;
        ws.KillTimer(hwnd_, WindowTimers::kMessageFade);
        Invalidate();
      }
      InvalidateRect(message_rect_, 0);
      return;
    case WindowTimers::kProgress:
      // The bar grows 2 per 10 ms tick until it reaches the target. From 0 to a target of 50 that
      // takes 25 ticks. A bar that reaches 100 starts the fade.
      progress_shown_ += 2;
      if (progress_shown_ >= progress_target_) {
        progress_shown_ = std::max(progress_target_, 0);
        ws.KillTimer(hwnd_, WindowTimers::kProgress);
      }
      InvalidateRect(message_rect_, 0);
      if (progress_shown_ >= 100) ws.SetTimer(hwnd_, WindowTimers::kMessageFade, kFadeStepMs);
      return;
    default: break;
  }
  ControlDispatchScope scope;
  const auto alive = Life();
  // The list is copied, so a control that kills or sets timers from its tick does not disturb the
  // loop.
  const std::vector<MControl*> due = timers_.ControlsFor(hwnd_, id);
  for (MControl* c : due) {
    if (alive.expired()) return;
    // A control killed or removed by an earlier tick of this round is skipped.
    const std::vector<MControl*> still = timers_.ControlsFor(hwnd_, id);
    if (std::find(still.begin(), still.end(), c) != still.end()) c->OnTimer();
  }
}

// ---- Fast timer -------------------------------------------------------------------------------

unsigned PaintManager::SetMTimer(unsigned milliseconds) {
  // Only one fast timer is kept: a new request kills the earlier one first.
  if (const unsigned old = fast_timer_id_.load(); old != 0) RKTimer::KillTimer(old);
  const unsigned id = RKTimer::SetTimer(milliseconds);
  fast_timer_id_ = id;
  return id;
}

// The stored id is cleared only when it is the one being killed, so killing a stale id leaves the
// current timer counted.
void PaintManager::KillMTimer(unsigned id) {
  RKTimer::KillTimer(id);
  if (id == fast_timer_id_) fast_timer_id_ = 0;
}

void PaintManager::KillMTimer() {
  RKTimer::KillTimer();
  fast_timer_id_ = 0;
}

void PaintManager::AddMTimer(MControl* control) {
  if (control == nullptr) return;
  // The lock keeps registration in step with OnMTimer running on the timer thread.
  std::lock_guard guard(fast_lock_);
  fast_controls_.push_back(control);
}

void PaintManager::DeleteFSTimer(MControl* control) {
  std::lock_guard guard(fast_lock_);
  // Removes every entry of the control.
  fast_controls_.erase(std::remove(fast_controls_.begin(), fast_controls_.end(), control),
                       fast_controls_.end());
}

// Runs on the timer thread: controls only change state and ask for a redraw.
void PaintManager::OnMTimer(unsigned id) {
  // Ticks of a timer that was replaced or killed are ignored. The lock is held for the whole pass,
  // so Add and Delete from other threads wait for it.
  if (id != fast_timer_id_) return;
  ControlDispatchScope scope;
  std::lock_guard guard(fast_lock_);
  for (MControl* c : fast_controls_)
    if (c->IsRunTimer() && c->IsVisible() && c->IsParentVisible()) c->OnTimer();
}

// ---- Tooltip ----------------------------------------------------------------------------------

void PaintManager::SetTooltip(const std::wstring& text, const MRect& rect) {
  // Empty text hides the tooltip and marks it inactive, but keeps the stored text and rectangle.
  if (text.empty()) {
    tooltip_active_ = false;
    if (tooltip_wnd_) tooltip_wnd_->Hide();
    return;
  }
  tooltip_text_ = text;
  tooltip_rect_ = rect;
  tooltip_active_ = true;
  if (!HasWindow()) return;
  // The tooltip window is created on first use. It shows 2 px below the rectangle's bottom-left
  // corner, in screen coordinates.
  if (!tooltip_wnd_) tooltip_wnd_ = std::make_unique<MTooltipWnd>(hwnd_);
  MPoint at(rect.left, rect.bottom + 2);
  WindowSystem::Get().ClientToScreen(hwnd_, &at);
  tooltip_wnd_->Show(text, at);
}

void PaintManager::ClearTooltip() {
  tooltip_text_.clear();
  tooltip_active_ = false;
  tooltip_owner_ = 0;
  if (tooltip_wnd_) tooltip_wnd_->Hide();
}

// ---- Balloon ----------------------------------------------------------------------------------

int PaintManager::SetAirBladderMsg(const std::wstring& text, MPoint screen, int type, int mode) {
  // The message is stored even without a window, so ShowAirBladder can report it later. The
  // balloon window comes from the registered factory on first use, and only when there is a window
  // and a factory.
  air_bladder_.text = text;
  air_bladder_.point = screen;
  air_bladder_.type = type;
  air_bladder_.mode = mode;
  ++air_bladder_.messages;
  if (!air_bladder_wnd_ && HasWindow()) {
    if (AirBladderFactory factory = GetAirBladderFactory()) air_bladder_wnd_ = factory(hwnd_);
  }
  if (air_bladder_wnd_) air_bladder_wnd_->SetAirBladderMsg(text, screen, type, mode);
  return 1;
}

int PaintManager::ShowAirBladder(int command, uintptr_t owner_key) {
  // Nothing is shown until a message has been set at least once.
  if (air_bladder_.messages == 0) return 0;
  const bool show = command != SW_HIDE;
  // Leaving one control must not hide a balloon that another control (or the dialog) shows.
  if (!show && owner_key != 0 && owner_key != air_bladder_.owner) return 0;
  if (show) air_bladder_.owner = owner_key;
  air_bladder_.shown = show ? 1 : 0;
  if (air_bladder_wnd_) air_bladder_wnd_->ShowBalloon(show ? SW_SHOW : SW_HIDE);
  return 1;
}

MPoint PaintManager::ClientToScreen(MPoint client) const {
  if (HasWindow()) WindowSystem::Get().ClientToScreen(hwnd_, &client);
  return client;
}

HWND PaintManager::GetToolTipWnd() const {
  return tooltip_wnd_ ? tooltip_wnd_->GetHwnd() : nullptr;
}

// ---- Message and progress overlay -------------------------------------------------------------

void PaintManager::SetMessage(const std::wstring& text, const MRect& rect, int level) {
  auto& ws = WindowSystem::Get();
  // A new message restarts the cycle: full alpha, hold, then fade. It also clears progress, so the
  // overlay draws as a plain message.
  ws.KillTimer(hwnd_, WindowTimers::kMessageHold);
  ws.KillTimer(hwnd_, WindowTimers::kMessageFade);
  const MRect old = message_rect_;
  message_alpha_ = 255;
  message_text_ = text;
  message_rect_ = rect;
  message_level_ = level;
  progress_shown_ = 0;
  progress_target_ = 0;
  // The union repaints both where the old message was and where the new one goes.
  InvalidateRect(old.Union(rect), 0);
  ws.SetTimer(hwnd_, WindowTimers::kMessageHold, kMessageHoldMs);
}

void PaintManager::SetProgress(int target, const std::wstring& text, const MRect& rect, int level) {
  // Repeating the current target changes nothing, not even the text.
  if (target == progress_target_) return;
  auto& ws = WindowSystem::Get();
  // A target below 5 starts a new run, so a fade left from the previous run is stopped.
  if (target < 5) ws.KillTimer(hwnd_, WindowTimers::kMessageFade);
  message_alpha_ = 255;
  message_text_ = text;
  message_level_ = level;
  progress_target_ = target;
  const MRect old = message_rect_;
  // With no rectangle the overlay is a 58 px strip across the client area, ending 2 px above its
  // bottom.
  if (rect.IsEmpty()) {
    const MRect c = GetClientRect();
    message_rect_ = MRect(c.left, c.bottom - 60, c.right, c.bottom - 2);
  } else {
    message_rect_ = rect;
  }
  InvalidateRect(old.Union(message_rect_), 0);
  // Short jumps are shown at once. From 40, a target of 44 shows 44. From 96, a target of 100
  // shows 100 and starts the fade. Longer jumps are animated by the progress timer.
  if (target - progress_shown_ < 6) {
    progress_shown_ = target;
    if (progress_shown_ > 99) ws.SetTimer(hwnd_, WindowTimers::kMessageFade, kFadeStepMs);
  } else {
    ws.SetTimer(hwnd_, WindowTimers::kProgress, kProgressStepMs);
  }
}

void PaintManager::DrawMessageOverlay(cairo_t* cr) {
  // At alpha 10 or less, or with no text, nothing is drawn. Every colour below carries the current
  // fade alpha except the bar and its track.
  if (message_alpha_ <= 10 || message_text_.empty()) return;
  const uint8_t a = static_cast<uint8_t>(std::clamp(message_alpha_, 0, 255));
  const MRect r = message_rect_;
  MRender::DrawColor(cr, r, ArgbFromColorRef(0xE6E6E6, a));
  MRender::DrawColor(cr, r.Inflate(-2, -2), ArgbFromColorRef(0xFEFEFE, a));
  MFont font;
  font.face = Manager::GetFontName();
  font.size = 12;
  const ARGB text = ArgbFromColorRef(0x050505, a);
  const bool progress = progress_target_ > 0 || progress_shown_ > 0;
  // A plain message wraps inside a fixed 190 by 50 box.
  if (!progress) {
    MRender::DrawTextW(cr, message_text_, MRect::FromXYWH(r.left + 5, r.top + 5, 190, 50), text,
                       font, MDT_LEFT | MDT_VCENTER | MDT_WORDBREAK);
    return;
  }
  MRender::DrawTextW(cr, message_text_, MRect::FromXYWH(r.left + 5, r.top + 5, r.Width() - 10, 30),
                     text, font, MDT_CENTER | MDT_VCENTER | MDT_SINGLELINE);
  MRender::DrawColor(cr, MRect(r.left + 10, r.bottom - 15, r.right - 20, r.bottom - 14),
                     0xC8C8C8C8);
  // The bar spans the overlay's width less 20 px in proportion to the shown value. With a 220 px
  // overlay at 50 it is 100 px wide.
  const int bar = progress_shown_ * (r.Width() - 20) / 100;
  MRender::DrawColor(cr, MRect::FromXYWH(r.left + 10, r.bottom - 16, bar, 3), 0xFEFFE100);
}

// ---- Caret ------------------------------------------------------------------------------------

void PaintManager::CreateCaret(int width, int height) {
  // Changes the caret's size and keeps its position.
  caret_rect_ = MRect::FromXYWH(caret_rect_.left, caret_rect_.top, width, height);
}

void PaintManager::SetCaretPos(MControl* owner, int x, int y) {
  const MRect old = caret_rect_;
  // Moves the caret and keeps its size. Both old and new places are repainted, and the window
  // system is given the caret rectangle as the text input area.
  caret_rect_ = MRect::FromXYWH(x, y, old.Width(), old.Height());
  caret_owner_ = owner;
  InvalidateRect(old, 0);
  InvalidateRect(caret_rect_, 0);
  if (HasWindow()) WindowSystem::Get().SetTextInputRect(hwnd_, caret_rect_);
}

void PaintManager::ShowCaret(int on) {
  auto& ws = WindowSystem::Get();
  if (on) {
    caret_shown_ = 1;
    caret_phase_ = 1;
    // The caret starts in its visible phase and then toggles on each blink tick.
    ws.SetTimer(hwnd_, WindowTimers::kCaretBlink, kCaretBlinkMs);
  } else {
    caret_shown_ = 0;
    ws.KillTimer(hwnd_, WindowTimers::kCaretBlink);
  }
  InvalidateRect(caret_rect_, 0);
}

void PaintManager::DrawCaret(cairo_t* cr, const MRect&) {
  if (caret_owner_ == nullptr || !caret_shown_) return;
  // The caret stops blinking and hides itself once its owner loses focus or the window loses
  // system focus. ShowCaret must be called to start it again.
  if (!caret_owner_->IsFocused() || WindowSystem::Get().GetFocus() != hwnd_) {
    WindowSystem::Get().KillTimer(hwnd_, WindowTimers::kCaretBlink);
    caret_shown_ = 0;
    return;
  }
  if (!caret_phase_) return;
  ARGB colour = 0xFF000000;
  // Owners that carry a text colour give the caret that colour, with the alpha byte replaced by a
  // fixed value.
  if (auto* f = dynamic_cast<MControlFont*>(caret_owner_)) colour = f->GetTextColor();
  MRender::DrawColor(cr, caret_rect_, (colour & 0x00FFFFFF) | 0xFE000000);
}

// ---- Clipboard --------------------------------------------------------------------------------

std::wstring PaintManager::GetClipboardText() {
  // Without a window the clipboard reads as empty and writes are ignored.
  return HasWindow() ? WindowSystem::Get().GetClipboardText() : std::wstring();
}

void PaintManager::SetClipboardText(const std::wstring& text) {
  if (HasWindow()) WindowSystem::Get().SetClipboardText(text);
}
