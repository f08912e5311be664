/*
 * Registers the icon button and implements its tips, held-down state, pressed picture and group
 * check. Every hover change goes through OnHoverChange, which either hides the tip window or
 * creates it on first need and shows the three lines at the tip point in screen coordinates.
 * SetShowTips(0) and hiding the control both take the same path with false. The shown slot prefers
 * disabled, then pressed for a checked or held button, then the live state.
 */
#include "tessel/controls/cicon_button.h"

#include "tessel/controls/button_group.h"
#include "tessel/controls/control_creator.h"
#include "tessel/core/control_factory.h"
#include "tessel/core/paint_manager.h"

namespace {

const ControlRegistrar kRegistrar(L"CIconButton", &CreateTitled<CIconButton>);

constexpr int kTipsBelowTop = 10;

}  // namespace

CIconButton::CIconButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
                         int visible, int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
  frame_size_ = 4;
}

CIconButton::~CIconButton() = default;

const wchar_t* CIconButton::GetClassNameW() const { return L"IconButton"; }

void CIconButton::SetTips(const std::wstring& heading, const std::wstring& line1,
                          const std::wstring& line2) {
  tips_[0] = heading;
  tips_[1] = line1;
  tips_[2] = line2;
}

void CIconButton::SetShowTips(int on) {
  show_tips_ = on ? 1 : 0;
  // Turning tips off goes through the hover path, so tips already shown close at once.
  if (!show_tips_) OnHoverChange(false);
}

void CIconButton::SetControlVisible(int visible) {
  MButton::SetControlVisible(visible);
  if (!visible) OnHoverChange(false);
}

void CIconButton::OnHoverChange(bool inside) {
  // Tips need the pointer inside, tips switched on and a non-empty heading; otherwise any shown
  // tips are hidden and nothing else happens.
  if (!inside || !show_tips_ || tips_[0].empty()) {
    if (tip_window_) tip_window_->HideTips();
    return;
  }
  auto* paint_manager = dynamic_cast<PaintManager*>(manager_);
  // Without a paint window there is nothing to attach the tips to, so nothing is shown.
  if (paint_manager == nullptr || paint_manager->GetPaintWnd() == nullptr) return;
  if (!tip_window_) tip_window_ = MakeTipBalloon();
  if (!tip_window_) return;
  const MPoint screen = paint_manager->ClientToScreen(GetTipsPoint());
  // If showing fails, the window is dropped and a new one is made on the next hover.
  if (!tip_window_->ShowTips(paint_manager->GetPaintWnd(), tips_[0], tips_[1], tips_[2], screen))
    tip_window_.reset();
}

MPoint CIconButton::GetTipsPoint() const {
  const MRect r = GetRect();
  return MPoint((r.left + r.right) / 2, r.top + kTipsBelowTop);
}

void CIconButton::SetDownState(int down) {
  // exchange returns the old value, so the redraw happens only on a real change. For example,
  // SetDownState(5) while held stores 1 again and skips the redraw.
  if (down_.exchange(down ? 1 : 0) != (down ? 1 : 0)) UpdateControl(0);
}

int CIconButton::ShownSlot() const {
  if (state_ == BUTTON_DISABLED) return BUTTON_DISABLED;
  // Disabled wins over checked or held; otherwise a checked or held button shows its pressed
  // picture.
  return check_ || down_ ? BUTTON_PRESSED : state_.load();
}

MRect CIconButton::IconArea() const {
  // Falls back to the base area when there is no title or the text rectangle starts at or left of
  // the control's left edge, which leaves no room left of the text.
  if (title_.empty() || text_rect_.IsEmpty() || text_rect_.left <= 0) return MButton::IconArea();
  return MRect(0, 0, text_rect_.left, rect_.Height());
}

void CIconButton::ResetGroupCheck() { UncheckGroup(this, false); }

void CIconButton::OnClick() {
  // Only buttons with a group name check themselves on click. The others are unchecked when
  // StoreCheck answers non-zero, and this happens before the base click handling runs.
  if (!group_name_.empty() && StoreCheck(1)) ResetGroupCheck();
  MButton::OnClick();
}
