#include "tessel/device/keyboard_layers.h"

#include <cstring>

#include "tessel/core/cairo_saved.h"
#include "tessel/core/render.h"

namespace {

constexpr double kFrameRatio = 12;
constexpr double kPen = 2.0;

void Release(cairo_surface_t*& s) {
  if (s != nullptr) cairo_surface_destroy(s);
  s = nullptr;
}

// Copies the w x h rectangle of `from` at (x, y) into `to` at (0, 0), replacing it.
void CopyInto(cairo_surface_t* to, cairo_surface_t* from, int x, int y, int w, int h) {
  cairo_t* cr = cairo_create(to);
  MRender::BitBlt(cr, MRect(0, 0, w, h), from, x, y);
  cairo_destroy(cr);
  cairo_surface_flush(to);
}

}  // namespace

// ---- Key frames ---------------------------------------------------------------------------------

KeyFrameMasks::~KeyFrameMasks() {
  for (auto& [size, mask] : masks_) cairo_surface_destroy(mask);
}

void KeyFrameMasks::Draw(cairo_t* cr, const MRect& rect, ARGB colour) {
  const int w = rect.Width(), h = rect.Height();
  if (w <= 0 || h <= 0 || ArgbAlpha(colour) == 0) return;
  cairo_surface_t*& mask = masks_[{w, h}];
  if (mask == nullptr) {
    // The pen reaches one pixel outside the rectangle on every side.
    mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w + 2, h + 2);
    cairo_t* mcr = cairo_create(mask);
    MRender::DrawRoundRectange(mcr, 1, 1, w, h, kFrameRatio, 0xFF000000, kPen, false, 0);
    cairo_destroy(mcr);
    cairo_surface_flush(mask);
  }
  CairoSaved saved(cr);
  SetSourceArgb(cr, colour);
  cairo_mask_surface(cr, mask, rect.left - 1, rect.top - 1);
}

// ---- Backdrop -----------------------------------------------------------------------------------

KeyboardBackdrop::~KeyboardBackdrop() {
  Release(below_);
  Release(backdrop_);
}

bool KeyboardBackdrop::BelowUnchanged(cairo_surface_t* below, MPoint at) const {
  const int w = cairo_image_surface_get_width(below_);
  const int h = cairo_image_surface_get_height(below_);
  const unsigned char* now = cairo_image_surface_get_data(below);
  const unsigned char* kept = cairo_image_surface_get_data(below_);
  const int now_stride = cairo_image_surface_get_stride(below);
  const int kept_stride = cairo_image_surface_get_stride(below_);
  for (int y = 0; y < h; ++y) {
    if (std::memcmp(now + static_cast<size_t>(at.y + y) * now_stride + at.x * 4,
                    kept + static_cast<size_t>(y) * kept_stride, static_cast<size_t>(w) * 4) != 0)
      return false;
  }
  return true;
}

void KeyboardBackdrop::Paint(cairo_t* cache, cairo_t* target, MPoint at, int w, int h,
                             const MImage* picture, const MRect& place) {
  cairo_surface_t* below = target != nullptr ? cairo_get_target(target) : nullptr;
  if (below != nullptr) cairo_surface_flush(below);
  // Kept only when the whole control lies on an image surface that can be compared.
  const bool comparable =
      below != nullptr && cairo_surface_get_type(below) == CAIRO_SURFACE_TYPE_IMAGE &&
      cairo_image_surface_get_format(below) == CAIRO_FORMAT_ARGB32 && at.x >= 0 && at.y >= 0 &&
      at.x + w <= cairo_image_surface_get_width(below) &&
      at.y + h <= cairo_image_surface_get_height(below);
  const bool same_size = below_ != nullptr && cairo_image_surface_get_width(below_) == w &&
                         cairo_image_surface_get_height(below_) == h;
  if (!fresh_ || !comparable || !same_size || picture != picture_ || place != place_ ||
      !BelowUnchanged(below, at)) {
    if (!same_size) {
      Release(below_);
      Release(backdrop_);
      below_ = MRender::CreateARGB32Bitmap(w, h);
      backdrop_ = MRender::CreateARGB32Bitmap(w, h);
    }
    if (below != nullptr) CopyInto(below_, below, at.x, at.y, w, h);
    CopyInto(backdrop_, below_, 0, 0, w, h);
    if (picture != nullptr) {
      cairo_t* cr = cairo_create(backdrop_);
      // The whole picture at its drawn size.
      MRender::DrawImage(cr, picture, place);
      cairo_destroy(cr);
      cairo_surface_flush(backdrop_);
    }
    picture_ = picture;
    place_ = place;
    fresh_ = true;
    ++composed_;
  }
  MRender::BitBlt(cache, MRect(0, 0, w, h), backdrop_, 0, 0);
}
