/*
 * Turns the program's icon file into a tray icon. MakeDesktopTray passes the program folder,
 * without its trailing slash, as the icon theme path, and the pixels from IconPixmaps, to a new
 * SniTray. IconPixmaps reads the icon's cairo surface one row at a time, using the stride, and
 * undoes premultiplication. If the icon or its surface fails to load, it returns no pixmaps.
 */
#include "app/main_window/desktop_tray.h"

#include <algorithm>

#include "base/text_utf.h"
#include "platform/sni_tray.h"
#include "tessel/core/image.h"
#include "tessel/core/render.h"

namespace {

// The icon's pixels as the tray wants them: straight (not premultiplied) ARGB.
std::vector<TrayPixmap> IconPixmaps() {
  std::vector<TrayPixmap> pixmaps;
  auto icon = MRender::LoadIconFromFile(TesselProgramFolder() + kProgramIconFile);
  if (!icon || icon->Surface() == nullptr) return pixmaps;
  cairo_surface_t* surface = icon->Surface();
  cairo_surface_flush(surface);
  TrayPixmap pixmap;
  pixmap.width = cairo_image_surface_get_width(surface);
  pixmap.height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < pixmap.height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < pixmap.width; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      // Example: a channel of 64 under alpha 128 becomes 64*255/128 = 127. A fully transparent
      // pixel gets zero colour, and min caps at 255 any channel that exceeds its alpha.
      auto straight = [a](uint32_t c) { return a == 0 ? 0 : std::min(255u, c * 255 / a); };
      pixmap.argb.push_back(a << 24 | straight((p >> 16) & 0xFF) << 16 |
                            straight((p >> 8) & 0xFF) << 8 | straight(p & 0xFF));
    }
  }
  pixmaps.push_back(std::move(pixmap));
  return pixmaps;
}

}  // namespace

std::unique_ptr<TrayIcon> MakeDesktopTray() {
  SniTrayOptions options;
  std::wstring folder = TesselProgramFolder();
  if (!folder.empty() && folder.back() == L'/') folder.pop_back();
  options.icon_theme_path = Utf8FromWide(folder);
  options.pixmaps = IconPixmaps();
  return std::make_unique<SniTray>(std::move(options));
}
