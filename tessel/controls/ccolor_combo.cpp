/*
 * Draws the colour combo. It paints a skin frame from the picture strip (or a plain frame), then
 * the swatch, then a filled triangle centred in the 30-pixel strip at the right. The triangle
 * points down while closed and up while open. Both setters return early on an unchanged value;
 * otherwise they drop the cache and repaint when visible.
 */
#include "tessel/controls/ccolor_combo.h"

#include "tessel/core/render.h"

namespace {

constexpr int kInset = 6;
constexpr int kIndicatorWidth = 30;  // the strip at the right holding the indicator
constexpr ARGB kFrame = 0xFF3A3F47;
constexpr ARGB kDisabledIndicator = 0xFF808080;

}  // namespace

CColorCombo::CColorCombo(MObject* parent, unsigned id, const MRect& rect, int visible, int enabled)
    : MButton(parent, id, rect, L"", visible, enabled) {
  tab_stop_ = 1;
}

CColorCombo::~CColorCombo() = default;

void CColorCombo::SetAreaColor(ARGB colour) {
  if (area_colour_ == colour) return;
  area_colour_ = colour;
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void CColorCombo::SetIsOpen(int open) {
  const int value = open ? 1 : 0;
  if (open_ == value) return;
  open_ = value;
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

MRect CColorCombo::SwatchRect() const {
  // The swatch is inset 6 at the left, top and bottom, and ends 30 pixels from the right. A 120 by
  // 30 combo gets a swatch from (6,6) to (90,24).
  return MRect(kInset, kInset, rect_.Width() - kIndicatorWidth, rect_.Height() - kInset);
}

void CColorCombo::DrawSlot(cairo_t* cr, int slot) {
  const int w = rect_.Width();
  const int h = rect_.Height();
  if (PictureWidth() > 0) DrawSkinFrame(cr, PictureFor(slot), MRect(0, 0, w, h));
  else MRender::DrawRectangle(cr, MRect(0, 0, w, h), kFrame);
  const MRect swatch = SwatchRect();
  MRender::DrawColor(cr, swatch, area_colour_);
  MRender::DrawRectangle(cr, swatch, kFrame);
  // A small triangle in the middle of the indicator strip.
  const double cx = w - kIndicatorWidth / 2.0;
  const double cy = h / 2.0;
  const double half = 5.0;
  // The sign flips the triangle. Closed, the flat edge lies at cy - 2.5 and the tip at cy + 2.5,
  // pointing down; open, the two swap.
  const double dir = open_ ? -1.0 : 1.0;
  const ARGB c = slot == BUTTON_DISABLED ? kDisabledIndicator : text_colour_;
  // The ARGB word is unpacked into cairo's 0-to-1 components, with the alpha taken from the top
  // byte.
  cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                        (c & 0xFF) / 255.0, ((c >> 24) & 0xFF) / 255.0);
  cairo_move_to(cr, cx - half, cy - dir * half / 2);
  cairo_line_to(cr, cx + half, cy - dir * half / 2);
  cairo_line_to(cr, cx, cy + dir * half / 2);
  cairo_close_path(cr);
  cairo_fill(cr);
}
