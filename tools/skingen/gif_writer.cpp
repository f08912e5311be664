/*
 * Renders a ring-of-dots busy spinner frame by frame with Cairo and encodes the frames as a
 * looping GIF with giflib. WriteLoadingGif builds a 256-entry palette that runs from the spinner
 * background to the accent. It draws one frame per head position with DrawLoadingFrame and maps
 * each pixel back to a palette index through BlendIndex. Every write is chained through ok, so the
 * first giflib failure stops further output, yet the file is still closed.
 */
#include "tools/skingen/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/skingen/canvas.h"
#include "tools/skingen/theme.h"

namespace skingen {

namespace {

constexpr Rgb kSpinnerBack = 0x111824;
constexpr int kDelayHundredths = 5;  // the wait dialog advances every 50 ms

// Palette entry i is the blend of the panel colour and the accent at i / 255.
int BlendIndex(std::uint32_t pixel) {
  // Only the blue channel is read, since every palette colour lies on one straight blend and one
  // channel recovers the blend fraction. A pixel whose blue equals the background's maps to 0 and
  // the accent's maps to 255. Halfway between maps to lround(127.5) = 128, and anything outside
  // the range is clamped.
  const double blue = pixel & 0xFF;
  const double from = kSpinnerBack & 0xFF, to = theme::kAccent & 0xFF;
  return std::clamp(static_cast<int>(std::lround((blue - from) / (to - from) * 255)), 0, 255);
}

}  // namespace

cairo_surface_t* DrawLoadingFrame(int size, int frames, int index) {
  cairo_surface_t* surface = NewSurface(size, size);
  cairo_t* cr = cairo_create(surface);
  SetColour(cr, kSpinnerBack);
  cairo_paint(cr);
  const double centre = size / 2.0, ring = size * 0.3, dot = size * 0.05;
  for (int i = 0; i < frames; ++i) {
    // Dots start at the top (-pi/2) and advance clockwise in Cairo's y-down space. behind counts
    // steps back from the head, so with 12 frames the dot 6 behind has alpha 1 - 0.6 = 0.4, and
    // the dot 9 behind is floored at 0.15.
    const double angle = -M_PI / 2 + 2 * M_PI * i / frames;
    const int behind = (index - i + frames) % frames;  // 0 = the head
    const double alpha = std::max(0.15, 1.0 - behind / double(frames) * 1.2);
    const double radius = dot * (behind == 0 ? 1.25 : 1.0);
    cairo_arc(cr, centre + ring * std::cos(angle), centre + ring * std::sin(angle), radius, 0,
              2 * M_PI);
    SetColour(cr, theme::kAccent, alpha);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

bool WriteLoadingGif(const std::string& path, int size, int frames) {
  if (!MakeParentFolders(path)) return false;
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (!gif) return false;
  EGifSetGifVersion(gif, true);
  std::vector<GifColorType> colours(256);
  for (int i = 0; i < 256; ++i) {
    const Rgb rgb = Mix(kSpinnerBack, theme::kAccent, i / 255.0);
    colours[i] = {GifByteType(rgb >> 16), GifByteType(rgb >> 8), GifByteType(rgb)};
  }
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  bool ok = map && EGifPutScreenDesc(gif, size, size, 8, 0, map) == GIF_OK;
  // Netscape extension: loop forever.
  static const unsigned char kLoop[] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
       EGifPutExtensionBlock(gif, 3, kLoop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
  std::vector<GifPixelType> line(size);
  for (int frame = 0; ok && frame < frames; ++frame) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = kDelayHundredths;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, size, size, false, nullptr) == GIF_OK;
    cairo_surface_t* surface = DrawLoadingFrame(size, frames, frame);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; ok && y < size; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      for (int x = 0; x < size; ++x) line[x] = GifPixelType(BlendIndex(row[x]));
      ok = EGifPutLine(gif, line.data(), size) == GIF_OK;
    }
    cairo_surface_destroy(surface);
  }
  if (map) GifFreeMapObject(map);
  // Closing runs even after a failure so the handle is released, and the result needs both the
  // writes and the close to succeed.
  const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
  return ok && closed;
}

}  // namespace skingen
