// What the keyboard control paints in each mode on the three shipped layouts, read from the
// headless window's frame; the 104-key pictures are saved as artefacts.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tessel/core/render.h"
#include "tessel/device/keyboard_test_support.h"

using namespace keyboard_test;

namespace {

// Colours as read back from the frame, ARGB with alpha in the top byte. Checked, selected and
// hovered keys get kCyan frames, marked keys kRed, the none mode kBlue boxes, and the live
// selection frame kSelection dots.
constexpr uint32_t kCyan = 0xFF00FFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF007ACC;
constexpr uint32_t kSelection = 0xFF4CFF29;

// Builds on KeyboardWindowFixture, which supplies the control, the headless backend and window,
// pumping and pixel reads in client coordinates.
class KeyboardPixelsTest : public KeyboardWindowFixture {
 protected:
  // The pixel the pen of a key's frame covers: left edge, halfway down.
  uint32_t FramePixel(const LayoutKey& key) const {
    // One pixel left of the key's rectangle lies outside the key, where the frame's pen falls.
    const MRect r = KeyInClient(key);
    return PixelAt(r.left - 1, r.top + r.Height() / 2);
  }
  uint32_t MarkPixel(const LayoutKey& key) const {
    // One pixel inside the left edge, where a key's mark is painted.
    const MRect r = KeyInClient(key);
    return PixelAt(r.left + 1, r.top + r.Height() / 2);
  }
  void SaveIfFullSize(const Layout& layout, const std::string& name) {
    // Only the 104-key layout saves, so each mode leaves one picture rather than three overwriting
    // each other.
    if (layout.keys.size() == 104) ASSERT_TRUE(backend->SaveFrame(hwnd, Artefact(name)));
  }
  // Runs the check on each shipped layout, opened in the mode.
  template <typename Check>
  void ForEachLayout(int mode, Check check) {
    for (const std::wstring& file : ShippedLayouts()) {
      // Narrows the wide file name character by character. This keeps the shipped ASCII names
      // readable in failure traces.
      SCOPED_TRACE(std::string(file.begin(), file.end()));
      const Layout layout = ReadLayout(file);
      Open(layout, mode);
      check(layout);
    }
  }
  // True when every channel of a differs from b by at most tolerance.
  static bool Near(uint32_t a, uint32_t b, int tolerance = 2) {
    // Compares all four bytes, alpha included. For example, 0xFF102030 against 0xFF112232 differs
    // by 0, 1, 2 and 2, so the two are near.
    for (int shift = 0; shift < 32; shift += 8)
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
  }
};

TEST_F(KeyboardPixelsTest, CustomModeShowsThePictureAtTheOriginAndFramesChosenAndMarkedKeys) {
  ForEachLayout(KBMODE_CUSTOM, [&](const Layout& layout) {
    const size_t n = layout.keys.size();
    // Enough keys that the every-third and every-fifth patterns, plus keys 2 and 4, all exist.
    ASSERT_GT(n, 60u);
    {
      // The inner braces end what LockKeyItems returns before any mouse event is pumped.
      auto keys = kb->LockKeyItems();
      for (size_t i = 0; i < n; ++i) {
        keys[i]->checked = i % 3 == 0;
        keys[i]->marked = i % 5 == 0;
      }
    }
    // Key 2 selected by a click, then key 4 hovered.
    const MPoint selected = Centre(KeyInClient(layout.keys[2]));
    // The click selects key 2 and the later move only hovers key 4, so the two states land on
    // different keys.
    backend->Click(hwnd, selected.x, selected.y);
    Pump();
    const MPoint hovered = Centre(KeyInClient(layout.keys[4]));
    backend->MouseMove(hwnd, hovered.x, hovered.y);
    Pump();
    ASSERT_EQ(kb->GetSelectIndex(), 2);
    ASSERT_EQ(kb->GetHoverIndex(), 4);

    // The picture lies at the origin at its own size.
    std::unique_ptr<MImage> picture = MRender::LoadImageFromFile(TesselSkinFolder() + layout.image);
    ASSERT_NE(picture, nullptr);
    cairo_surface_t* surface = picture->Surface();
    // Cairo requires a flush before its pixel data is read directly.
    cairo_surface_flush(surface);
    const MPoint origin(kb->GetRect().left + kb->GetPictureOrigin().x,
                        kb->GetRect().top + kb->GetPictureOrigin().y);
    for (const MPoint& p : {MPoint(3, 3), MPoint(layout.width / 2, layout.height / 2),
                            MPoint(layout.width - 4, layout.height - 4)}) {
      // Row p.y starts at p.y times the stride. The word is the pixel in the surface's own 32-bit
      // layout, and ArgbFromPixel converts it.
      const uint32_t word =
          reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                            p.y * cairo_image_surface_get_stride(surface))[p.x];
      EXPECT_TRUE(Near(PixelAt(origin.x + p.x, origin.y + p.y), ArgbFromPixel(word)))
          << p.x << "," << p.y;
    }
    for (size_t i = 0; i < n; ++i) {
      // Checked, selected and hovered keys all share the cyan frame, and marks are independent of
      // it.
      const bool chosen = i % 3 == 0 || i == 2 || i == 4;
      EXPECT_EQ(FramePixel(layout.keys[i]) == kCyan, chosen) << "key " << i;
      EXPECT_EQ(MarkPixel(layout.keys[i]) == kRed, i % 5 == 0) << "key " << i;
    }
    SaveIfFullSize(layout, "keyboard_mode101_custom.png");
  });
}

TEST_F(KeyboardPixelsTest, LightModeFramesTakeTheirOpacityFromTheTable) {
  ForEachLayout(KBMODE_LIGHT, [&](const Layout& layout) {
    const size_t n = layout.keys.size();
    // What lies under each frame: the picture, with frames of opacity 0.
    std::vector<uint8_t> data(n * 2, 0);
    kb->SetLightModeData(data.data(), static_cast<int>(data.size()));
    Pump();
    std::vector<uint32_t> under;
    for (const LayoutKey& key : layout.keys) under.push_back(FramePixel(key));

    for (size_t f = 0; f < 2; ++f)
      for (size_t i = 0; i < n; ++i)
        data[f * n + i] = static_cast<uint8_t>((i * 37 + f * 91) % 256);
    kb->SetLightModeData(data.data(), static_cast<int>(data.size()));
    kb->SetLightSpeed(4);
    for (size_t f = 0; f < 2; ++f) {
      Pump();
      if (f == 0) SaveIfFullSize(layout, "keyboard_mode102_light.png");
      for (size_t i = 0; i < n; ++i) {
        const double a = data[f * n + i] / 255.0;
        auto mix = [&](int shift, int frame_channel) {
          const double below = (under[i] >> shift) & 0xFF;
          // Blends the cyan frame over the pixel below and rounds to the nearest value. For a
          // green channel of 64 below and a = 128/255, 255 × 0.502 + 64 × 0.498 + 0.5 gives 160.
          return static_cast<uint32_t>(frame_channel * a + below * (1 - a) + 0.5) << shift;
        };
        const uint32_t expected = 0xFF000000u | mix(16, 0) | mix(8, 255) | mix(0, 255);
        EXPECT_TRUE(Near(FramePixel(layout.keys[i]), expected))
            << "frame " << f << " key " << i << std::hex << ": " << FramePixel(layout.keys[i])
            << " expected " << expected;
      }
      // At speed 4 a single tick moves one frame, as the control test shows.
      kb->OnTimer();  // the next frame
    }
  });
}

TEST_F(KeyboardPixelsTest, UserLightAndMusicFramesTakeTheKeysOwnColours) {
  for (int mode : {KBMODE_USER_LIGHT, KBMODE_MUSIC}) {
    ForEachLayout(mode, [&, mode](const Layout& layout) {
      std::vector<COLORREF> colours;
      for (size_t i = 0; i < layout.keys.size(); ++i) {
        // Colours vary with the index, so a key drawn in another key's colour is caught.
        colours.push_back(MakeColorRef(i * 2, 255 - i, i * 7));
        kb->SetKeyColor(layout.keys[i].code, colours.back());
      }
      // Setting colours directly does not repaint, so the repaint is forced here.
      kb->UpdateControl(1);
      Pump();
      for (size_t i = 0; i < layout.keys.size(); ++i)
        EXPECT_EQ(FramePixel(layout.keys[i]), ArgbFromColorRef(colours[i])) << "key " << i;
      if (mode == KBMODE_MUSIC) SaveIfFullSize(layout, "keyboard_mode104_music.png");
    });
  }
}

TEST_F(KeyboardPixelsTest, UserLightDrawsTheLiveSelectionFrameDotted) {
  const Layout layout = ReadLayout(L"vantor_k3_104.xml");
  Open(layout, KBMODE_USER_LIGHT);
  kb->EnableFrameSelect(1);
  kb->SetCustomColor(0x0000FF);
  const MPoint from = Centre(KeyInClient(layout.keys[20]));
  // Both offsets exceed the 20-pixel threshold below which a drag is ignored, so frame selection
  // starts.
  const MPoint to(from.x + 230, from.y + 120);
  backend->MouseMove(hwnd, from.x, from.y);
  backend->LButtonDown(hwnd, from.x, from.y);
  Pump();
  backend->MouseMove(hwnd, to.x, to.y);
  Pump();
  ASSERT_TRUE(kb->IsFrameSelecting());
  EXPECT_GT(kb->GetCheckItemCount(), 4);
  // Dots along the top edge, gaps between them.
  int dots = 0, gaps = 0;
  // Samples the frame's top edge, skipping 4 pixels at each end so the corners do not count. A
  // dotted pen yields both dots and gaps.
  for (int x = from.x + 4; x < to.x - 4; ++x) (PixelAt(x, from.y) == kSelection ? dots : gaps)++;
  EXPECT_GT(dots, 20);
  EXPECT_GT(gaps, 20);
  ASSERT_TRUE(backend->SaveFrame(hwnd, Artefact("keyboard_mode103_frame_select.png")));
  backend->LButtonUp(hwnd, to.x, to.y);
  Pump();
  EXPECT_FALSE(kb->IsFrameSelecting());
  // After release the frame is no longer drawn, so its edge shows no dot.
  EXPECT_EQ(PixelAt(from.x + 100, from.y) == kSelection, false);
  ASSERT_TRUE(backend->SaveFrame(hwnd, Artefact("keyboard_mode103_user_light.png")));
}

TEST_F(KeyboardPixelsTest, NoneModeDrawsBlueBoxesWithShadowedLabels) {
  ForEachLayout(KBMODE_NONE, [&](const Layout& layout) {
    for (size_t i = 0; i < layout.keys.size(); ++i) {
      const MRect r = KeyInClient(layout.keys[i]);
      // The box is inset by one pixel, so (2,2) lies inside its fill while the corner does not.
      EXPECT_EQ(PixelAt(r.left + 2, r.top + 2), kBlue) << "key " << i;
      EXPECT_NE(PixelAt(r.left, r.top), kBlue) << "key " << i;  // shrunk by one pixel
      // White label pixels, and the grey shadow where the white does not cover it.
      int white = 0, shadow = 0;
      for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        for (int x = r.left + 1; x < r.right - 1; ++x) {
          const uint32_t p = PixelAt(x, y);
          const int red = (p >> 16) & 0xFF, blue = p & 0xFF;
          // Label text is near white. The blue fill and the grey shadow both have a red channel
          // below 0x90.
          if (red >= 0x90) ++white;  // the box and the shadow have less red
          // The shadow is grey: middling red with less blue than the fill.
          if (red >= 0x20 && red <= 0x50 && blue < 0xB0) ++shadow;
        }
      }
      EXPECT_GT(white, 0) << "key " << i;
      EXPECT_GT(shadow, 0) << "key " << i;
    }
    SaveIfFullSize(layout, "keyboard_mode100_none.png");
  });
}

TEST_F(KeyboardPixelsTest, PreviewFramesReuseThePictureUntilWhatLiesBelowOrThePictureChanges) {
  const Layout layout = ReadLayout(L"vantor_k2_87.xml");
  Open(layout, KBMODE_LIGHT);
  // Four fully opaque frames.
  std::vector<uint8_t> data(layout.keys.size() * 4, 255);
  kb->SetLightModeData(data.data(), static_cast<int>(data.size()));
  Pump();
  // Counts taken after the first paint. Each tick should rebuild the frame cache, while the
  // backdrop under it is reused.
  const unsigned composed = kb->GetBackdropComposeCount();
  const unsigned builds = kb->GetCacheBuildCount();
  for (int i = 0; i < 3; ++i) {
    kb->OnTimer();
    Pump();
  }
  EXPECT_EQ(kb->GetCacheBuildCount(), builds + 3);
  EXPECT_EQ(kb->GetBackdropComposeCount(), composed);
  // The control's corner lies outside the picture: it shows the dialog's background.
  const MRect r = kb->GetRect();
  // A new dialog background changes what lies under the picture, so the backdrop is composed once
  // more.
  dlg->paint_manager.SetBackColor(0x203040, 0x203040);
  kb->UpdateControl(1);
  Pump();
  EXPECT_EQ(PixelAt(r.left + 1, r.top + 1), ArgbFromColorRef(0x203040));
  EXPECT_EQ(kb->GetBackdropComposeCount(), composed + 1);
  // Another picture replaces the old one.
  const MRect key = KeyInClient(layout.keys[40]);
  const uint32_t before = PixelAt(key.left + key.Width() / 2, key.top + key.Height() / 2);
  // Loading another picture redraws the keys with it.
  ASSERT_TRUE(kb->SetKeyboardImage(L"kb_vantor_k1_68.png"));
  kb->UpdateControl(1);
  Pump();
  EXPECT_NE(PixelAt(key.left + key.Width() / 2, key.top + key.Height() / 2), before);
  // A picture that fails to load leaves none, so the key's centre shows the dialog background.
  EXPECT_FALSE(kb->SetKeyboardImage(L"no_such_keyboard.png"));
  kb->UpdateControl(1);
  Pump();
  EXPECT_EQ(PixelAt(key.left + key.Width() / 2, key.top + key.Height() / 2),
            ArgbFromColorRef(0x203040));
}

}  // namespace
