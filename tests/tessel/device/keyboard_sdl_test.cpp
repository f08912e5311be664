// The keyboard control on a real X server (Xvfb under the test services), driven by
// xdotool: the key tip over a hovered key while the dialog stays active, an icon button's tips
// in the same kind of tip window, clicks and right clicks, and in mode 103 a drag that frames
// keys and clicks that toggle a key's colour.
// Without a display or xdotool these tests fail: they have nothing to stand in for them.
#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "tessel/controls/cicon_button.h"
#include "tessel/core/backend/sdl_backend.h"
#include "tessel/device/keyboard_layouts.h"
#include "tessel/device/keyboard_tips.h"
#include "tessel/sdl_test_support.h"
#include "tessel/window_test_support.h"

using namespace keyboard_test;

namespace {

struct Sent {
  unsigned code;
  WPARAM wparam;
  LPARAM lparam;
};

// Records the keyboard's notifications with their values.
class KeyboardDialog : public window_test::RecordingDialog {
 public:
  LRESULT OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override {
    if (id == 50) sent.push_back({code, wParam, lParam});
    return RecordingDialog::OnMessage(id, code, wParam, lParam);
  }
  std::vector<Sent> sent;
};

class KeyboardSdlTest : public ::testing::Test {
 protected:
  static constexpr MPoint kDialogAt{200, 150};

  void SetUp() override {
    SdlBackend* sdl = nullptr;
    ASSERT_NO_FATAL_FAILURE(sdl_test::UseSdlBackend(&sdl));
    SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
    layout = ReadLayout(L"vantor_k3_104.xml");
    ASSERT_EQ(layout.keys.size(), 104u);
    dlg.on_init = [this](window_test::RecordingDialog& d) {
      kb = dynamic_cast<KeyboardCtrl*>(
          d.CreateControl(L"KeyboardCtrl", 50, ControlRectFor(layout, 8, 8)));
      // An icon button with tips below the keyboard.
      icon = dynamic_cast<CIconButton*>(d.CreateControl(
          L"CIconButton", 60, MRect::FromXYWH(8, layout.height + 28, 110, 32), L"Computer"));
    };
    hwnd = dlg.Create(
        nullptr, L"KeyboardSdl", WS_POPUP, 0,
        MRect::FromXYWH(kDialogAt.x, kDialogAt.y, layout.width + 28, layout.height + 70));
    ASSERT_NE(hwnd, nullptr);
    ASSERT_NE(kb, nullptr);
    ASSERT_NE(icon, nullptr);
    icon->SetImage(L"btn_apply.png", 4);
    icon->SetTips(L"Computer", L"Opens the file manager", L"Fn + F1");
    icon->SetShowTips(1);
    LoadInto(*kb, layout);
    dlg.ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return dlg.paint_manager.GetPaintCount() > 0; }));
  }
  void TearDown() override {
    dlg.DestroyWindow();
    WindowSystem::Get().Reset();
    SetTesselProgramFolder(L"");
  }

  // Dispatches until the condition holds, polling the X server; false only when a fault
  // keeps it from happening within the bound.
  bool PumpUntil(const std::function<bool()>& done, int bound_ms = 5000) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      WindowSystem::Get().PumpPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Runs xdotool in the background while this thread keeps dispatching, then waits for what
  // it should have caused.
  bool Drive(const std::string& args, const std::function<bool()>& caused) {
    auto run = std::async(std::launch::async, [args] {
      return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
    });
    PumpUntil([&] { return run.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
              10000);
    EXPECT_EQ(run.get(), 0) << args;
    return PumpUntil(caused);
  }
  MRect KeyOnScreen(const LayoutKey& key) const {
    const MPoint o = kb->GetPictureOrigin();
    const MRect r = kb->GetRect();
    return key.rect.Offset(kDialogAt.x + r.left + o.x, kDialogAt.y + r.top + o.y);
  }
  static std::string At(MPoint p) {
    return "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y);
  }
  static MPoint Middle(const MRect& r) {
    return MPoint(r.left + r.Width() / 2, r.top + r.Height() / 2);
  }
  void Screenshot(const std::string& name) {
    const unsigned painted = dlg.paint_manager.GetPaintCount();
    kb->UpdateControl(1);
    ASSERT_TRUE(PumpUntil([&] { return dlg.paint_manager.GetPaintCount() > painted; }));
    const std::string dir = std::string(VANTOR_PROGRAM_DIR) + "/../tests/artefacts";
    std::filesystem::create_directories(dir);
    ASSERT_EQ(cairo_surface_write_to_png(dlg.paint_manager.GetFrame(), (dir + "/" + name).c_str()),
              CAIRO_STATUS_SUCCESS);
  }

  Layout layout;
  KeyboardDialog dlg;
  KeyboardCtrl* kb = nullptr;
  CIconButton* icon = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(KeyboardSdlTest, HoverShowsTheTipAboveTheKeyAndClicksNotify) {
  kb->SetKeyboardCtrlMode(KBMODE_CUSTOM);
  kb->EnableKBTips(1);
  const LayoutKey& key = layout.keys[30];
  const MRect place = KeyOnScreen(key);
  const MPoint p = Middle(place);
  ASSERT_TRUE(Drive(At(p) + " sleep 0.05 " + At(MPoint(p.x + 2, p.y + 1)), [&] {
    return kb->GetTipWindow() != nullptr && kb->GetTipWindow()->IsWindowVisible();
  }));
  CKeyboardTips* tips = kb->GetTipWindow();
  const MPoint anchor(place.left + place.Width() / 2, place.top);
  EXPECT_EQ(tips->GetWindowRect(), MRect::FromXYWH(anchor.x - 95, anchor.y - 100, 190, 100));
  EXPECT_EQ(tips->GetHeading(), key.desc);
  // The balloon took neither the activation nor the hover.
  EXPECT_EQ(WindowSystem::Get().GetActiveWindow(), hwnd);
  EXPECT_EQ(dlg.paint_manager.GetHoverControl(), kb);
  EXPECT_EQ(kb->GetHoverIndex(), 30);
  Screenshot("keyboard_sdl_hover_tip.png");

  ASSERT_TRUE(Drive("click 1", [&] { return !dlg.sent.empty(); }));
  EXPECT_EQ(dlg.sent.back().code, FSN_CLICK);
  EXPECT_EQ(dlg.sent.back().wparam, 30u);
  EXPECT_EQ(dlg.sent.back().lparam, static_cast<LPARAM>(key.code));
  const LayoutKey& other = layout.keys[70];
  ASSERT_TRUE(
      Drive(At(Middle(KeyOnScreen(other))) + " click 3", [&] { return dlg.sent.size() >= 2; }));
  EXPECT_EQ(dlg.sent.back().code, FSN_RCLICK);
  EXPECT_EQ(dlg.sent.back().wparam, 70u);
  EXPECT_EQ(dlg.sent.back().lparam, static_cast<LPARAM>(other.code));
}

TEST_F(KeyboardSdlTest, IconButtonTipsShowInTheTipWindowAndTheDialogStaysActive) {
  kb->SetKeyboardCtrlMode(KBMODE_CUSTOM);
  kb->EnableKBTips(1);
  const MPoint key = Middle(KeyOnScreen(layout.keys[30]));
  ASSERT_TRUE(Drive(At(key) + " sleep 0.05 " + At(MPoint(key.x + 2, key.y + 1)), [&] {
    return kb->GetTipWindow() != nullptr && kb->GetTipWindow()->IsWindowVisible();
  }));

  // From the key to the icon button: the key's tip goes, the button's shows.
  const MRect button = icon->GetRect().Offset(kDialogAt.x, kDialogAt.y);
  const MPoint over = Middle(button);
  auto tips = [&] { return dynamic_cast<CKeyboardTips*>(icon->GetTipBalloon()); };
  ASSERT_TRUE(Drive(At(over) + " sleep 0.05 " + At(MPoint(over.x + 2, over.y)),
                    [&] { return tips() != nullptr && tips()->IsWindowVisible(); }));
  EXPECT_FALSE(kb->GetTipWindow()->IsWindowVisible());
  EXPECT_EQ(tips()->GetWindowTextW(), kb->GetTipWindow()->GetWindowTextW());
  EXPECT_EQ(tips()->GetHeading(), L"Computer");
  EXPECT_EQ(tips()->GetLine2(), L"Fn + F1");
  const MPoint anchor(button.left + button.Width() / 2, button.top + 10);
  EXPECT_EQ(tips()->GetWindowRect(), MRect::FromXYWH(anchor.x - 95, anchor.y - 100, 190, 100));
  EXPECT_EQ(WindowSystem::Get().GetActiveWindow(), hwnd);
  EXPECT_EQ(dlg.paint_manager.GetHoverControl(), icon);

  ASSERT_TRUE(Drive(At(MPoint(kDialogAt.x + 3, kDialogAt.y + 3)),
                    [&] { return !tips()->IsWindowVisible(); }));
  EXPECT_EQ(WindowSystem::Get().GetActiveWindow(), hwnd);
}

TEST_F(KeyboardSdlTest, UserLightDragChecksTheFramedKeysAndClicksToggleAColour) {
  kb->SetKeyboardCtrlMode(KBMODE_USER_LIGHT);
  kb->EnableFrameSelect(1);
  kb->SetCustomColor(0x3020F0);
  // From the middle of "Q" across to the middle of "J" (two rows down, five keys right).
  const MPoint from = Middle(KeyOnScreen(layout.keys[38]));
  const MPoint to(from.x + 260, from.y + 110);
  ASSERT_TRUE(Drive(At(from) + " mousedown 1 " + At(MPoint(from.x + 40, from.y + 30)) + " " +
                        At(MPoint(from.x + 150, from.y + 70)) + " " + At(to),
                    [&] { return kb->IsFrameSelecting() && kb->GetCheckItemCount() > 0; }));
  // What the frame meets, worked out from the layout.
  const MRect frame(from.x, from.y, to.x + 1, to.y + 1);
  std::vector<uint32_t> expected, checked;
  for (const LayoutKey& k : layout.keys)
    if (KeyOnScreen(k).Intersects(frame)) expected.push_back(k.code);
  ASSERT_TRUE(PumpUntil([&] {
    checked.clear();
    for (const KEY_INFO* k : kb->GetKeyItems())
      if (k->checked) checked.push_back(k->key_value);
    return checked.size() == expected.size();
  }));
  EXPECT_EQ(checked, expected);
  Screenshot("keyboard_sdl_frame_select.png");
  ASSERT_TRUE(Drive("mouseup 1", [&] { return !kb->IsFrameSelecting(); }));
  for (uint32_t code : expected) EXPECT_EQ(kb->GetKeyColor(code), 0x3020F0u) << code;

  // Clicks on a key outside the frame: its colour, then off.
  const LayoutKey& esc = layout.keys[0];
  const size_t before = dlg.sent.size();
  ASSERT_TRUE(Drive(At(Middle(KeyOnScreen(esc))) + " click 1",
                    [&] { return dlg.sent.size() > before + 0; }));
  EXPECT_EQ(kb->GetKeyColor(esc.code), 0x3020F0u);
  // Far from the last click, so the two never pair into a double click.
  ASSERT_TRUE(Drive(At(MPoint(kDialogAt.x + 3, kDialogAt.y + 3)) + " sleep 0.6 " +
                        At(Middle(KeyOnScreen(esc))) + " click 1",
                    [&] { return dlg.sent.size() > before + 1; }));
  EXPECT_EQ(kb->GetKeyColor(esc.code), 0u);
}

}  // namespace
