// A dialog of buttons, a check box, radios and an edit on a real X server with the SDL back
// end, used with the keyboard alone (xdotool): Tab and Shift+Tab walk the controls in order
// with the focus ring on the screen, Space toggles the check box (7), Enter and Space press
// the focused button (1 then 2), and Tab out of the edit commits it with one 29. Without a
// display or xdotool the test fails.
#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../sdl_test_support.h"
#include "../window_test_support.h"
#include "artefacts.h"
#include "tessel/controls/ccheck_button.h"
#include "tessel/controls/cradio_button.h"
#include "tessel/controls/mbutton.h"
#include "tessel/controls/medit.h"
#include "tessel/core/backend/sdl_backend.h"
#include "tessel/core/manager.h"

using window_test::RecordingDialog;

namespace {

enum : unsigned { kApply = 10, kSound = 11, kUsb = 12, kWireless = 13, kName = 14, kClose = 15 };
const MRect kWindow = MRect::FromXYWH(200, 150, 420, 260);

class KeyboardOnlySdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(sdl_test::UseSdlBackend(&sdl));
    SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
    dlg.on_init = [](RecordingDialog& d) {
      auto push = [&d](unsigned id, const MRect& r, const wchar_t* title) {
        auto* b = new MButton(&d, id, r, title);
        d.paint_manager.AddControl(b);
        b->SetImage(L"btn_apply.png", 4);
        b->SetTabStop(1);  // push buttons join the Tab order when the program asks
      };
      push(kApply, MRect(20, 20, 110, 52), L"Apply");
      auto* sound = new CCheckButton(&d, kSound, MRect(20, 66, 180, 90), L"Sound");
      d.paint_manager.AddControl(sound);
      sound->SetImage(L"btn_checkbox.png", 8);
      int x = 20;
      for (unsigned id : {kUsb, kWireless}) {
        auto* radio =
            new CRadioButton(&d, id, MRect(x, 100, x + 110, 124), id == kUsb ? L"USB" : L"2.4 GHz");
        d.paint_manager.AddControl(radio);
        radio->SetImage(L"btn_radiobox.png", 8);
        radio->SetGroupName(L"link");
        x += 120;
      }
      d.paint_manager.AddControl(new MEdit(&d, kName, MRect(20, 140, 300, 174), L"Name"));
      push(kClose, MRect(310, 210, 400, 242), L"Close");
    };
    hwnd = dlg.Create(nullptr, L"KeyboardOnly", WS_POPUP, 0, kWindow);
    ASSERT_NE(hwnd, nullptr);
    dlg.ShowWindow(SW_SHOW);
    ASSERT_TRUE(sdl_test::PumpUntil([&] { return dlg.paint_manager.GetPaintCount() > 0; }));
  }
  void TearDown() override {
    dlg.DestroyWindow();
    WindowSystem::Get().Reset();
    SetTesselProgramFolder(L"");
  }

  unsigned FocusId() const {
    MControl* f = dlg.paint_manager.GetFocusControl();
    return f != nullptr ? f->GetControlID() : 0;
  }
  // Presses keys (xdotool names) and waits until the focus is on `expected`.
  void KeysTo(const std::string& keys, unsigned expected) {
    EXPECT_TRUE(sdl_test::Xdo("key " + keys, [&] { return FocusId() == expected; }))
        << keys << ": focus on " << FocusId() << ", not " << expected;
  }
  template <typename T>
  T* Control(unsigned id) {
    return dynamic_cast<T*>(dlg.paint_manager.GetControl(id));
  }
  std::vector<unsigned> Codes(unsigned id) const {
    std::vector<unsigned> codes;
    for (const auto& n : dlg.notes)
      if (n.id == id) codes.push_back(n.code);
    return codes;
  }
  size_t Count(unsigned id, unsigned code) const {
    size_t n = 0;
    for (unsigned c : Codes(id)) n += c == code;
    return n;
  }
  // The window surface SDL put on the X server, as a Cairo surface over its pixels.
  cairo_surface_t* OnScreen() const {
    SDL_Surface* s = SDL_GetWindowSurface(sdl->GetSdlWindow(hwnd));
    if (s == nullptr || s->format->format != SDL_PIXELFORMAT_RGB888) return nullptr;
    return cairo_image_surface_create_for_data(static_cast<unsigned char*>(s->pixels),
                                               CAIRO_FORMAT_RGB24, s->w, s->h, s->pitch);
  }
  // Whether the 1-pixel accent ring runs along the control's edge on the screen.
  bool RingOnScreen(unsigned id) const {
    cairo_surface_t* screen = OnScreen();
    if (screen == nullptr) return false;
    const MRect r = dlg.paint_manager.GetControl(id)->GetRect();
    auto at = [&](int x, int y) {
      const auto* row = cairo_image_surface_get_data(screen) +
                        static_cast<size_t>(y) * cairo_image_surface_get_stride(screen);
      return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    };
    const uint32_t accent = Manager::GetSelectColor() & 0xFFFFFF;
    const bool ring = at(r.left, r.top) == accent && at(r.right - 1, r.bottom - 1) == accent &&
                      at(r.left + r.Width() / 2, r.top) == accent &&
                      at(r.left, r.top + r.Height() / 2) == accent;
    cairo_surface_destroy(screen);
    return ring;
  }

  SdlBackend* sdl = nullptr;
  RecordingDialog dlg;
  HWND hwnd = nullptr;
};

TEST_F(KeyboardOnlySdlTest, TabOrderRingSpaceEnterAndEditCommitWithTheKeyboardAlone) {
  // Tab walks the controls in order; the ring follows the focus on the screen.
  KeysTo("Tab", kApply);
  EXPECT_TRUE(dlg.paint_manager.IsFocusRingShown());
  KeysTo("Tab", kSound);
  ASSERT_TRUE(sdl_test::PumpUntil([&] { return RingOnScreen(kSound); }));
  cairo_surface_t* screen = OnScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(control_artefacts::SavePng(screen, "focus_ring_sdl.png"));
  cairo_surface_destroy(screen);
  EXPECT_FALSE(RingOnScreen(kApply));
  KeysTo("Tab", kUsb);
  KeysTo("Tab", kWireless);

  // Shift+Tab walks back; Space toggles the focused check box with code 7.
  KeysTo("shift+Tab", kUsb);
  KeysTo("shift+Tab", kSound);
  ASSERT_TRUE(sdl_test::Xdo("key space", [&] { return Count(kSound, FSN_CHECKCHANGE) == 1; }));
  EXPECT_EQ(Control<CCheckButton>(kSound)->GetCheck(), 1);
  EXPECT_EQ(Codes(kSound), std::vector<unsigned>{FSN_CHECKCHANGE});

  // Enter, then Space, press the focused button: 1 then 2 each time.
  KeysTo("shift+Tab", kApply);
  ASSERT_TRUE(sdl_test::Xdo("key Return", [&] { return Count(kApply, FSN_CLICK) == 1; }));
  ASSERT_TRUE(sdl_test::Xdo("key space", [&] { return Count(kApply, FSN_CLICK) == 2; }));
  EXPECT_EQ(Codes(kApply),
            (std::vector<unsigned>{FSN_LBUTTONDOWN, FSN_CLICK, FSN_LBUTTONDOWN, FSN_CLICK}));
  EXPECT_EQ(Control<CCheckButton>(kSound)->GetCheck(), 1);  // Space went to the button only

  // Tab into the edit opens it; typed text goes in; Tab out commits it with one 29.
  KeysTo("Tab Tab Tab Tab", kName);
  MEdit* edit = Control<MEdit>(kName);
  ASSERT_TRUE(sdl_test::PumpUntil([&] { return edit->IsEditFocused() != 0; }));
  ASSERT_TRUE(
      sdl_test::Xdo("type --delay 30 'Keys 2'", [&] { return edit->GetEditText() == L"Keys 2"; }));
  KeysTo("Tab", kClose);
  EXPECT_FALSE(edit->IsEditFocused());
  EXPECT_EQ(edit->GetTitle(), L"Keys 2");
  EXPECT_EQ(Count(kName, FSN_EDITOPEN), 1u);
  EXPECT_EQ(Count(kName, FSN_EDITCLOSE), 1u);
  EXPECT_EQ(Codes(kName).back(), FSN_EDITCLOSE);
  EXPECT_TRUE(RingOnScreen(kClose) || sdl_test::PumpUntil([&] { return RingOnScreen(kClose); }));
}

}  // namespace
