#include "tessel/controls/ctext_area.h"

#include "tessel/core/render.h"

CTextArea::CTextArea(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
                     int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  h_align_ = 1;
}

CTextArea::~CTextArea() = default;

void CTextArea::Changed() {
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void CTextArea::SetTransparent(int start_alpha, int end_alpha, COLORREF fill_colour) {
  Update([&](AreaFill& fill) {
    fill.start_alpha = start_alpha;
    fill.end_alpha = end_alpha;
    fill.fill_colour = fill_colour;
  });
}

void CTextArea::SetFrame(int frame, ARGB frame_colour, int) {
  Update([&](AreaFill& fill) {
    fill.frame = frame;
    fill.frame_colour = frame_colour;
  });
}

void CTextArea::SetOrientation(int orientation) {
  Update([&](AreaFill& fill) { fill.orientation = orientation; });
}

AreaFill CTextArea::GetFill() const {
  std::lock_guard guard(fill_lock_);
  return fill_;
}

void CTextArea::DrawControl(cairo_t* cr, const MRect& paint) { DrawThroughCache(cr, paint); }

// The cache starts transparent: the fill blended onto it and then painted over the window
// gives the same picture as blending onto what lies below, and stays right when that changes.
void CTextArea::BuildCache(cairo_t* cache, cairo_t*) {
  const MRect local(0, 0, rect_.Width(), rect_.Height());
  GetFill().Paint(cache, local);
  MRender::DrawString(cache, GetControlTitle(), local, GetGDIFont(), text_colour_, h_align_,
                      v_align_);
}
