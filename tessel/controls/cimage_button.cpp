/*
 * Registers the image button and implements its drawing and balloon. The state's skin picture is
 * drawn at its own size from the control's corner, with the icon offset two pixels right and four
 * up. Hover changes show the title in the window balloon beside the button.
 */
#include "tessel/controls/cimage_button.h"

#include "tessel/controls/balloon_owner.h"
#include "tessel/controls/control_creator.h"
#include "tessel/core/control_factory.h"

namespace {

// Balloon kind of the buttons' hover balloons.
constexpr int kButtonBalloonType = 5;

const ControlRegistrar kRegistrar(L"CImageButton", &CreateTitled<CImageButton>);

}  // namespace

CImageButton::CImageButton(MObject* parent, unsigned id, const MRect& rect,
                           const std::wstring& title, int visible, int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {}

CImageButton::~CImageButton() = default;

void CImageButton::DrawSlot(cairo_t* cr, int slot) {
  DrawPictureAt(cr, image_, image_count_, PictureFor(slot), MPoint(0, 0));
  DrawIcon(cr, slot, MPoint(2, -4));
}

void CImageButton::OnHoverChange(bool inside) {
  // With no balloon mode, or any value other than right or left, hovering does nothing.
  if (balloon_mode_ != BALLOON_RIGHT && balloon_mode_ != BALLOON_LEFT) return;
  const MRect r = GetRect();
  // For example, a button spanning x 10..50 and y 20..40 in right mode anchors the balloon at (50,
  // 30).
  const MPoint at(balloon_mode_ == BALLOON_RIGHT ? r.right : r.left, (r.top + r.bottom) / 2);
  ShowButtonBalloon(this, inside, title_, at, kButtonBalloonType, balloon_mode_);
}
