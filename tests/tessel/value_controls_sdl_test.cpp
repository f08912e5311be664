// A slider and a scrolled panel in a real window on the X server, driven by xdotool: the
// slider reports each value of a drag and then the release, the scroll bar follows a thumb
// drag and jumps a page on a click beside the thumb. Fails when the display, SDL or xdotool
// is missing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#include "sdl_test_support.h"
#include "skin_host.h"
#include "tessel/controls/mslider.h"
#include "tessel/core/backend/sdl_backend.h"
#include "window_test_support.h"

using sdl_test::PumpUntil;
using sdl_test::Xdo;

namespace {

// Records every notification with its wParam.
class ValueDialog : public window_test::RecordingDialog {
 public:
  LRESULT OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override {
    values.emplace_back(id, code, wParam);
    return RecordingDialog::OnMessage(id, code, wParam, lParam);
  }
  std::vector<std::tuple<unsigned, unsigned, WPARAM>> Of(unsigned id) const {
    std::vector<std::tuple<unsigned, unsigned, WPARAM>> out;
    for (const auto& v : values)
      if (std::get<0>(v) == id) out.push_back(v);
    return out;
  }
  std::vector<std::tuple<unsigned, unsigned, WPARAM>> values;
};

class ValueControlsSdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SdlBackend* sdl = nullptr;
    ASSERT_NO_FATAL_FAILURE(sdl_test::UseSdlBackend(&sdl));
    SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
  }
  void TearDown() override {
    // A failure halfway through a drag must not leave the button held for the next test.
    EXPECT_EQ(std::system("xdotool mouseup 1 >/dev/null 2>&1"), 0);
    WindowSystem::Get().Reset();
    SetTesselProgramFolder(L"");
  }
};

TEST_F(ValueControlsSdlTest, SliderDragAndScrollBarDragAndPageJump) {
  ValueDialog dlg;
  MSlider* slider = nullptr;
  MPanel* panel = nullptr;
  dlg.on_init = [&](window_test::RecordingDialog& d) {
    slider = new MSlider(&d, 30, MRect(20, 20, 220, 80));
    d.paint_manager.AddControl(slider);
    slider->SetImage(L"img_slider_back.png", 1);
    slider->SetThumbImage(L"img_thumb.png");  // 20 wide: the thumb travels 180 pixels
    // A panel 200 high whose content is twice as tall: its bar runs along x 343..349.
    panel = new skin_test::ContentPanel(&d, 40, MRect(250, 20, 350, 220));
    d.paint_manager.AddControl(panel);
    panel->SetVirtualHeight(400);
  };
  // Client (x, y) is screen (x + 200, y + 150).
  HWND h = dlg.Create(nullptr, L"Values", WS_POPUP, 0, MRect(200, 150, 600, 450));
  ASSERT_NE(h, nullptr);
  dlg.ShowWindow(SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return dlg.paint_manager.GetPaintCount() > 0; }));
  ASSERT_NE(slider, nullptr);
  ASSERT_EQ(slider->GetThumbRect(), MRect(20, 20, 40, 56));

  // Slider: press the thumb, drag right in 10-pixel steps (each at most one value), release.
  ASSERT_TRUE(Xdo("mousemove 230 180 mousedown 1", [&] { return slider->GetState() == 2; }));
  std::string path;
  for (int x = 240; x <= 400; x += 10)
    path += "mousemove " + std::to_string(x) + " 180 sleep 0.02 ";
  const int last = 10;  // (200 - 20) x 11 / 180, clamped to the maximum
  ASSERT_TRUE(Xdo(path, [&] { return slider->GetProgress() == last; }));
  ASSERT_TRUE(Xdo("mouseup 1", [&] {
    return !dlg.Of(30).empty() && std::get<1>(dlg.Of(30).back()) == FSN_CLICK;
  }));
  std::vector<std::tuple<unsigned, unsigned, WPARAM>> expected;
  for (int v = 1; v <= last; ++v) expected.emplace_back(30, FSN_POSCHANGE, v);
  expected.emplace_back(30, FSN_CLICK, 0);
  EXPECT_EQ(dlg.Of(30), expected);

  // Scroll bar: thumb 100 long at client y 20..120; drag it 50 down, then past the end.
  CScrollVertical* bar = panel->GetScrollVertical();
  ASSERT_EQ(bar->GetThumbRect(), MRect(343, 20, 350, 120));
  ASSERT_TRUE(Xdo("mousemove 546 210 mousedown 1", [&] { return bar->GetThumbState() == 2; }));
  ASSERT_TRUE(Xdo("mousemove 546 260", [&] { return bar->GetScrollCurrentPos() == 500; }));
  ASSERT_TRUE(Xdo("mousemove 546 365", [&] { return bar->GetScrollCurrentPos() == 1000; }));
  ASSERT_TRUE(Xdo("mouseup 1", [&] { return bar->GetThumbState() != 2; }));
  EXPECT_EQ(panel->GetScrollOffset(), MPoint(0, 200));
  // A click above the thumb jumps a page: 200 x 200 / 1000 = 40 pixels up.
  ASSERT_TRUE(Xdo("mousemove 546 190 click 1", [&] { return bar->GetScrollCurrentPos() == 600; }));
  EXPECT_EQ(bar->GetThumbRect().top, 80);
  const auto moves = dlg.Of(1);
  ASSERT_GE(moves.size(), 3u);
  EXPECT_EQ(std::get<2>(moves[moves.size() - 2]), 1000u);
  EXPECT_EQ(moves.back(), std::make_tuple(1u, unsigned(FSN_POSCHANGE), WPARAM(600)));
  for (const auto& m : moves) EXPECT_EQ(std::get<1>(m), FSN_POSCHANGE);
}

}  // namespace
