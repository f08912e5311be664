/*
 * A clickable level bar: a press sets the level from the pressed x position and reports it, and
 * drawing fills that share of the width with the select colour.
 */
#include "tessel/controls/mlevel_ctrl.h"

#include <algorithm>
#include <cstdint>

#include "tessel/controls/control_creator.h"
#include "tessel/core/manager.h"
#include "tessel/core/render.h"

namespace {

const ControlRegistrar kRegistrar(L"MLevelCtrl", &CreateTitled<MLevelCtrl>);

}  // namespace

MLevelCtrl::MLevelCtrl(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
                       int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {}

MLevelCtrl::~MLevelCtrl() = default;

void MLevelCtrl::SetLevelValue(int level) {
  level_ = std::clamp(level, 0, range_);
  if (visible_) UpdateControl(1);
}

void MLevelCtrl::SetRangeValue(int range) {
  range_ = std::max(range, 1);
  SetLevelValue(level_);
}

int MLevelCtrl::OnControlLButtonDown(unsigned, MPoint point) {
  // The zero-width check also guards the division below.
  if (!enabled_ || rect_.Width() <= 0) return 0;
  // Rounded to the nearest level, so that the far right edge reaches the range.
  const int64_t along = point.x - rect_.left;
  // With width 100 and range 10, an offset of 94 gives (940+50)/100 = 9 and an offset of 95 gives
  // 10; the 64-bit product cannot overflow.
  const int level = static_cast<int>(
      std::clamp<int64_t>((along * range_ + rect_.Width() / 2) / rect_.Width(), 0, range_));
  SetLevelValue(level);
  SendMessageW(FSN_CLICK, static_cast<WPARAM>(level_), 0);
  return 1;
}

void MLevelCtrl::DrawControl(cairo_t* cr, const MRect&) {
  // Width 200, level 3 and range 10 fill 60 pixels; the range is at least 1, so the division is
  // always defined.
  const int filled = static_cast<int>(static_cast<int64_t>(rect_.Width()) * level_ / range_);
  MRender::DrawColor(cr, MRect::FromXYWH(rect_.left, rect_.top, filled, rect_.Height()),
                     Manager::GetSelectColor());
}
