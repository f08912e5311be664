#pragma once
// A recording host with a real image cache over the generated skins of the build tree, and
// a canvas to draw controls on, for the value and picture control tests.
#include <cairo.h>

#include <filesystem>
#include <string>

#include "control_test_support.h"
#include "render_test_util.h"
#include "tessel/core/image.h"
#include "tessel/core/mpanel.h"

namespace skin_test {

class SkinHost : public control_test::RecordingHost {
 public:
  // The generated skins of the build tree, or another program folder.
  explicit SkinHost(const std::wstring& program_folder = L"" VANTOR_PROGRAM_DIR) {
    SetTesselProgramFolder(program_folder);
  }
  ~SkinHost() override { SetTesselProgramFolder(L""); }
  ImgResInfo* AddImgResInfo(const std::wstring& name, int count) override {
    return cache.AddImgResInfo(name, count);
  }
  ImgResInfo* AddImgResInfo(int id, const std::wstring& type, int count,
                            bool from_program) override {
    return cache.AddImgResInfo(id, type, count, from_program);
  }
  int GetScrollVID() const override { return scroll_v; }
  int GetScrollHID() const override { return scroll_h; }

  MImageCache cache;
  int scroll_v = 0;
  int scroll_h = 0;
};

// An ARGB32 surface, cleared or filled with an opaque 0xRRGGBB, with a context on it.
struct Canvas {
  Canvas(int w, int h, int64_t fill_rgb = -1)
      : surface(render_test::NewSurface(w, h, fill_rgb)), cr(cairo_create(surface)) {}
  ~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // Straight-alpha ARGB.
  uint32_t Pixel(int x, int y) const { return render_test::Pixel(surface, x, y); }
  cairo_surface_t* surface;
  cairo_t* cr;
};

// A program folder of its own whose skins the test draws: Add writes skins/theme1/<name>.
struct TempSkins {
  TempSkins() { std::filesystem::create_directories(dir.path / "skins" / "theme1"); }
  std::wstring Folder() const { return dir.path.wstring(); }
  // A picture of w x h filled by the callback (a Cairo context on it).
  template <class Paint>
  void Add(const std::string& name, int w, int h, Paint paint) {
    cairo_surface_t* s = render_test::NewSurface(w, h);
    cairo_t* cr = cairo_create(s);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, (dir.path / "skins" / "theme1" / name).c_str());
    cairo_surface_destroy(s);
  }
  render_test::TempDir dir;
};

// Fills a rectangle of a context with an opaque 0xRRGGBB.
inline void Fill(cairo_t* cr, double x, double y, double w, double h, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// Straight-alpha ARGB of a pixel of an image's first frame.
inline uint32_t ImagePixel(const MImage* image, int x, int y) {
  return render_test::Pixel(image->FrameSurface(0), x, y);
}

// A panel that draws its scrolled content, as the list panels do.
class ContentPanel : public MPanel {
 public:
  using MPanel::MPanel;
  void DrawSubControls(cairo_t* cr, const MRect& paint) override {
    DrawScrolledChildren(cr, paint);
  }
};

// Where screenshots of the tests go (the build tree's tests/artefacts/).
inline std::string ArtefactPath(const std::string& name) {
  const std::string dir = std::string(VANTOR_PROGRAM_DIR) + "/../tests/artefacts";
  std::filesystem::create_directories(dir);
  return dir + "/" + name;
}

}  // namespace skin_test
