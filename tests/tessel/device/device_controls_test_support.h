#pragma once
// Fixtures of the device controls' headless tests: a recording parent and a host with a real
// image cache over a skin folder of the test's own (pictures of plain colours, so pixels say
// which picture went where), and a canvas in a known background colour to draw on.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tessel/skin_host.h"

namespace device_test {

constexpr uint32_t kBackground = 0x102030;
// Plain picture colours of the test skins.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kMagenta = 0xFF00FF;

inline uint32_t Opaque(uint32_t rgb) { return 0xFF000000u | rgb; }

// A strip of plain pictures side by side, w x h each.
inline void AddStrip(skin_test::TempSkins& skins, const std::string& name, int w, int h,
                     std::initializer_list<uint32_t> colours) {
  const int count = static_cast<int>(colours.size());
  std::filesystem::create_directories((skins.dir.path / "skins" / "theme1" / name).parent_path());
  skins.Add(name, w * count, h, [&](cairo_t* cr) {
    int i = 0;
    for (uint32_t c : colours) skin_test::Fill(cr, i++ * w, 0, w, h, c);
  });
}

// Draws a control (and its children) onto a canvas filled with the background.
class DrawFixture : public ::testing::Test {
 protected:
  explicit DrawFixture(int w = 960, int h = 300) : canvas(w, h, kBackground) {}
  // The background first, as a window repaints, then the control.
  void Paint(MControl& c) {
    skin_test::Fill(canvas.cr, 0, 0, 10000, 10000, kBackground);
    c.Draw(canvas.cr, MRect(0, 0, 10000, 10000));
  }
  uint32_t At(int x, int y) const { return canvas.Pixel(x, y); }

  skin_test::TempSkins skins;
  skin_test::SkinHost host{skins.Folder()};
  control_test::RecordingParent parent;
  skin_test::Canvas canvas;
};

}  // namespace device_test
