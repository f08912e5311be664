/*
 * Implements the colour swatch button. It paints a bordered swatch, the first picture of its strip
 * stretched over it, or a plain inset fill, then adds a frame for hover, press or disabled. A
 * press inside checks it through SetCheck. SetCheck unchecks the visible, enabled colour buttons
 * of its group only when the check actually becomes set; the base press handling runs afterwards.
 * Changing the colour or the border drops the cached picture and repaints when visible.
 */
#include "tessel/controls/ccolor_button.h"

#include "tessel/controls/button_group.h"
#include "tessel/controls/control_creator.h"
#include "tessel/core/control_factory.h"
#include "tessel/core/render.h"

namespace {

const ControlRegistrar kRegistrar(L"CColorButton", &CreateUntitled<CColorButton>);

constexpr COLORREF kBorderLight = 0xEBEBEB;
constexpr COLORREF kBorderDark = 0x050505;
constexpr ARGB kHoverFrame = 0xFFF5F5F5;
constexpr ARGB kDisabledFrame = 0xFF808080;

}  // namespace

CColorButton::CColorButton(MObject* parent, unsigned id, const MRect& rect, int visible,
                           int enabled)
    : MButton(parent, id, rect, L"", visible, enabled) {}

CColorButton::~CColorButton() = default;

const wchar_t* CColorButton::GetClassNameW() const { return L"ColorButton"; }

void CColorButton::SetColor(COLORREF colour) {
  // The top byte is dropped and only the 24-bit colour is kept, e.g. 0xFF336699 is stored as
  // 0x336699.
  colour_ = colour & 0xFFFFFF;
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void CColorButton::SetVisibleBorder(int on) {
  visible_border_ = on ? 1 : 0;
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void CColorButton::DrawSlot(cairo_t* cr, int slot) {
  const MRect local(0, 0, rect_.Width(), rect_.Height());
  if (visible_border_) {
    MRender::FillSolidRect(cr, local, kBorderLight);
    // The fills are layered: light over the whole, dark inset 1, then colour inset 3. This leaves
    // a 1-pixel light ring around a 2-pixel dark ring.
    MRender::FillSolidRect(cr, local.Inflate(-1, -1), kBorderDark);
    MRender::FillSolidRect(cr, local.Inflate(-3, -3), colour_);
  } else if (const int pw = PictureWidth(); pw > 0) {
    // Only the first picture of the strip, stretched over the swatch.
    MRender::DrawImage(cr, image_, local, 0, 0, pw, image_height_);
  } else {
    // Without border or picture, a 2-pixel band of whatever lies beneath shows around the colour.
    MRender::FillSolidRect(cr, local.Inflate(-2, -2), colour_);
  }
  // Hover and pressed share the same light frame, drawn last over whichever swatch was painted.
  if (slot == BUTTON_HOVER || slot == BUTTON_PRESSED)
    MRender::DrawRectangle(cr, local, kHoverFrame, 2.0);
  else if (slot == BUTTON_DISABLED) MRender::DrawRectangle(cr, local, kDisabledFrame, 2.0);
}

int CColorButton::SetCheck(int check) {
  // The group is reset only when StoreCheck answers true and the result is checked. Storing 0, or
  // a check the swatch already had, leaves the neighbours alone.
  if (enabled_ && StoreCheck(check) && check_) ResetGroupCheck();
  return check_;
}

void CColorButton::ResetGroupCheck() {
  // Without an owner control the button lies directly on a window and has no group, so nothing is
  // unchecked.
  if (GetOwnerControl() != nullptr) UncheckGroup(this, true);
}

int CColorButton::OnControlLButtonDown(unsigned flags, MPoint point) {
  if (enabled_ && rect_.Contains(point)) SetCheck(1);
  return MButton::OnControlLButtonDown(flags, point);
}
