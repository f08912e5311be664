/*
 * Draws a button made only of its title, whose colour follows the visual state being drawn, and
 * registers the class with the control factory under the name CTextButton so that it can be
 * created by that name.
 */
#include "tessel/controls/ctext_button.h"

#include "tessel/controls/control_creator.h"
#include "tessel/core/control_factory.h"
#include "tessel/core/render.h"

namespace {

const ControlRegistrar kRegistrar(L"CTextButton", &CreateTitled<CTextButton>);

}  // namespace

CTextButton::CTextButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
                         int visible, int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {}

CTextButton::~CTextButton() = default;

// The four colours are stored in state order; dropping the cache makes the next paint draw the
// title again, and a hidden button skips the immediate redraw.
void CTextButton::SetTextButtonColor(ARGB normal, ARGB hover, ARGB pressed, ARGB disabled) {
  colours_[0] = normal;
  colours_[1] = hover;
  colours_[2] = pressed;
  colours_[3] = disabled;
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

ARGB CTextButton::GetStateColor(int state) const {
  // Any state outside 0 to 3 falls back to the normal colour.
  return state >= 0 && state < 4 ? colours_[state] : colours_[0];
}

void CTextButton::DrawSlot(cairo_t* cr, int slot) {
  if (title_.empty()) return;
  const MFont& font = GetGDIFont();
  const MSize size = MRender::GetTextBounds(title_, font);
  // Placed by its measured width less 6 pixels, 2 pixels below the computed top.
  MPoint at = MRender::GetOriginPoint(rect_.Width(), rect_.Height(), size.cx - 6, size.cy, h_align_,
                                      v_align_);
  at.y += 2;
  MRender::DrawString(cr, title_, MRect(at.x, at.y, at.x + size.cx, at.y + size.cy), font,
                      GetStateColor(slot), 0, 0, false);
}
