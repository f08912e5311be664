// KeyboardCtrl: pointer handling, the selection frame and the key tips.
#include <algorithm>
#include <cstdlib>

#include "tessel/core/paint_manager.h"
#include "tessel/device/keyboard_ctrl.h"
#include "tessel/device/keyboard_tips.h"

namespace {

// A drag repaints the selection only after moving this far along either axis.
constexpr int kFrameThrottle = 20;
// A selection frame narrower or lower than this selects nothing.
constexpr int kFrameMinimum = 6;

}  // namespace

MRect KeyboardCtrl::WindowRect(const KEY_INFO& key) const {
  return key.rect.Offset(origin_x_ + rect_.left, origin_y_ + rect_.top);
}

int KeyboardCtrl::OnControlMouseMove(unsigned flags, MPoint point) {
  if (!enabled_) return 0;
  const bool inside = rect_.Contains(point);
  if (frame_select_ && press_recorded_ && (flags & (MK_LBUTTON | MK_RBUTTON))) {
    if (inside && std::abs(point.x - current_point_.x) <= kFrameThrottle &&
        std::abs(point.y - current_point_.y) <= kFrameThrottle)
      return 1;
    current_point_ = point;
    frame_active_ = true;
    CalFrameSelect();
    Redraw();
    return 1;
  }

  const int old_hover = hover_index_;
  int result = 0;
  if (!inside) {
    hover_index_ = -1;
    HideTip();
  } else {
    bool still_over = false;
    {
      std::lock_guard guard(keys_lock_);
      const KEY_INFO* hovered = KeyAt(old_hover);
      still_over = hovered != nullptr && WindowRect(*hovered).Contains(point);
    }
    if (still_over) {
      ShowTip(old_hover);
      return 1;
    }
    hover_index_ = -1;
    HideTip();
    std::lock_guard guard(keys_lock_);
    for (const KEY_INFO* key : keys_) {
      if (WindowRect(*key).Contains(point)) {
        hover_index_ = key->index;
        result = 1;
        break;
      }
    }
  }
  // A control the fast timer drives is repainted by its next frame.
  if (hover_index_ != old_hover && !timer_driven_) Redraw();
  return result;
}

int KeyboardCtrl::OnControlLButtonDown(unsigned, MPoint point) { return ButtonDown(point); }
int KeyboardCtrl::OnControlRButtonDown(unsigned, MPoint point) { return ButtonDown(point); }
int KeyboardCtrl::OnControlLButtonUp(unsigned, MPoint point) { return ButtonUp(point, FSN_CLICK); }
int KeyboardCtrl::OnControlRButtonUp(unsigned, MPoint point) { return ButtonUp(point, FSN_RCLICK); }

int KeyboardCtrl::ButtonDown(MPoint point) {
  if (!enabled_) return 0;
  if (frame_active_) {
    frame_active_ = false;
    Redraw();
  }
  const int old_selected = selected_index_;
  if (rect_.Contains(point)) {
    press_point_ = current_point_ = point;
    press_recorded_ = true;
    selected_index_ = hover_index_.load();
  } else {
    press_recorded_ = false;
    frame_active_ = false;
  }
  if (selected_index_ != old_selected && !timer_driven_) Redraw();
  return 1;
}

int KeyboardCtrl::ButtonUp(MPoint point, unsigned code) {
  if (!enabled_) return 0;
  // A release that ends a frame selection leaves the pressed key's colour to the frame.
  const bool ended_frame = frame_active_;
  if (frame_active_) {
    frame_active_ = false;
    Redraw();
  }
  press_recorded_ = false;
  int index = -1;
  uint32_t value = 0;
  if (rect_.Contains(point)) {
    bool toggled = false;
    {
      std::lock_guard guard(keys_lock_);
      if (KEY_INFO* key = KeyAt(selected_index_)) {
        current_key_value_ = 0;
        if (mode_ == KBMODE_USER_LIGHT && !ended_frame) {
          // The custom colour, unless the key has it already: then off.
          const COLORREF custom = custom_colour_;
          key->colour = key->colour == custom ? 0 : custom;
          toggled = true;
        }
        current_key_value_ = key->key_value;
        index = key->index;
        value = key->key_value;
      }
    }
    if (toggled) Redraw();
  }
  SendMessageW(code, static_cast<WPARAM>(static_cast<intptr_t>(index)), static_cast<LPARAM>(value));
  return 1;
}

MRect KeyboardCtrl::SelectionFrame() const {
  return MRect(
      std::min(press_point_.x, current_point_.x), std::min(press_point_.y, current_point_.y),
      std::max(press_point_.x, current_point_.x), std::max(press_point_.y, current_point_.y));
}

void KeyboardCtrl::CalFrameSelect() {
  const MRect frame = SelectionFrame();
  const bool empty = frame.Width() < kFrameMinimum || frame.Height() < kFrameMinimum;
  const COLORREF custom = custom_colour_;
  std::lock_guard guard(keys_lock_);
  for (KEY_INFO* key : keys_) {
    key->checked = !empty && WindowRect(*key).Intersects(frame) ? 1 : 0;
    if (key->checked) key->colour = custom;
  }
}

// ---- Tips ---------------------------------------------------------------------------------------

void KeyboardCtrl::ShowTip(int index) {
  if (!tips_enabled_) return;
  auto* paint_manager = dynamic_cast<PaintManager*>(manager_);
  if (paint_manager == nullptr || paint_manager->GetPaintWnd() == nullptr) return;
  std::wstring heading, line1, line2;
  MPoint anchor;
  {
    std::lock_guard guard(keys_lock_);
    const KEY_INFO* key = KeyAt(index);
    if (key == nullptr) return;
    const MRect place = WindowRect(*key);
    anchor = MPoint(place.left + place.Width() / 2, place.top);
    heading = key->description;
    if (!key->tip_title.empty() || !key->tip_text.empty()) {
      line1 = key->tip_title;
      line2 = key->tip_text;
    } else {
      line1 = L"Keyboard";
      line2 = key->description;
    }
  }
  if (heading.empty()) return;  // an empty balloon is never shown
  HWND owner = paint_manager->GetPaintWnd();
  WindowSystem::Get().ClientToScreen(owner, &anchor);
  if (!tips_) {
    tips_ = std::make_unique<CKeyboardTips>();
    if (tips_->CreateTip(owner) == nullptr) {
      tips_.reset();
      return;
    }
    tips_->LoadBKImage(L"img_tip_bk.png");
  }
  tips_->SetAirBladderMsg(heading, line1, line2, anchor.x, anchor.y);
  tips_->ShowWindow(SW_SHOW);
}

void KeyboardCtrl::HideTip() {
  if (tips_) tips_->ShowWindow(SW_HIDE);
}
