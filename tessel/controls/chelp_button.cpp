/*
 * Registers CHelpButton with the control factory and implements its drawing and hover handling.
 * The skin picture covers the control from its own corner with the icon at (0, 0), and each hover
 * change shows or hides the title in the window's balloon, anchored at the button's left edge
 * below its top.
 */
#include "tessel/controls/chelp_button.h"

#include "tessel/controls/balloon_owner.h"
#include "tessel/controls/control_creator.h"
#include "tessel/core/control_factory.h"

namespace {

const ControlRegistrar kRegistrar(L"CHelpButton", &CreateTitled<CHelpButton>);

constexpr int kBalloonBelowTop = 25;

}  // namespace

CHelpButton::CHelpButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
                         int visible, int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
  // The skin holds a single picture.
  image_count_ = 1;
}

CHelpButton::~CHelpButton() = default;

void CHelpButton::DrawSlot(cairo_t* cr, int slot) {
  // Drawn in control-local coordinates over the control's own size; the title is never drawn here.
  DrawSkinFrame(cr, PictureFor(slot), MRect(0, 0, rect_.Width(), rect_.Height()));
  DrawIcon(cr, slot, MPoint(0, 0));
}

void CHelpButton::OnHoverChange(bool inside) {
  const MRect r = GetRect();
  ShowButtonBalloon(this, inside, title_, MPoint(r.left, r.top + kBalloonBelowTop), kBalloonType,
                    kBalloonMode);
}
