// The colour wheel in a headless window: presses within reach pick the colour the window
// painted at the pressed point, presses beyond it and small drags do nothing.
#include <gtest/gtest.h>

#include "tessel/controls/circle_palette.h"
#include "tessel/core/image.h"
#include "window_test_support.h"

using test_support::HeadlessWindowTest;
using window_test::RecordingDialog;

namespace {

class CirclePaletteTest : public HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
    hwnd = dlg.Create(nullptr, L"Wheel", WS_POPUP, 0, MRect(0, 0, 300, 300));
    // 180 x 180 with its centre at (120, 120).
    wheel = new CirclePalette(&dlg, 20, MRect(30, 30, 210, 210));
    dlg.paint_manager.AddControl(wheel);
    ASSERT_EQ(wheel->SetImage(L"img_circlepalette.png", 1), 1);
    dlg.ShowWindow(SW_SHOW);
    Pump();
    ASSERT_NE(dlg.paint_manager.GetFrame(), nullptr);
  }
  void TearDown() override {
    dlg.DestroyWindow();
    SetTesselProgramFolder(L"");
    HeadlessWindowTest::TearDown();
  }
  int Picks() const {
    int n = 0;
    for (const auto& note : dlg.notes) n += note.id == 20 && note.code == FSN_COLORPICK;
    return n;
  }
  // The colour the window shows at a point, as COLORREF.
  COLORREF Shown(int x, int y) const { return ColorRefFromArgb(backend->PixelAt(hwnd, x, y)); }
  RecordingDialog dlg;
  HWND hwnd = nullptr;
  CirclePalette* wheel = nullptr;
};

TEST_F(CirclePaletteTest, PressWithinReachPicksThePaintedColourThere) {
  const MRect rest = wheel->GetThumbRect();
  EXPECT_EQ(rest, MRect(130, 60, 140, 70));
  EXPECT_EQ(wheel->GetDistanse(MPoint(190, 120)), 70);
  backend->LButtonDown(hwnd, 190, 120);  // 70 out: nothing
  backend->LButtonUp(hwnd, 190, 120);
  Pump();
  EXPECT_EQ(wheel->GetThumbRect(), rest);
  EXPECT_EQ(Picks(), 0);

  const COLORREF there = Shown(180, 120);
  ASSERT_NE(there, Shown(60, 120));      // the wheel has different colours across it
  backend->LButtonDown(hwnd, 180, 120);  // 60 out
  Pump();
  EXPECT_EQ(wheel->GetThumbRect(), MRect(175, 115, 185, 125));
  EXPECT_EQ(Picks(), 1);
  EXPECT_EQ(wheel->GetSelectColor(), there);
}

TEST_F(CirclePaletteTest, ColourComesFromThePointPassedNotThePointer) {
  // The pointer rests elsewhere; the point passed decides the colour.
  backend->MouseMove(hwnd, 250, 250);
  Pump();
  wheel->MoveThumbPos(MPoint(60, 120));
  EXPECT_EQ(wheel->GetSelectColor(), Shown(60, 120));
  EXPECT_EQ(Picks(), 1);
}

TEST_F(CirclePaletteTest, SmallDragIsSilentLongerOneMovesTheThumb) {
  // Press on the thumb at rest: it is dragged from there.
  backend->MouseMove(hwnd, 135, 65);
  backend->LButtonDown(hwnd, 135, 65);
  Pump();
  ASSERT_EQ(wheel->GetState(), 2);
  const int picks = Picks();
  backend->MouseMove(hwnd, 138, 65);  // 3 pixels
  Pump();
  EXPECT_EQ(Picks(), picks);
  EXPECT_EQ(wheel->GetThumbRect(), MRect(130, 60, 140, 70));
  backend->MouseMove(hwnd, 135, 75);  // 10 down from the last thumb point
  Pump();
  EXPECT_EQ(Picks(), picks + 1);
  EXPECT_EQ(wheel->GetThumbRect(), MRect(130, 70, 140, 80));
  backend->LButtonUp(hwnd, 135, 75);
  Pump();
  EXPECT_EQ(wheel->GetState(), 1);
}

}  // namespace
