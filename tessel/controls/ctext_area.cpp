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
  {
    std::lock_guard guard(fill_lock_);
    fill_.start_alpha = start_alpha;
    fill_.end_alpha = end_alpha;
    fill_.fill_colour = fill_colour;
  }
  Changed();
}

void CTextArea::SetFrame(int frame, ARGB frame_colour, int) {
  {
    std::lock_guard guard(fill_lock_);
    fill_.frame = frame;
    fill_.frame_colour = frame_colour;
  }
  Changed();
}

void CTextArea::SetOrientation(int orientation) {
  {
    std::lock_guard guard(fill_lock_);
    fill_.orientation = orientation;
  }
  Changed();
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
