/*
 * A radio-like text button that keeps its eight visual states as pictures side by side in the slot
 * cache. Every handler works out a state with StateFor, and SetState switches the shown picture,
 * repainting only when the state really changes. Check changes go through StoreCheck, which also
 * resets the resting state. ResetGroupCheck then unchecks the button's group partners. A completed
 * click always checks the button and sends FSN_CLICK, while the hot key or a focused Space sends
 * FSN_CHECKCHANGE with the check.
 */
#include "tessel/device/key_layer_button.h"

#include "tessel/controls/button_group.h"
#include "tessel/controls/control_creator.h"
#include "tessel/core/cairo_saved.h"
#include "tessel/core/control_factory.h"
#include "tessel/core/manager.h"
#include "tessel/core/render.h"

namespace {
// Static registration: control lists can create the button by the name "KeyLayerButton", passing
// their title through CreateTitled.
const ControlRegistrar kRegistrar(L"KeyLayerButton", &CreateTitled<KeyLayerButton>);
}  // namespace

KeyLayerButton::KeyLayerButton(MObject* parent, unsigned id, const MRect& rect,
                               const std::wstring& title, int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  tab_stop_ = 1;
  image_count_ = kSlots;
  h_align_ = 1;
  // A button created disabled starts in state 3, the unchecked disabled picture.
  if (!enabled) state_ = LAYER_DISABLED;
}

KeyLayerButton::~KeyLayerButton() = default;

const wchar_t* KeyLayerButton::GetClassNameW() const { return L"KeyLayerButton"; }

// ---- Skin ---------------------------------------------------------------------------------------

int KeyLayerButton::SetImage(int resource_id, const std::wstring& type, int count) {
  // Without a manager there is no window image cache to load from, so the answer is 0.
  if (manager_ == nullptr) return 0;
  return MControlFont::SetImage(resource_id, type, count);
}

int KeyLayerButton::SetImage(const std::wstring& path, int count) {
  if (manager_ == nullptr) return 0;
  return MControlFont::SetImage(path, count);
}

MSize KeyLayerButton::GetPictureSize() const {
  // Guards the division below. For example, an 800-pixel skin with 8 pictures gives 100 per
  // picture.
  if (image_ == nullptr || image_count_ <= 0) return MSize(0, 0);
  return MSize(image_width_ / image_count_, image_height_);
}

// ---- Check --------------------------------------------------------------------------------------

int KeyLayerButton::StateFor(int offset) const {
  const int base = check_ ? LAYER_CHECKED : LAYER_NORMAL;
  // Example: checked and hovered gives 4 + 1 = 5, and checked while disabled gives 4 + 3 = 7
  // whatever offset was asked for.
  return base + (enabled_ ? offset : LAYER_DISABLED);
}

void KeyLayerButton::SetState(int state) {
  // exchange returns the previous state, so repeated mouse moves within one state cause no
  // repaint.
  if (state_.exchange(state) != state) UpdateControl(0);
}

bool KeyLayerButton::StoreCheck(int check) {
  // Normalising to 0/1 makes a check of 5 on an already checked button count as no change.
  const int value = check ? 1 : 0;
  const bool changed = check_.exchange(value) != value;
  // Always applied, even without a change, so any hover or pressed offset is dropped.
  SetState(StateFor(0));
  return changed;
}

int KeyLayerButton::SetCheck(int check) {
  // A disabled button ignores the request and only reports its current check.
  if (enabled_ && StoreCheck(check)) {
    ResetGroupCheck();
    UpdateControl(0);
  }
  return check_;
}

// No enabled test, no group reset and no notification.
void KeyLayerButton::SetControlCheck(int check) { StoreCheck(check); }

void KeyLayerButton::ResetGroupCheck() { UncheckGroup(this, false); }

ARGB KeyLayerButton::SlotColour(int slot) {
  if (slot == LAYER_NORMAL) return kNormalTitle;
  // Only slots 4 and 5 use the select colour. Slot 0 is white, and every other slot (hover,
  // pressed, disabled, checked-pressed, checked-disabled) is dimmed.
  if (slot == LAYER_CHECKED || slot == LAYER_CHECKED + LAYER_HOVER)
    return Manager::GetSelectColor();
  return kDimTitle;
}

// ---- Drawing ------------------------------------------------------------------------------------

void KeyLayerButton::DrawControl(cairo_t* cr, const MRect&) {
  DrawThroughSlotCache(cr, kSlots, state_);
}

void KeyLayerButton::BuildCache(cairo_t* cache, cairo_t* target) {
  const int w = rect_.Width();
  const int h = rect_.Height();
  const std::wstring title = GetControlTitle();
  for (int slot = 0; slot < kSlots; ++slot) {
    // Slot n occupies the column starting at x = n * w. For example, a 60-pixel button has a
    // 480-wide cache with slot 5 at x 300. The background below is copied into every slot even
    // when there is no title to draw.
    CopyTargetBelow(cache, target, slot * w);
    if (title.empty()) continue;
    MRender::DrawString(cache, title, MRect::FromXYWH(slot * w, 0, w, h), GetGDIFont(),
                        SlotColour(slot), 1, 4, false);
  }
}

// ---- State changes ------------------------------------------------------------------------------

void KeyLayerButton::SetControlFocus(int focus) {
  MControlFont::SetControlFocus(focus);
  // Repaints only when the button can show the change.
  if (visible_ && enabled_) UpdateControl(0);
}

void KeyLayerButton::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  // Clears an interrupted press: while pressed_ is set, mouse moves are ignored, so hover tracking
  // would stay frozen after re-enabling.
  pressed_ = 0;
  SetState(StateFor(0));
  UpdateControl(0);
}

// ---- Input --------------------------------------------------------------------------------------

int KeyLayerButton::OnControlMouseMove(unsigned, MPoint point) {
  // During a press the pressed picture stays, even when the pointer leaves.
  if (!enabled_ || pressed_) return 0;
  const bool inside = rect_.Contains(point);
  SetState(StateFor(inside ? LAYER_HOVER : 0));
  return inside ? 1 : 0;
}

int KeyLayerButton::OnControlLButtonDown(unsigned, MPoint point) {
  if (!enabled_ || !rect_.Contains(point)) return 0;
  pressed_ = 1;
  // A press on the checked button also gives it the keyboard focus flag.
  if (check_) focused_ = 1;
  SetState(StateFor(LAYER_PRESSED));
  return 1;
}

int KeyLayerButton::OnControlLButtonUp(unsigned, MPoint point) {
  if (!enabled_) return 0;
  const bool was_pressed = pressed_ != 0;
  pressed_ = 0;
  // A release outside cancels the press without checking.
  if (!rect_.Contains(point)) {
    SetState(StateFor(0));
    return 0;
  }
  if (was_pressed) {
    // Set directly rather than through StoreCheck, so FSN_CLICK goes out even when the button was
    // already checked.
    check_ = 1;
    ResetGroupCheck();
    SetState(StateFor(LAYER_HOVER));
    SendMessageW(FSN_CLICK, 0, 0);
  } else {
    // A release inside without a press that started here only shows the hover picture.
    SetState(StateFor(LAYER_HOVER));
  }
  return 1;
}

int KeyLayerButton::OnControlKeyDown(int key, int repeat, int modifiers) {
  const bool hot = MControlFont::OnControlKeyDown(key, repeat, modifiers) != 0;
  // The base class reports a hot-key match. Space counts only without modifiers and while the
  // focus flag is set.
  const bool space = key == VK_SPACE && modifiers == 0 && focused_;
  if (!hot && !space) return 0;
  if (enabled_ && StoreCheck(1)) {
    ResetGroupCheck();
    UpdateControl(0);
  }
  // Sent whether or not the button is enabled or the check changed, carrying the current check.
  SendMessageW(FSN_CHECKCHANGE, 0, check_);
  return 1;
}
