/*
 * Registers the colour wheel and implements its thumb, drag handling and drawing. Presses and
 * drags feed MoveThumbPos, which accepts only points within 65 pixels of the centre, reads the
 * painted colour there and sends FSN_COLORPICK with it. state_ is 2 while a press that began on
 * the thumb drags it, 1 while the pointer hovers the thumb, and 0 otherwise. The thumb goes back
 * to a fixed resting place whenever the rectangle changes.
 */
#include "tessel/controls/circle_palette.h"

#include <cmath>
#include <cstdlib>

#include "tessel/controls/painted_colour.h"
#include "tessel/core/cairo_saved.h"
#include "tessel/core/control_factory.h"
#include "tessel/core/render.h"

namespace {

MControl* CreateCirclePalette(MObject* parent, unsigned id, const MRect& rect, const std::wstring&,
                              int visible, int enabled) {
  // The factory's text is dropped; the palette has no title.
  return new CirclePalette(parent, id, rect, visible, enabled);
}
const ControlRegistrar kRegistrar(L"CirclePalette", &CreateCirclePalette);

// The thumb follows points within this distance of the centre.
constexpr int kReach = 65;
// A drag moves the thumb only once the pointer is this far from the last thumb point.
constexpr int kDragSlackX = 5;
constexpr int kDragSlackY = 6;
constexpr ARGB kRingLight = 0xFEFFFFFF;
constexpr ARGB kRingShade = 0xFE808080;

// A ten-pixel square centred on the point; the rings drawn in it have radius 4.
MRect ThumbAround(MPoint p) { return MRect(p.x - 5, p.y - 5, p.x + 5, p.y + 5); }

MRect ThumbAtRest(const MRect& rect) {
  // The resting thumb sits 100 right and 30 down from the control's corner, whatever the wheel's
  // size.
  return MRect(rect.left + 100, rect.top + 30, rect.left + 110, rect.top + 40);
}

// One 8-pixel circle whose bounding box starts at (left, top); it is drawn twice, one pixel apart,
// for light and shade.
void Ring(cairo_t* cr, double left, double top, ARGB colour) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, left + 4, top + 4, 4, 0, 2 * M_PI);
  SetSourceArgb(cr, colour);
  cairo_stroke(cr);
}

}  // namespace

CirclePalette::CirclePalette(MObject* parent, unsigned id, const MRect& rect, int visible,
                             int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1), thumb_(ThumbAtRest(rect)) {}

CirclePalette::~CirclePalette() = default;

void CirclePalette::SetControlRect(const MRect& rect) {
  // An unchanged rectangle returns early, so the thumb is not sent back to rest.
  if (rect == rect_) return;
  MControlFont::SetControlRect(rect);
  thumb_ = ThumbAtRest(rect);
  if (visible_) UpdateControl(1);
}

MPoint CirclePalette::Centre() const {
  return MPoint(rect_.Width() / 2 + rect_.left, rect_.Height() / 2 + rect_.top);
}

int CirclePalette::GetDistanse(MPoint point) const {
  const MPoint c = Centre();
  const double dx = point.x - c.x;
  const double dy = point.y - c.y;
  return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

void CirclePalette::MoveThumbPos(MPoint point) {
  // A point farther than the reach, for example 66 pixels from the centre, leaves the thumb,
  // colour and last point unchanged.
  if (GetDistanse(point) > kReach) return;
  last_ = point;
  const MRect thumb = ThumbAround(point);
  if (thumb == thumb_) return;
  thumb_ = thumb;
  // The colour is read at the point from what the window last painted, with the current colour
  // passed along.
  colour_ = PaintedColourAt(manager_, point, colour_);
  if (visible_) UpdateControl(1);
  // Sent after the redraw request, with the colour in lParam.
  SendMessageW(FSN_COLORPICK, 0, static_cast<LPARAM>(colour_));
}

int CirclePalette::OnControlLButtonDown(unsigned, MPoint point) {
  if (!enabled_) return 0;
  // Only a press on the thumb starts a drag, but a press elsewhere within reach still moves the
  // thumb there.
  if (thumb_.Contains(point)) state_ = 2;
  MoveThumbPos(point);
  return 0;
}

int CirclePalette::OnControlLButtonUp(unsigned, MPoint point) {
  if (!enabled_) return 0;
  // Any release ends a drag; the state becomes hover if the pointer is over the thumb.
  state_ = thumb_.Contains(point) ? 1 : 0;
  return 0;
}

int CirclePalette::OnControlMouseMove(unsigned, MPoint point) {
  if (!enabled_) return 0;
  if (state_ == 2) {
    // Measured from the last accepted point. From (100, 50), a move to (105, 55) is small and
    // ignored, while (106, 50) or (100, 56) moves the thumb.
    const bool small =
        std::abs(point.x - last_.x) <= kDragSlackX && std::abs(point.y - last_.y) < kDragSlackY;
    if (!small) MoveThumbPos(point);
    // Drag moves are reported as handled even when they are too small to move the thumb.
    return 1;
  }
  state_ = rect_.Contains(point) && thumb_.Contains(point) ? 1 : 0;
  return 0;
}

void CirclePalette::DrawControl(cairo_t* cr, const MRect&) {
  // The wheel picture goes first and the thumb rings over it; cairo state is restored when saved
  // leaves scope.
  if (image_ != nullptr) MRender::DrawImage(cr, image_, rect_);
  CairoSaved saved(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_line_width(cr, 1.0);
  Ring(cr, thumb_.left, thumb_.top, kRingLight);
  Ring(cr, thumb_.left + 1, thumb_.top + 1, kRingShade);
}
