// The balloon: placement from the measured text for each mode, repaint rules, the hide timer
// on the manual clock, the paint manager building it on first use with the owner-key rule, and
// the nine-grid of its background.
#include "tessel/device/air_bladder.h"

#include <gtest/gtest.h>

#include "support/headless_window_test.h"
#include "tessel/core/mdialog.h"
#include "tessel/skin_host.h"
#include "tessel/window_test_support.h"

namespace {

class AirBladderTest : public test_support::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
  }
  void TearDown() override {
    HeadlessWindowTest::TearDown();
    SetTesselProgramFolder(L"");
  }
  // A shown dialog the balloon belongs to.
  HWND OpenDialog() {
    const HWND h = dlg.Create(nullptr, L"Dialog", WS_POPUP, 0, MRect(200, 100, 600, 400));
    dlg.ShowWindow(SW_SHOW);
    Pump();
    return h;
  }
  MAirBladder* Balloon() { return dynamic_cast<MAirBladder*>(dlg.paint_manager.GetAirBladder()); }

  window_test::RecordingDialog dlg;
};

TEST_F(AirBladderTest, ModesPlaceTheBalloonFromTheMeasuredText) {
  MAirBladder balloon;
  ASSERT_NE(balloon.CreateBalloon(nullptr), nullptr);
  EXPECT_EQ(balloon.GetWindowTextW(), L"AirBladder Window");
  EXPECT_TRUE(balloon.HasBackground());
  EXPECT_TRUE(balloon.HasArrows());
  const MSize one = MAirBladder::MeasureText(L"Save the profile");
  ASSERT_GT(one.cx, 50);
  ASSERT_GT(one.cy, 10);
  const int w = one.cx;
  const int h = one.cy;
  const MPoint p(700, 500);
  struct Case {
    int mode;
    MRect rect;
  };
  const Case cases[] = {
      {1, MRect(700, 500 - h / 2 - 10, 700 + w + 40, 500 - h / 2 - 10 + h + 20)},
      {2, MRect(700 - w - 40, 473, 700, 500 + h - 7)},
      {3, MRect(675, 500, 700 + w + 15, 500 + h + 30)},
      {4, MRect(700 - (w + 30) / 2, 500 - h - 20, 700 - (w + 30) / 2 + w + 30, 500)},
  };
  for (const Case& c : cases) {
    balloon.SetAirBladderMsg(L"Save the profile", p, 1, c.mode);
    EXPECT_EQ(balloon.GetWindowRect(), c.rect) << "mode " << c.mode;
    EXPECT_TRUE(balloon.IsTextCentred()) << "one line is centred, mode " << c.mode;
  }

  // Two lines: twice the height; centred only in mode 4.
  const std::wstring two = L"Save the profile\nto the keyboard";
  const MSize size = MAirBladder::MeasureText(two);
  balloon.SetAirBladderMsg(two, p, 1, 3);
  EXPECT_EQ(balloon.GetWindowRect(), MRect(675, 500, 700 + size.cx + 15, 500 + 2 * size.cy + 30));
  EXPECT_FALSE(balloon.IsTextCentred());
  EXPECT_EQ(balloon.GetLineCount(), 2);
  balloon.SetAirBladderMsg(two, p, 1, 4);
  EXPECT_TRUE(balloon.IsTextCentred());

  // Mode 5 paints two lines fewer; with fewer than three it keeps one line and its room.
  for (const std::wstring& text : {std::wstring(L"One"), two}) {
    balloon.SetAirBladderMsg(text, p, 1, 5);
    EXPECT_EQ(balloon.GetLineCount(), 1);
    const MRect r = balloon.GetWindowRect();
    EXPECT_EQ(r.top, 490);
    EXPECT_GE(r.Height(), MAirBladder::MeasureText(text).cy + 20);
  }
  balloon.SetAirBladderMsg(L"1\n2\n3\n4", p, 1, 5);
  EXPECT_EQ(balloon.GetLineCount(), 2);
}

TEST_F(AirBladderTest, SameMessageDoesNotRepaintAndAnyChangeDoes) {
  MAirBladder balloon;
  ASSERT_NE(balloon.CreateBalloon(nullptr), nullptr);
  balloon.SetAirBladderMsg(L"Saved", MPoint(300, 300), 1, 3);
  EXPECT_EQ(balloon.GetPaintCount(), 1u);
  balloon.SetAirBladderMsg(L"Saved", MPoint(300, 300), 1, 3);
  EXPECT_EQ(balloon.GetPaintCount(), 1u);
  balloon.SetAirBladderMsg(L"Saved", MPoint(300, 300), 2, 3);  // the type alone
  balloon.SetAirBladderMsg(L"Saved", MPoint(300, 300), 2, 1);  // the mode alone
  balloon.SetAirBladderMsg(L"Saved", MPoint(301, 300), 2, 1);  // the point alone
  EXPECT_EQ(balloon.GetPaintCount(), 4u);
  // An empty text is stored but neither placed nor painted.
  const MRect before = balloon.GetWindowRect();
  balloon.SetAirBladderMsg(L"", MPoint(10, 10), 2, 1);
  EXPECT_EQ(balloon.GetPaintCount(), 4u);
  EXPECT_EQ(balloon.GetWindowRect(), before);
}

TEST_F(AirBladderTest, OthersHideAfterFiveSecondsAndTypeFourStaysWithoutTakingTheActivation) {
  const HWND dialog = OpenDialog();
  ASSERT_EQ(dlg.paint_manager.GetAirBladder(), nullptr);
  EXPECT_EQ(dlg.SetAirBladderMsg(L"Saved", MPoint(300, 300), AIRBLADDER_INFO), 1);
  MAirBladder* balloon = Balloon();
  ASSERT_NE(balloon, nullptr);
  EXPECT_EQ(balloon->GetMode(), 3);
  EXPECT_TRUE(balloon->IsWindowVisible());
  EXPECT_NE(balloon->GetExStyle() & WS_EX_NOACTIVATE, 0u);
  EXPECT_EQ(WindowSystem::Get().GetActiveWindow(), dialog);
  EXPECT_EQ(WindowSystem::Get().GetParent(balloon->GetSafeHwnd()), dialog);
  Advance(4990);
  EXPECT_TRUE(balloon->IsWindowVisible());
  Advance(20);
  EXPECT_FALSE(balloon->IsWindowVisible());

  dlg.SetAirBladderMsg(L"Keep me", MPoint(300, 300), AIRBLADDER_STAY);
  EXPECT_EQ(Balloon(), balloon);  // built once
  Advance(12000);
  EXPECT_TRUE(balloon->IsWindowVisible());
  // A zero coordinate changes nothing.
  EXPECT_EQ(dlg.SetAirBladderMsg(L"Nowhere", MPoint(0, 300), AIRBLADDER_INFO), 0);
  EXPECT_EQ(balloon->GetText(), L"Keep me");
  EXPECT_EQ(WindowSystem::Get().GetActiveWindow(), dialog);
}

TEST_F(AirBladderTest, OwnerKeysDecideWhoMayHideIt) {
  OpenDialog();
  PaintManager& pm = dlg.paint_manager;
  EXPECT_EQ(pm.ShowAirBladder(SW_SHOW, 1), 0);  // no balloon yet
  pm.SetAirBladderMsg(L"Help", MPoint(300, 300), AIRBLADDER_BUTTON, 2);
  MAirBladder* balloon = Balloon();
  ASSERT_NE(balloon, nullptr);
  EXPECT_FALSE(balloon->IsWindowVisible());  // the caller shows it
  EXPECT_EQ(pm.ShowAirBladder(SW_SHOW, 11), 1);
  EXPECT_TRUE(balloon->IsWindowVisible());
  EXPECT_EQ(pm.ShowAirBladder(SW_HIDE, 22), 0);  // another owner may not hide it
  EXPECT_TRUE(balloon->IsWindowVisible());
  EXPECT_EQ(pm.ShowAirBladder(SW_HIDE, 11), 1);
  EXPECT_FALSE(balloon->IsWindowVisible());
  pm.ShowAirBladder(SW_SHOW, 11);
  EXPECT_EQ(pm.ShowAirBladder(SW_HIDE, 0), 1);  // key 0 hides whoever showed it
  EXPECT_FALSE(balloon->IsWindowVisible());
}

TEST_F(AirBladderTest, BackgroundIsANineGridWithCornerSixInsideRoundedCorners) {
  // A 30 x 30 picture: red corners of 6, green edges, blue middle.
  skin_test::TempSkins skins;
  skins.Add("bk.png", 30, 30, [](cairo_t* cr) {
    skin_test::Fill(cr, 0, 0, 30, 30, 0x00FF00);
    skin_test::Fill(cr, 6, 6, 18, 18, 0x0000FF);
    for (int x : {0, 24})
      for (int y : {0, 24}) skin_test::Fill(cr, x, y, 6, 6, 0xFF0000);
  });
  MAirBladder balloon;
  ASSERT_NE(balloon.CreateBalloon(nullptr), nullptr);
  ASSERT_TRUE(balloon.LoadBKImage(skins.Folder() + L"/skins/theme1/bk.png"));
  EXPECT_FALSE(balloon.LoadArrowLImage(L"no_such_arrow.png"));
  balloon.SetAirBladderMsg(L"Nine", MPoint(400, 300), 1, 3);
  balloon.ShowWindow(SW_SHOW);
  const HWND h = balloon.GetSafeHwnd();
  const MRect r = balloon.GetClientRect();
  ASSERT_GT(r.Width(), 60);
  const int w = r.Width();
  const int ht = r.Height();
  EXPECT_LT(backend->PixelAt(h, 0, 0) >> 24, 0x20u);  // outside the rounded corner
  EXPECT_EQ(backend->PixelAt(h, 4, 4), 0xFFFF0000u);
  EXPECT_EQ(backend->PixelAt(h, w - 6, ht - 6), 0xFFFF0000u);  // corner at (w - 1, h - 1)
  EXPECT_EQ(backend->PixelAt(h, w / 2, 2), 0xFF00FF00u);       // top edge, stretched
  EXPECT_EQ(backend->PixelAt(h, 2, ht / 2), 0xFF00FF00u);
  EXPECT_EQ(backend->PixelAt(h, w - 1, ht / 2) >> 24, 0u);  // the grid ends one pixel short
  EXPECT_EQ(backend->PixelAt(h, 12, 8), 0xFF0000FFu);       // the middle, above the text
  ASSERT_TRUE(backend->SaveFrame(h, skin_test::ArtefactPath("air_bladder_nine_grid.png")));
}

}  // namespace
