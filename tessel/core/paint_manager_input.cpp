// Paint manager: window messages, pointer, wheel, keys, focus and capture.
#include <algorithm>

#include "tessel/core/backend/window_system.h"
#include "tessel/core/mcontrol.h"
#include "tessel/core/paint_manager.h"

namespace {

// Packs the three modifier states into one value through KeyModifiers. PreTranslateMessage
// compares it only with 0 and kModShift, so Tab with Ctrl or Alt held moves no focus.
int CurrentModifiers() {
  auto& ws = WindowSystem::Get();
  return KeyModifiers(ws.IsKeyDown(VK_CONTROL), ws.IsKeyDown(VK_SHIFT), ws.IsKeyDown(VK_MENU));
}

// The modifiers one by one (the combined value cannot tell Ctrl+Shift from Ctrl).
EditKeyState CurrentKeyState() {
  auto& ws = WindowSystem::Get();
  EditKeyState keys;
  keys.ctrl = ws.IsKeyDown(VK_CONTROL);
  keys.shift = ws.IsKeyDown(VK_SHIFT);
  keys.alt = ws.IsKeyDown(VK_MENU);
  return keys;
}

// Client coordinates of a pointer message, taken from lParam.
MPoint PointOf(LPARAM lParam) { return MPoint(LParamX(lParam), LParamY(lParam)); }

// The control is the container or lies inside it. A press on a container leaves the focus of
// a control inside it alone until the press reaches the control it lands on, so an open
// in-place editor is not closed and reopened by a press on its own owner.
bool IsWithin(const MControl* control, const MControl* container) {
  // Walks the owner chain upward from the control. A null control gives false. A null container
  // also gives false, because the loop stops before it reaches null.
  for (const MControl* c = control; c != nullptr; c = c->GetOwnerControl())
    if (c == container) return true;
  return false;
}

// Marks the handling of a button press: a focus change inside it hides the focus ring. The
// flag is the manager's: left alone when the press destroyed the manager.
class PointerPress {
 public:
  // Saves the flag's current value and sets it to 1 for the length of the handler. A double click
  // that arrives while a press is marked therefore restores 1, not 0.
  PointerPress(int& flag, std::weak_ptr<const char> life)
      : flag_(flag), outer_(flag), life_(std::move(life)) {
    flag_ = 1;
  }
  // The flag lives in the manager, so it is written back only while the manager's life token is
  // still held.
  ~PointerPress() {
    if (!life_.expired()) flag_ = outer_;
  }

 private:
  int& flag_;
  int outer_;
  std::weak_ptr<const char> life_;
};

// Null-safe test that the control can take the pointer at p. It must be visible, set to respond,
// contain the point and agree through its own OnCheckMouseResponse.
bool Accepts(MControl* c, unsigned flags, MPoint p) {
  return c != nullptr && c->IsVisible() && c->GetRresponse() && c->PtInRect(p) &&
         c->OnCheckMouseResponse(flags, p);
}

}  // namespace

// Every control sees the message before the manager. The first nonzero answer ends handling with
// 0. If a control destroys the manager, the result is 1 and no member is touched afterwards. The
// dispatch scope closes before the switch, so the manager's own handlers open their own.
LRESULT PaintManager::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  {
    ControlDispatchScope scope;
    const auto alive = Life();
    for (MControl* c : GetControls()) {
      if (c->OnWindowMessage(message, wParam, lParam) != 0) return 0;
      if (alive.expired()) return 1;
    }
  }
  const unsigned flags = static_cast<unsigned>(wParam);
  int r = 0;
  switch (message) {
    case WM_PAINT: r = OnPaint(); break;
    case WM_GETMINMAXINFO: {
      // Only positive configured sizes override the system's values, and zero leaves them alone. A
      // maximum sets both the tracking limit and the maximized size.
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (info != nullptr) {
        if (min_size_.cx > 0) info->ptMinTrackSize.x = min_size_.cx;
        if (min_size_.cy > 0) info->ptMinTrackSize.y = min_size_.cy;
        if (max_size_.cx > 0) info->ptMaxTrackSize.x = info->ptMaxSize.x = max_size_.cx;
        if (max_size_.cy > 0) info->ptMaxTrackSize.y = info->ptMaxSize.y = max_size_.cy;
      }
      r = 1;
      break;
    }
    case WM_CHAR: r = OnChar(static_cast<wchar_t>(wParam)); break;
    // These messages are answered as handled without further work.
    case WM_CREATE:
    case WM_DESTROY:
    case WM_SIZE:
    case WM_MOUSEHOVER: r = 1; break;
    // Releases the manager's data as the last message of the window arrives.
    case WM_NCDESTROY:
      DestroyData();
      r = 1;
      break;
    case WM_NCACTIVATE: r = OnNcActivate(static_cast<int>(wParam)); break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: r = OnKeyDown(static_cast<int>(wParam)); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: r = OnKeyUp(static_cast<int>(wParam)); break;
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
      // The message is reflected to the child window at the message number plus
      // TESSEL_REFLECT_OFFSET, and the child's result is returned as is. Without a valid child the
      // result is 0.
      HWND child = reinterpret_cast<HWND>(lParam);
      if (child != nullptr && WindowSystem::Get().IsWindow(child))
        return WindowSystem::Get().SendMessageW(child, message + TESSEL_REFLECT_OFFSET, wParam,
                                                lParam);
      break;
    }
    // Timer ticks always answer 0, whatever OnTimer did.
    case WM_TIMER: OnTimer(static_cast<uintptr_t>(wParam)); return 0;
    case WM_MOUSEMOVE: r = OnMouseMove(flags, PointOf(lParam)); break;
    case WM_MOUSELEAVE: r = OnMouseLeave(); break;
    case WM_MOUSEWHEEL:
      // The pointer position of a wheel message is in screen coordinates. OnMouseWheel converts it
      // to client coordinates.
      r = OnMouseWheel(LowWord(wParam), WheelDelta(wParam), PointOf(lParam));
      break;
    case WM_LBUTTONDOWN: r = OnLButtonDown(flags, PointOf(lParam)); break;
    case WM_LBUTTONUP: r = OnLButtonUp(flags, PointOf(lParam)); break;
    case WM_LBUTTONDBLCLK: r = OnLButtonDblClk(flags, PointOf(lParam)); break;
    case WM_RBUTTONDOWN: r = OnRButtonDown(flags, PointOf(lParam)); break;
    case WM_RBUTTONUP: r = OnRButtonUp(flags, PointOf(lParam)); break;
    case WM_RBUTTONDBLCLK: r = OnRButtonDblClk(flags, PointOf(lParam)); break;
    default: break;
  }
  return r ? 1 : 0;
}

// Returns 1, and so swallows the key, only when Tab or Shift+Tab actually moves the focus. A Tab
// that finds no other control falls through to normal handling.
int PaintManager::PreTranslateMessage(const MSG* msg) {
  if (msg == nullptr) return 0;
  if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && msg->wParam == VK_TAB) {
    const int mods = CurrentModifiers();
    MControl* next = nullptr;
    if (mods == 0) next = GetNextFocusableControl();
    else if (mods == kModShift) next = GetPrevFocusableControl();
    // The keyboard user is shown where the focus is, even when it stays where it was.
    if (next != nullptr) ShowFocusRing(true);
    if (next != nullptr && next != focus_) {
      SetFocusControl(next);
      return 1;
    }
  }
  return 0;
}

// ---- Focus
// ----------------------------------------------------------------------------------------

void PaintManager::SetFocusControl(MControl* control) {
  // Setting the same control again neither repaints nor notifies anyone.
  if (control == focus_) return;
  MControl* old = focus_;
  // The ring leaves the old control; a focus moved by the pointer hides it.
  if (focus_ring_ && old != nullptr) InvalidateRect(FocusRingRect(old), 0);
  // The old ring area is invalidated before the flag is cleared, so the ring is erased even when a
  // pointer press hides it.
  if (pointer_press_) focus_ring_ = 0;
  // focus_ changes before the notifications, so handlers already see the new focus. The old
  // control hears of its loss before the new one hears of its gain.
  focus_ = control;
  ControlDispatchScope scope;
  if (old != nullptr) old->SetControlFocus(0);
  if (control != nullptr) control->SetControlFocus(1);
  if (focus_ring_ && focus_ != nullptr) InvalidateRect(FocusRingRect(focus_), 0);
}

// Without a window the flag stays as it was.
void PaintManager::SetCapture() {
  if (!HasWindow()) return;
  WindowSystem::Get().SetCapture(hwnd_);
  captured_ = 1;
}

void PaintManager::ReleaseCapture() {
  // The system capture is released only while this window still holds it, so capture taken by
  // another window is left alone. The flag is cleared either way.
  if (captured_ && WindowSystem::Get().GetCapture() == hwnd_) WindowSystem::Get().ReleaseCapture();
  captured_ = 0;
}

void PaintManager::SetCursor(CursorKind kind) { WindowSystem::Get().SetCursor(kind); }

LRESULT PaintManager::SendMessageW(UINT message, WPARAM wParam, LPARAM lParam) {
  return HasWindow() ? WindowSystem::Get().SendMessageW(hwnd_, message, wParam, lParam) : 0;
}

LRESULT PaintManager::PostMessageW(UINT message, WPARAM wParam, LPARAM lParam) {
  // Posting goes through SendMessageW, so the message is handled before this returns.
  return SendMessageW(message, wParam, lParam);
}

// ---- Pointer
// --------------------------------------------------------------------------------------

int PaintManager::OnMouseMove(unsigned flags, MPoint point) {
  ControlDispatchScope scope;
  // Asks once for a leave notice. OnMouseLeave and OnNcActivate clear tracking_ so that the next
  // move asks again.
  if (!tracking_ && HasWindow()) {
    WindowSystem::Get().TrackMouseLeave(hwnd_);
    tracking_ = 1;
  }
  if (hover_ != nullptr) {
    // While the pointer stays on the hovered control and the control still accepts it, only that
    // control gets the move.
    if (hover_->PtInRect(point) && hover_->OnCheckMouseResponse(flags, point) && tracking_) {
      hover_->OnMouseMove(flags, point);
      return 1;
    }
    ClearTooltip();
  }
  // During a press the hover is kept on the pressed control until the button is released.
  if (pressing_) return 1;
  if (!tracking_) hover_ = nullptr;
  const auto alive = Life();
  MControl* hit = nullptr;
  // Every control gets the move so it can update its own state. The last control in list order
  // that contains the point and responds becomes the hover.
  for (MControl* c : GetControls()) {
    c->OnMouseMove(flags, point);
    if (alive.expired()) return 1;
    if (c->PtInRect(point) && c->GetRresponse() && c->OnCheckMouseResponse(flags, point)) hit = c;
  }
  // A control removed during the moves is not taken as hover.
  const auto live = GetControls();
  hover_ = std::find(live.begin(), live.end(), hit) != live.end() ? hit : nullptr;
  return 1;
}

// The old hover gets a move at (-1,-1) so that it drops its hover look. hover_ is cleared first,
// so a re-entrant move does not reach it again. During a press the hover is kept.
int PaintManager::OnMouseLeave() {
  ClearTooltip();
  tracking_ = 0;
  if (!pressing_ && hover_ != nullptr) {
    ControlDispatchScope scope;
    MControl* old = hover_;
    hover_ = nullptr;
    old->OnMouseMove(0, MPoint(-1, -1));
  }
  return 1;
}

int PaintManager::OnMouseHover(unsigned, MPoint) { return 1; }

// Each whole notch is one scroll step. With WHEEL_DELTA 120, delta 240 gives 2 steps with
// direction 0, and delta -120 gives 1 step with direction 1. A delta of 60 gives no step and
// returns 0.
int PaintManager::OnMouseWheel(unsigned, int delta, MPoint screen_point) {
  MPoint p = screen_point;
  if (HasWindow()) WindowSystem::Get().ScreenToClient(hwnd_, &p);
  const int notches = delta / WHEEL_DELTA;
  const int steps = notches < 0 ? -notches : notches;
  const unsigned direction = notches <= 0 ? 1 : 0;
  ControlDispatchScope scope;
  const auto alive = Life();
  int any = 0;
  // In each step the hover tries first, then the first control in list order that scrolls. Returns
  // 1 if any step was taken.
  for (int i = 0; i < steps; ++i) {
    int consumed = hover_ != nullptr && hover_->OnScroll(1, direction, p) ? 1 : 0;
    if (alive.expired()) return 1;
    if (!consumed) {
      for (MControl* c : GetControls()) {
        const int scrolled = c->OnScroll(1, direction, p);
        if (alive.expired()) return 1;
        if (scrolled) {
          consumed = 1;
          break;
        }
      }
    }
    any |= consumed;
  }
  return any;
}

int PaintManager::OnLButtonDown(unsigned flags, MPoint point) {
  ControlDispatchScope scope;
  const auto alive = Life();
  PointerPress press(pointer_press_, alive);
  // A plain press ends the double-click state that OnLButtonDblClk set.
  left_dblclk_ = 0;
  // A press that arrives without a move first (the pointer warped) finds its control now.
  if (hover_ == nullptr || !hover_->PtInRect(point)) OnMouseMove(flags, point);
  if (alive.expired()) return 1;
  // The focus stays while the press lands in the focused control's container: the container
  // passes the press down and moves the focus itself when it lands elsewhere.
  if (focus_ != nullptr && !IsWithin(focus_, hover_)) SetFocusControl(nullptr);
  if (alive.expired()) return 1;
  if (Accepts(hover_, flags, point)) {
    MControl* pressed = hover_;
    if (pressed->IsDragDrop() && pressed->IsEnabled()) {
      drag_armed_ = 1;
      // Any bitmap from an earlier press is destroyed before it is replaced.
      if (drag_bitmap_) cairo_surface_destroy(drag_bitmap_);
      drag_bitmap_ = pressed->GetControlDropBitmap();
    }
    // pressing_ is set before the focus change and the control's handler run. Moves made meanwhile
    // then keep the hover on this control.
    pressing_ = 1;
    if (!IsWithin(focus_, pressed)) SetFocusControl(pressed);
    if (alive.expired()) return 1;
    const int consumed = pressed->OnLButtonDown(flags, point);
    if (alive.expired()) return 1;
    // Capture is taken only if the control is still hovered and still accepts the point after its
    // handler ran. Once capture is taken, the press counts as handled even when the control
    // returned 0.
    if (!captured_ && hover_ == pressed && Accepts(pressed, flags, point)) {
      SetCapture();
      return 1;
    }
    if (consumed) return 1;
  }
  // A press no control kept is passed to the system as a caption press. The system then moves the
  // window, after capture and the press state are dropped.
  if (window_drag_ && HasWindow()) {
    ReleaseCapture();
    pressing_ = 0;
    WindowSystem::Get().SendMessageW(hwnd_, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION),
                                     MakeLParam(point.x, point.y));
  }
  return 1;
}

int PaintManager::OnLButtonUp(unsigned flags, MPoint point) {
  ControlDispatchScope scope;
  // Capture and the press state end before the control is told, so a move caused by its handler
  // can choose a new hover.
  ReleaseCapture();
  pressing_ = 0;
  drag_armed_ = 0;
  if (hover_ != nullptr && hover_->IsVisible() && hover_->GetRresponse()) {
    MControl* released = hover_;
    const MRect before = released->GetRect();
    const auto alive = Life();
    released->OnLButtonUp(flags, point);
    if (alive.expired()) return 1;
    // The rectangle is read before the handler, which may move the control. A release outside
    // where the control was clears the hover, and the next move finds the control under the
    // pointer.
    if (hover_ == released && !before.Contains(point)) hover_ = nullptr;
  }
  return 1;
}

int PaintManager::OnLButtonDblClk(unsigned flags, MPoint point) {
  ControlDispatchScope scope;
  const auto alive = Life();
  PointerPress press(pointer_press_, alive);
  // Set for the control's handlers to see. It stays set until the next left press or until
  // deactivation.
  left_dblclk_ = 1;
  // Like a press, a double click that arrives without a move first (the pointer was reported
  // leaving in between) finds its control now.
  if (hover_ == nullptr || !hover_->PtInRect(point)) OnMouseMove(flags, point);
  if (alive.expired()) return 1;
  if (hover_ != nullptr) {
    MControl* target = hover_;
    target->OnLButtonDblClk(flags, point);
    if (alive.expired()) return 1;
    // As on release, a double click outside the control's rectangle clears the hover.
    if (hover_ == target && !target->GetRect().Contains(point)) hover_ = nullptr;
  }
  return 1;
}

// Follows OnLButtonDown without drag arming or window dragging. The control's answer is ignored,
// and capture is taken under the same test.
int PaintManager::OnRButtonDown(unsigned flags, MPoint point) {
  ControlDispatchScope scope;
  const auto alive = Life();
  PointerPress press(pointer_press_, alive);
  right_dblclk_ = 0;
  if (hover_ == nullptr || !hover_->PtInRect(point)) OnMouseMove(flags, point);
  if (alive.expired()) return 1;
  // The focus stays while the press lands in the focused control's container: the container
  // passes the press down and moves the focus itself when it lands elsewhere.
  if (focus_ != nullptr && !IsWithin(focus_, hover_)) SetFocusControl(nullptr);
  if (alive.expired()) return 1;
  if (Accepts(hover_, flags, point)) {
    MControl* pressed = hover_;
    pressing_ = 1;
    if (!IsWithin(focus_, pressed)) SetFocusControl(pressed);
    if (alive.expired()) return 1;
    pressed->OnRButtonDown(flags, point);
    if (alive.expired()) return 1;
    if (!captured_ && hover_ == pressed && Accepts(pressed, flags, point)) SetCapture();
  }
  return 1;
}

int PaintManager::OnRButtonUp(unsigned flags, MPoint point) {
  ControlDispatchScope scope;
  ReleaseCapture();
  pressing_ = 0;
  if (hover_ != nullptr && hover_->IsVisible() && hover_->GetRresponse()) {
    MControl* released = hover_;
    const MRect before = released->GetRect();
    const auto alive = Life();
    released->OnRButtonUp(flags, point);
    if (alive.expired()) return 1;
    if (hover_ == released && !before.Contains(point)) hover_ = nullptr;
  }
  return 1;
}

int PaintManager::OnRButtonDblClk(unsigned flags, MPoint point) {
  ControlDispatchScope scope;
  const auto alive = Life();
  PointerPress press(pointer_press_, alive);
  right_dblclk_ = 1;
  if (hover_ == nullptr || !hover_->PtInRect(point)) OnMouseMove(flags, point);
  if (alive.expired()) return 1;
  if (hover_ != nullptr) {
    MControl* target = hover_;
    target->OnRButtonDblClk(flags, point);
    if (alive.expired()) return 1;
    if (hover_ == target && !target->GetRect().Contains(point)) hover_ = nullptr;
  }
  return 1;
}

// ---- Keys and activation
// --------------------------------------------------------------------------

int PaintManager::OnKeyDown(int key) {
  // Order of delivery: an open text editor (except for Tab), then the hover, then every other
  // control in list order until one takes the key. Always answers 1.
  const int mods = CurrentModifiers();
  ControlDispatchScope scope;
  // An open editor takes the keys first; Tab stays with the focus order.
  if (key != VK_TAB && text_input_ != nullptr && text_input_->IsTextInputOpen() &&
      text_input_->OnTextInputKey(key, CurrentKeyState()))
    return 1;
  if (hover_ != nullptr && hover_->OnKeyDown(key, 1, mods)) return 1;
  const auto alive = Life();
  for (MControl* c : GetControls()) {
    // The liveness check comes before each control, so a key that destroyed the manager during the
    // hover's handling stops here.
    if (alive.expired()) return 1;
    if (c != hover_ && c->OnKeyDown(key, 1, mods)) break;
  }
  return 1;
}

// Key releases go to no control and answer 0.
int PaintManager::OnKeyUp(int) { return 0; }

int PaintManager::OnChar(wchar_t ch) {
  ControlDispatchScope scope;
  // Characters reach only an open text editor. Without one they are still reported as handled.
  if (text_input_ != nullptr && text_input_->IsTextInputOpen()) text_input_->OnTextInputChar(ch);
  return 1;
}

// Deactivation drops capture, tracking, double-click state and any press. The hover gets a release
// at (-1,-1) when pressed, or else a move, so it leaves its pressed or hover look. Both cases
// repaint the whole window.
int PaintManager::OnNcActivate(int active) {
  active_ = active ? 1 : 0;
  if (!active) {
    tracking_ = 0;
    ReleaseCapture();
    left_dblclk_ = right_dblclk_ = 0;
    if (hover_ != nullptr) {
      ControlDispatchScope scope;
      const auto alive = Life();
      MControl* old = hover_;
      hover_ = nullptr;
      if (pressing_) old->OnLButtonUp(0, MPoint(-1, -1));
      else old->OnMouseMove(0, MPoint(-1, -1));
      if (alive.expired()) return 1;
    }
    pressing_ = 0;
  }
  Invalidate();
  return 1;
}

// The same rule as WM_GETMINMAXINFO: only positive configured sizes replace the caller's values,
// and null pointers are skipped.
int PaintManager::OnGetMinMaxInfo(MSize* min_track, MSize* max_track) {
  if (min_track) {
    if (min_size_.cx > 0) min_track->cx = min_size_.cx;
    if (min_size_.cy > 0) min_track->cy = min_size_.cy;
  }
  if (max_track) {
    if (max_size_.cx > 0) max_track->cx = max_size_.cx;
    if (max_size_.cy > 0) max_track->cy = max_size_.cy;
  }
  return 1;
}

int PaintManager::OnWindowPosChanged() {
  if (!HasWindow()) return 0;
  auto& ws = WindowSystem::Get();
  const MRect r = GetWindowRect();
  // Reports the window rectangle as WM_MOVE and a restored WM_SIZE. Both are sent synchronously,
  // so controls see them through OnWindowMessage before this returns.
  ws.SendMessageW(hwnd_, WM_MOVE, 0, MakeLParam(r.left, r.top));
  ws.SendMessageW(hwnd_, WM_SIZE, SIZE_RESTORED, MakeLParam(r.Width(), r.Height()));
  return 1;
}
