/*
 * Registers the control under "MSpinButton" and keeps an integer value clamped between low_ and
 * high_. Each press on the upper half adds one and on the lower half subtracts one, and it
 * notifies only when the value actually moved. The value is drawn centred, cut to the digit limit.
 */
#include "tessel/controls/mspin_button.h"

#include <algorithm>

#include "tessel/controls/control_creator.h"
#include "tessel/core/render.h"

namespace {

const ControlRegistrar kRegistrar(L"MSpinButton", &CreateTitled<MSpinButton>);

}  // namespace

MSpinButton::MSpinButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
                         int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {}

MSpinButton::~MSpinButton() = default;

void MSpinButton::SetCurValue(int value) {
  value_ = std::clamp(value, low_, high_);
  if (visible_) UpdateControl(1);
}

void MSpinButton::SetRange(int low, int high) {
  low_ = std::min(low, high);
  high_ = std::max(low, high);
  // Re-clamps the current value, since the new bounds may exclude it.
  SetCurValue(value_);
}

void MSpinButton::SetLimitLength(int digits) {
  digits_ = std::max(digits, 0);
  if (visible_) UpdateControl(1);
}

int MSpinButton::OnControlLButtonDown(unsigned, MPoint point) {
  if (!enabled_) return 0;
  // With the top at 0 and a height of 20, a press at y below 10 counts as up.
  const bool up = point.y < rect_.top + rect_.Height() / 2;
  const int value = std::clamp(up ? value_ + 1 : value_ - 1, low_, high_);
  if (value != value_) {
    SetCurValue(value);
    SendMessageW(FSN_SPINCHANGE, static_cast<WPARAM>(value_), 0);
  }
  return 1;
}

void MSpinButton::DrawControl(cairo_t* cr, const MRect&) {
  std::wstring text = std::to_wstring(value_);
  // Cutting keeps the leading characters, so 12345 with a limit of 3 shows "123". A minus sign
  // counts as a digit.
  if (digits_ > 0 && static_cast<int>(text.size()) > digits_) text.resize(digits_);
  MRender::DrawTextW(cr, text, rect_, text_colour_, GetGDIFont(),
                     MDT_CENTER | MDT_VCENTER | MDT_SINGLELINE);
}
