// What the buttons put on the screen (headless frames and their cache strips): each state
// slot shows its skin picture, the disabled and pressed titles, the check box's picture and
// title placement, the colour swatch; and every class in every state saved as an artefact.
#include <gtest/gtest.h>

#include <filesystem>

#include "../render_test_util.h"
#include "button_test_support.h"
#include "tessel/controls/ccheck_button.h"
#include "tessel/controls/ccolor_button.h"
#include "tessel/controls/chelp_button.h"
#include "tessel/controls/cicon_button.h"
#include "tessel/controls/cimage_button.h"
#include "tessel/controls/cradio_button.h"
#include "tessel/controls/cswitch_button.h"
#include "tessel/controls/ctext_button.h"
#include "tessel/controls/ctimer_button.h"
#include "tessel/core/render.h"

using button_test::ButtonTest;
using render_test::Pixel;

namespace {

const std::string kSkins = std::string(VANTOR_PROGRAM_DIR) + "/skins/theme1/";
constexpr uint32_t kBack = 0xFF090D13;  // the dialog's background 0x130D09

// A skin file as the toolkit reads it.
struct Skin {
  explicit Skin(const std::string& name)
      : surface(cairo_image_surface_create_from_png((kSkins + name).c_str())) {}
  ~Skin() { cairo_surface_destroy(surface); }
  cairo_surface_t* surface;
};

// The skin picture composed over the dialog's background, as a button shows it.
uint32_t OverBackground(uint32_t skin) {
  const uint32_t a = skin >> 24;
  auto mix = [a](uint32_t s, uint32_t b) { return (s * a + b * (255 - a) + 127) / 255; };
  uint32_t out = 0xFF000000;
  for (int shift : {16, 8, 0}) out |= mix((skin >> shift) & 0xFF, (kBack >> shift) & 0xFF) << shift;
  return out;
}

bool Near(uint32_t a, uint32_t b, int tolerance = 2) {
  for (int shift : {24, 16, 8, 0}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// Counts the pixels of a cache slot where the frame differs from the expected skin cell.
int SlotMismatches(cairo_surface_t* cache, int slot, int w, int h, cairo_surface_t* skin,
                   int cell_x, int cell_y) {
  int bad = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (!Near(Pixel(cache, slot * w + x, y), OverBackground(Pixel(skin, cell_x + x, cell_y + y))))
        ++bad;
  return bad;
}

class ButtonPaintTest : public ButtonTest {
 protected:
  // Paints the dialog now and answers the control's cache strip.
  cairo_surface_t* Painted(MControl* c) {
    dlg.paint_manager.Invalidate();
    Pump();
    return c->GetCacheSurface();
  }
};

TEST_F(ButtonPaintTest, EveryStateSlotShowsItsSkinPictureAndTheScreenShowsTheCurrentSlot) {
  // A push button at the skin's picture size: the nine-grid leaves the pictures unchanged.
  auto* push = Make<MButton>(L"MButton", 1, MRect(20, 20, 80, 52));
  push->SetImage(L"btn_apply.png", 4);
  auto* box = Make<CCheckButton>(L"CCheckButton", 2, MRect(20, 80, 40, 100));
  box->SetImage(L"btn_checkbox.png", 8);
  Skin apply("btn_apply.png"), check("btn_checkbox.png");
  cairo_surface_t* push_cache = Painted(push);
  cairo_surface_t* box_cache = box->GetCacheSurface();
  ASSERT_NE(push_cache, nullptr);
  ASSERT_NE(box_cache, nullptr);
  for (int s = 0; s < 4; ++s)
    EXPECT_EQ(SlotMismatches(push_cache, s, 60, 32, apply.surface, s * 60, 0), 0) << s;
  for (int s = 0; s < 8; ++s)
    EXPECT_EQ(SlotMismatches(box_cache, s, 20, 20, check.surface, s * 20, 0), 0) << s;

  // The window shows the slot of the state: hover, then a checked box.
  Move(30, 30);
  EXPECT_TRUE(Near(PixelAt(50, 21), OverBackground(Pixel(apply.surface, 60 + 30, 1))));
  box->SetCheck(1);
  Pump();
  EXPECT_TRUE(Near(PixelAt(30, 90), OverBackground(Pixel(check.surface, 4 * 20 + 10, 10))));
}

// The pixels of the title: everything that differs from the slot drawn without it.
TEST_F(ButtonPaintTest, DisabledTitleIsGreyAndPressedTitleMovesOnePixelRightAndDown) {
  auto* b = Make<MButton>(L"MButton", 1, MRect(20, 20, 140, 70), L"\u2588\u2588");
  b->SetFont(L"SourceHanSansCN-Regular", 24, 0);
  b->SetTextColor(0xFFFFFFFF);
  b->SetTitle(L"\u2588\u2588");
  cairo_surface_t* cache = Painted(b);
  ASSERT_NE(cache, nullptr);
  const int w = 120, h = 50;
  int white = 0, grey = 0, moved = 0, compared = 0;
  for (int y = 0; y + 1 < h; ++y) {
    for (int x = 0; x + 1 < w; ++x) {
      const uint32_t normal = Pixel(cache, x, y);
      if (normal == 0xFFFFFFFF) ++white;
      if (Pixel(cache, 3 * w + x, y) == 0xFF808080) ++grey;
      if (normal != kBack) {
        ++compared;
        if (Pixel(cache, 2 * w + x + 1, y + 1) != normal) ++moved;
      }
    }
  }
  EXPECT_GT(white, 100);   // a solid title
  EXPECT_EQ(grey, white);  // the same title, grey, in the disabled slot
  EXPECT_GT(compared, 100);
  EXPECT_EQ(moved, 0);  // the pressed slot is the normal one one pixel lower right
}

TEST_F(ButtonPaintTest, CheckPictureStandsAtTheLeftAndTheTitleEightPixelsAfterIt) {
  auto* box = Make<CCheckButton>(L"CCheckButton", 1, MRect(10, 10, 210, 40), L"Remember me");
  box->SetImage(L"btn_checkbox.png", 8);
  box->SetTextColor(0xFFFFFFFF);
  cairo_surface_t* cache = Painted(box);
  ASSERT_NE(cache, nullptr);
  Skin check("btn_checkbox.png");

  // Reference: the picture at (0, 5) and the title drawn at x = 20 + 8, over the background.
  cairo_surface_t* ref = render_test::NewSurface(200, 30, 0x090D13);
  cairo_t* cr = cairo_create(ref);
  cairo_set_source_surface(cr, check.surface, 0, 5);
  cairo_rectangle(cr, 0, 5, 20, 20);
  cairo_fill(cr);
  MRender::DrawString(cr, L"Remember me", MRect(28, 0, 200, 30), box->GetGDIFont(), 0xFFFFFFFF, 0,
                      4, false);
  cairo_destroy(cr);
  int bad = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 200; ++x)
      if (!Near(Pixel(cache, x, y), Pixel(ref, x, y))) ++bad;
  EXPECT_EQ(bad, 0);
  cairo_surface_destroy(ref);
}

TEST_F(ButtonPaintTest, ColourSwatchFramesAndStretchesOnlyTheFirstPicture) {
  auto* plain = Make<CColorButton>(L"CColorButton", 1, MRect(10, 10, 40, 40));
  plain->SetColor(0x0000FF);  // COLORREF red
  auto* skinned = Make<CColorButton>(L"CColorButton", 2, MRect(60, 10, 108, 58));
  skinned->SetImage(L"btn_colorful.png", 4);
  Pump();
  EXPECT_EQ(PixelAt(25, 25), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(11, 11), kBack);  // the colour is inset 2
  Move(25, 25);                       // hover repaints at once: the light frame
  EXPECT_EQ(PixelAt(10, 10), 0xFFF5F5F5u);
  EXPECT_EQ(PixelAt(25, 25), 0xFFFF0000u);

  // The 24-pixel first picture of the strip stretched to 48 (a whole strip stretched would
  // have squeezed four pictures in): across the middle row, swatch x matches picture x / 2.
  Skin strip("btn_colorful.png");
  for (int x = 0; x < 48; x += 4) {
    EXPECT_TRUE(Near(PixelAt(60 + x, 35), OverBackground(Pixel(strip.surface, x / 2, 12)), 8)) << x;
  }
}

// Every class with a skin and a title, each slot of its cache strip side by side, one row per
// class, saved for a reviewer.
TEST_F(ButtonPaintTest, EveryClassInEveryStateIsSavedAsAnArtefact) {
  struct Entry {
    MButton* button;
    const char* name;
  };
  dlg.SetWindowPos(MRect(0, 0, 600, 1300), 0);
  std::vector<Entry> entries;
  // One row: a button created by class name, with its skin when one is named.
  auto add = [&](const wchar_t* class_name, const char* name, int w, int h,
                 const std::wstring& title, const wchar_t* skin = nullptr, int count = 4) {
    const unsigned id = static_cast<unsigned>(entries.size()) + 1;
    const MRect rect = MRect::FromXYWH(4, 4 + 40 * static_cast<int>(entries.size()), w, h);
    auto* b = Make<MButton>(class_name, id, rect, title);
    if (skin != nullptr) b->SetImage(skin, count);
    entries.push_back({b, name});
    return b;
  };
  add(L"MButton", "MButton", 90, 32, L"Apply", L"btn_apply.png");
  add(L"CImageButton", "CImageButton", 30, 30, L"Add", L"imgbtn_add.png");
  add(L"CTextButton", "CTextButton", 90, 24, L"Restore");
  add(L"CCheckButton", "CCheckButton", 120, 24, L"Check", L"btn_checkbox.png", 8);
  add(L"CRadioButton", "CRadioButton", 120, 24, L"Radio", L"btn_radiobox.png", 8);
  add(L"CRadioButton", "CRadioButton_direction", 30, 30, L"", L"btn_direction_left.png", 8);
  dynamic_cast<CColorButton*>(add(L"CColorButton", "CColorButton", 24, 24, L""))
      ->SetColor(0x10A8FD);
  auto* bordered =
      dynamic_cast<CColorButton*>(add(L"CColorButton", "CColorButton_border", 24, 24, L""));
  bordered->SetColor(0x3030F0);
  bordered->SetVisibleBorder(1);
  add(L"CColorButton", "CColorButton_colorful3", 24, 24, L"", L"btn_colorful3.png");
  dynamic_cast<CSwitchButton*>(add(L"CSwitchButton", "CSwitchButton", 60, 30, L""))
      ->SetImage(L"img_btn_layer_p.png", L"img_btn_layer_n.png", 4);
  MButton* icon = add(L"CIconButton", "CIconButton", 90, 32, L"Edit", L"btn_apply.png");
  ASSERT_EQ(icon->SetIconImage(L"icon/icon_pc.png", 1), 1);
  icon->SetTextRect(MRect(34, 0, 90, 32));
  dynamic_cast<CTimerButton*>(
      add(L"CTimerButton", "CTimerButton", 90, 32, L"Send", L"btn_apply.png"))
      ->SetRun(1);
  add(L"CHelpButton", "CHelpButton", 30, 30, L"Help", L"imgbtn_import.png");
  // The rest of the button skins, for a look at each.
  std::vector<std::string> names;  // kept alive for the entries' names
  names.reserve(20);
  auto skin_row = [&](const wchar_t* class_name, const std::wstring& file, int size, int count) {
    names.push_back("skin_" + std::string(file.begin(), file.end() - 4));
    add(class_name, names.back().c_str(), size, size, L"", file.c_str(), count);
  };
  for (int i = 0; i <= 8; ++i)
    skin_row(L"CColorButton", L"btn_colorful" + (i ? std::to_wstring(i) : L"") + L".png", 24, 4);
  for (const wchar_t* d : {L"left", L"right", L"top", L"bottom"})
    skin_row(L"CRadioButton", L"btn_direction_" + std::wstring(d) + L".png", 30, 8);
  for (const wchar_t* b : {L"add", L"del", L"edit", L"import", L"export"})
    skin_row(L"CImageButton", L"imgbtn_" + std::wstring(b) + L".png", 30, 4);
  const int row = static_cast<int>(entries.size());

  dlg.paint_manager.Invalidate();
  Pump();
  const std::filesystem::path dir = std::string(VANTOR_PROGRAM_DIR) + "/../tests/artefacts";
  std::filesystem::create_directories(dir);
  const int scale = 2, sheet_w = 8 * 130 * scale, sheet_h = 40 * row * scale;
  cairo_surface_t* sheet = render_test::NewSurface(sheet_w, sheet_h, 0x090D13);
  cairo_t* cr = cairo_create(sheet);
  cairo_scale(cr, scale, scale);
  for (const Entry& e : entries) {
    cairo_surface_t* cache = e.button->GetCacheSurface();
    ASSERT_NE(cache, nullptr) << e.name;
    const MRect r = e.button->GetRect();
    const int slots = e.button->SlotCount();
    ASSERT_EQ(cairo_image_surface_get_width(cache), slots * r.Width()) << e.name;
    for (int s = 0; s < slots; ++s) {
      cairo_set_source_surface(cr, cache, 4 + s * 130 - s * r.Width(), r.top);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_rectangle(cr, 4 + s * 130, r.top, r.Width(), r.Height());
      cairo_fill(cr);
    }
    const std::string file = (dir / ("button_" + std::string(e.name) + ".png")).string();
    EXPECT_EQ(cairo_surface_write_to_png(cache, file.c_str()), CAIRO_STATUS_SUCCESS);
  }
  cairo_destroy(cr);
  const std::string all = (dir / "buttons_all_states.png").string();
  EXPECT_EQ(cairo_surface_write_to_png(sheet, all.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(sheet);
}

}  // namespace

// Hover shows on the screen with the pointer move itself: the colour swatch's light frame, and
// the text button's title in the colour of each state.
TEST_F(ButtonPaintTest, HoverShowsAtOnceOnSwatchesAndTextButtonsTakeTheirStateColours) {
  auto* swatch = Make<CColorButton>(L"CColorButton", 1, MRect(20, 20, 50, 50));
  swatch->SetColor(0x0000FF);
  auto* text = Make<CTextButton>(L"CTextButton", 2, MRect(100, 20, 200, 50), L"\u2588\u2588");
  text->SetTextButtonColor(0xFF00FF00, 0xFFFF0000, 0xFF0000FF, 0xFF808080);
  dlg.paint_manager.Invalidate();
  Pump();
  EXPECT_EQ(PixelAt(21, 21), kBack);  // no frame yet: the colour is inset 2
  Move(35, 35);
  EXPECT_EQ(PixelAt(21, 21), 0xFFF5F5F5u);
  Move(300, 250);
  EXPECT_EQ(PixelAt(21, 21), kBack);

  auto count = [&](uint32_t colour) {
    int n = 0;
    for (int y = 20; y < 50; ++y)
      for (int x = 100; x < 200; ++x) n += PixelAt(x, y) == colour;
    return n;
  };
  const int normal = count(0xFF00FF00);
  EXPECT_GT(normal, 50);
  Move(150, 35);
  EXPECT_EQ(count(0xFFFF0000), normal);
  Down(150, 35);
  EXPECT_GT(count(0xFF0000FF), 50);
  Up(150, 35);
  text->SetEnabled(0);
  Pump();
  EXPECT_EQ(count(0xFF808080), normal);
}
