/*
 * Registers the switch and implements its two skins and its toggling. The checked skin is loaded
 * through the image cache alongside the base (unchecked) skin. DrawSlot picks the skin by slot,
 * with 4 and up meaning checked, and the picture within it by slot modulo 4. A release inside that
 * follows a press inside flips the check and reports it.
 */
#include "tessel/controls/cswitch_button.h"

#include "tessel/controls/control_creator.h"
#include "tessel/core/control_factory.h"

namespace {
const ControlRegistrar kRegistrar(L"CSwitchButton", &CreateUntitled<CSwitchButton>);
}  // namespace

CSwitchButton::CSwitchButton(MObject* parent, unsigned id, const MRect& rect, int visible,
                             int enabled)
    : MButton(parent, id, rect, L"", visible, enabled) {
  tab_stop_ = 1;
}

CSwitchButton::~CSwitchButton() = default;

int CSwitchButton::SetImage(const std::wstring& checked_file, const std::wstring& unchecked_file,
                            int count) {
  ImgResInfo* info = manager_ != nullptr ? manager_->AddImgResInfo(checked_file, count) : nullptr;
  checked_image_ = info != nullptr ? info->image : nullptr;
  // The count is stored even when loading fails; drawing skips only when the picture is null.
  checked_count_ = count;
  const int unchecked = MButton::SetImage(unchecked_file, count);
  // Answers 1 only when both skins loaded.
  return unchecked && checked_image_ != nullptr ? 1 : 0;
}

void CSwitchButton::DrawSlot(cairo_t* cr, int slot) {
  // Slots 0-3 are the unchecked states and 4-7 the same states checked; for example, slot 5 draws
  // picture 1 of the checked skin.
  const bool on = slot >= 4;
  const MImage* image = on ? checked_image_ : image_;
  if (image == nullptr) return;
  const int count = on ? checked_count_ : image_count_;
  // The picture is drawn at its own size, centred vertically in the control.
  DrawPictureAt(cr, image, count, slot % 4, MPoint(0, (rect_.Height() - image->Height()) / 2));
}

void CSwitchButton::SetCheck(int check) {
  StoreCheck(check);
  // The state is reset to normal only when enabled.
  if (enabled_) SetState(BUTTON_NORMAL);
}

int CSwitchButton::OnControlLButtonDown(unsigned, MPoint point) {
  if (!enabled_ || !rect_.Contains(point)) return 0;
  pressed_ = true;
  SetState(BUTTON_HOVER);
  SendMessageW(FSN_LBUTTONDOWN, 0, 0);
  return 1;
}

int CSwitchButton::OnControlLButtonUp(unsigned, MPoint point) {
  // pressed_ is cleared on every release, even a disabled one, so a later release without a new
  // press cannot toggle.
  const bool was_pressed = pressed_;
  pressed_ = false;
  if (!enabled_) return 0;
  if (!rect_.Contains(point)) {
    SetState(BUTTON_NORMAL);
    return 0;
  }
  SetState(BUTTON_HOVER);
  // A release inside without a matching press only shows the hover picture.
  if (!was_pressed) return 1;
  StoreCheck(!check_);
  // The new check goes in lParam.
  SendMessageW(FSN_CLICK, 0, check_);
  return 1;
}
