/*
 * Registers the sliding picture and implements its motion. The constructor joins the window's fast
 * timer. Each tick while running and visible moves the shift on by one, modulo the width, and asks
 * for a redraw. Drawing then paints two copies offset by the shift, so the picture wraps around.
 */
#include "tessel/controls/cslider_picture.h"

#include "tessel/controls/control_creator.h"
#include "tessel/core/cairo_saved.h"

namespace {

const ControlRegistrar kRegistrar(L"CSliderPicture", &CreateTitled<CSliderPicture>);

}  // namespace

CSliderPicture::CSliderPicture(MObject* parent, unsigned id, const MRect& rect,
                               const std::wstring& title, int visible, int enabled)
    : MPicture(parent, id, rect, title, visible, enabled) {
  // Registered at construction; ticks do nothing until SetRun(1).
  SetRunTimer(1);
}

CSliderPicture::~CSliderPicture() = default;

void CSliderPicture::SetRun(int on) {
  running_ = on != 0 ? 1 : 0;
  // Stopping resets the shift, so the picture is drawn unshifted again.
  if (!on) shift_ = 0;
  UpdateControl(1);
}

int CSliderPicture::OnControlTimer() {
  // A zero or negative width would make the modulo meaningless, so the tick stops here.
  if (!running_ || !visible_ || rect_.Width() <= 0) return 0;
  // For example, with width 100 the shift runs 98, 99, 0.
  shift_ = (shift_.load() + 1) % rect_.Width();
  UpdateControl(1);
  return 1;
}

void CSliderPicture::DrawControl(cairo_t* cr, const MRect& paint) {
  const int shift = shift_.load();
  if (shift == 0) {
    MPicture::DrawControl(cr, paint);
    return;
  }
  // The picture twice, side by side, moved left by the shift and clipped to the control.
  CairoSaved saved(cr);
  cairo_rectangle(cr, rect_.left, rect_.top, rect_.Width(), rect_.Height());
  cairo_clip(cr);
  for (int copy : {0, 1}) {
    CairoSaved moved(cr);
    // Copy 0 starts at -shift and copy 1 at width - shift. With width 100 and shift 30, the copies
    // land at -30 and 70 and fill the clip between them.
    cairo_translate(cr, copy * rect_.Width() - shift, 0);
    MPicture::DrawControl(cr, paint);
  }
}
