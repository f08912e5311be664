/*
 * Paints a decorative area through the control's cache. The setters change its AreaFill, mark the
 * cache stale and repaint when the area is visible. BuildCache fills the cache with what lies
 * below the control and then paints the fill over it.
 */
#include "tessel/core/carea.h"

#include "tessel/core/render.h"

CArea::CArea(MObject* parent, unsigned id, const MRect& rect, int visible, int enabled)
    : MControl(parent, id, rect, visible, enabled, 1) {}

CArea::~CArea() = default;

void CArea::DrawControl(cairo_t* cr, const MRect& paint) { DrawThroughCache(cr, paint); }

// Each setter clears cache_valid_ so that the next DrawThroughCache rebuilds the picture; a hidden
// area is only marked stale.
void CArea::SetTransparent(int start_alpha, int end_alpha, COLORREF fill_colour) {
  fill_.start_alpha = start_alpha;
  fill_.end_alpha = end_alpha;
  fill_.fill_colour = fill_colour;
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void CArea::SetFrame(int frame, ARGB frame_colour, int) {
  fill_.frame = frame;
  fill_.frame_colour = frame_colour;
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void CArea::SetOrientation(int orientation) {
  fill_.orientation = orientation;
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void CArea::BuildCache(cairo_t* cache, cairo_t* target) {
  const int w = rect_.Width();
  const int h = rect_.Height();
  const MRect local(0, 0, w, h);

  // What is already painted under the area.
  CopyTargetBelow(cache, target, 0);

  fill_.Paint(cache, local);
}

void AreaFill::Paint(cairo_t* cr, const MRect& rect) const {
  const MRect local(0, 0, rect.Width(), rect.Height());
  // If either transparency is non-zero, the translucent path is taken and the frame is skipped:
  // start 80 with end 0 still ramps.
  if (start_alpha != 0 || end_alpha != 0) {
    cairo_surface_t* fill = MRender::CreateARGB32Bitmap(local.Width(), local.Height());
    cairo_t* fcr = cairo_create(fill);
    MRender::FillSolidRect(fcr, local, fill_colour);
    cairo_destroy(fcr);
    cairo_surface_flush(fill);
    if (orientation == 1)
      MRender::DrawVerticalTransition(cr, fill, rect, local, start_alpha, end_alpha);
    else MRender::DrawHorizontalTransition(cr, fill, rect, local, start_alpha, end_alpha);
    cairo_surface_destroy(fill);
    return;
  }
  // The frame colour covers the whole rect and the fill is inset by one pixel on each side, which
  // leaves a one-pixel border.
  if (frame) {
    MRender::DrawColor(cr, rect, frame_colour);
    MRender::FillSolidRect(cr, rect.Inflate(-1, -1), fill_colour);
  } else {
    MRender::FillSolidRect(cr, rect, fill_colour);
  }
}
