/*
 * Paints a push button that can carry a red disc with a "1" at its top-right corner whenever the
 * upgrade status is non-zero, and registers it with the control factory under "UpgradeButton". For
 * each slot, DrawSlot paints the skin frame, takes the title box from TitleArea, and draws the
 * title. The box is narrowed so the title stays clear of the badge. The badge is drawn last so
 * that it lies over the title. A status change goes through an atomic exchange, so a repeated
 * value from any thread costs no redraw.
 */
#include "tessel/device/upgrade_button.h"

#include <cairo.h>

#include "tessel/controls/control_creator.h"
#include "tessel/core/cairo_saved.h"
#include "tessel/core/control_factory.h"
#include "tessel/core/manager.h"
#include "tessel/core/render.h"

namespace {

const ControlRegistrar kRegistrar(L"UpgradeButton", &CreateTitled<UpgradeButton>);

constexpr ARGB kDisabledTitle = 0xFF808080;
constexpr int kBadgeFontSize = 8;
constexpr int kBadgeGap = 2;  // between a title moved aside and the badge

}  // namespace

UpgradeButton::UpgradeButton(MObject* parent, unsigned id, const MRect& rect,
                             const std::wstring& title, int visible, int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
  frame_size_ = 8;
}

UpgradeButton::~UpgradeButton() = default;

void UpgradeButton::SetUpgradeStatus(int status) {
  // exchange answers the previous value, so setting the status it already holds returns here
  // before anything is invalidated.
  if (upgrade_status_.exchange(status) == status) return;
  cache_valid_ = 0;
  UpdateControl(1);
}

MRect UpgradeButton::BadgeRect() const {
  // The badge is a kBadgeSide square in the top-right corner; for a 100-pixel-wide button it spans
  // x 84 to 100 and y 0 to 16.
  return MRect(rect_.Width() - kBadgeSide, 0, rect_.Width(), kBadgeSide);
}

ARGB UpgradeButton::TitleColour(int slot) const {
  if (slot == BUTTON_DISABLED) return kDisabledTitle;
  // Without a skin only the title shows where the pointer is.
  if (image_ == nullptr && slot == BUTTON_HOVER) return Manager::GetSelectColor();
  return text_colour_;
}

MRect UpgradeButton::TitleArea(int slot, bool badge) {
  MRect area = text_rect_.IsEmpty() ? MRect(0, 0, rect_.Width(), rect_.Height()) : text_rect_;
  if (badge) {
    const int width = MRender::GetTextAdvance(GetShownTitle(), GetGDIFont());
    // The right edge the title would reach if centred. With area 0..100 and a 70-pixel title:
    // right = 85, clear = 84 - 2 = 82, so the box shrinks to 82 pixels; with a 60-pixel title
    // right = 80 and the box is kept.
    const int right = area.left + (area.Width() + width) / 2;
    const int clear = BadgeRect().left - kBadgeGap;
    if (right > clear) area.right = clear;
  }
  // The pressed slot shifts the title one pixel right and down.
  return slot == BUTTON_PRESSED ? area.Offset(1, 1) : area;
}

void UpgradeButton::DrawSlot(cairo_t* cr, int slot) {
  // A picture of exactly the button's size comes out of the nine-grid unchanged.
  DrawSkinFrame(cr, PictureFor(slot), MRect(0, 0, rect_.Width(), rect_.Height()));
  const bool badge = upgrade_status_ != 0;
  const MRect area = TitleArea(slot, badge);
  const std::wstring title = GetShownTitle();
  // The advance is measured against the box that may already have been narrowed, so a title that
  // fits only without the badge falls to the ellipsis branch.
  if (MRender::GetTextAdvance(title, GetGDIFont()) <= area.Width()) {
    DrawTitle(cr, area, TitleColour(slot));
  } else {
    // Too long for its box: it starts at the left and ends in an ellipsis, never cut at both ends.
    MRender::DrawTextW(cr, title, area, TitleColour(slot), GetGDIFont(),
                       MDT_LEFT | MDT_VCENTER | MDT_SINGLELINE | MDT_END_ELLIPSIS);
  }
  if (badge) DrawBadge(cr);
}

void UpgradeButton::DrawBadge(cairo_t* cr) {
  const MRect disc = BadgeRect();
  {
    CairoSaved saved(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    SetSourceArgb(cr, kBadgeColour);
    cairo_arc(cr, disc.left + kBadgeSide / 2.0, disc.top + kBadgeSide / 2.0, kBadgeSide / 2.0, 0,
              2 * 3.14159265358979323846);
    cairo_fill(cr);
  }
  MFont font;
  font.size = kBadgeFontSize;
  // The text box starts one pixel right of the disc's left edge (width - 15 against width - 16)
  // and one pixel down.
  const MRect box = MRect::FromXYWH(rect_.Width() - 15, 1, kBadgeSide, kBadgeSide);
  MRender::DrawString(cr, L"1", box, font, text_colour_, 1, 4, false);
}
