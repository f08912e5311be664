/*
 * Reads one pixel back from the frame the paint manager last painted, so a colour picker can
 * sample what the window actually shows.
 */
#include "tessel/controls/painted_colour.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>

#include "tessel/core/paint_manager.h"

COLORREF PaintedColourAt(const ControlHost* host, MPoint point, COLORREF fallback) {
  const auto* manager = dynamic_cast<const PaintManager*>(host);
  cairo_surface_t* frame = manager != nullptr ? manager->GetFrame() : nullptr;
  if (frame == nullptr) return fallback;
  // Flushing first makes pending drawing reach the pixel memory before it is read directly.
  cairo_surface_flush(frame);
  const int w = cairo_image_surface_get_width(frame);
  const int h = cairo_image_surface_get_height(frame);
  if (point.x < 0 || point.y < 0 || point.x >= w || point.y >= h) return fallback;
  // Rows start stride bytes apart, which can be more than the width times four.
  const unsigned char* row = cairo_image_surface_get_data(frame) +
                             static_cast<size_t>(point.y) * cairo_image_surface_get_stride(frame);
  return ColorRefFromArgb(ArgbFromPixel(reinterpret_cast<const uint32_t*>(row)[point.x]));
}
