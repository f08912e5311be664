// The key tips: the balloon over a hovered key in a headless dialog (its texts, its place,
// the dialog keeping the activation) and CKeyboardTips' own rules for repainting.
#include <gtest/gtest.h>

#include "tessel/device/keyboard_test_support.h"

using namespace keyboard_test;

namespace {

class KeyboardTipsTest : public KeyboardWindowFixture {
 protected:
  // Whether some pixel of the rectangle of the balloon has exactly the colour.
  bool TipHasColour(HWND tip, const MRect& r, uint32_t colour) const {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (backend->PixelAt(tip, x, y) == colour) return true;
    return false;
  }
};

TEST_F(KeyboardTipsTest, HoveredKeyShowsItsTipCentredOnItsTopEdgeAndTheDialogStaysActive) {
  const Layout layout = ReadLayout(L"vantor_k3_104.xml");
  ASSERT_EQ(layout.keys.size(), 104u);
  Open(layout, KBMODE_CUSTOM);
  kb->EnableKBTips(1);
  ASSERT_EQ(WindowSystem::Get().GetActiveWindow(), hwnd);

  const LayoutKey& esc = layout.keys[0];
  const MRect place = KeyInClient(esc);
  Hover(Centre(place));
  CKeyboardTips* tips = kb->GetTipWindow();
  ASSERT_NE(tips, nullptr);
  EXPECT_TRUE(tips->IsWindowVisible());
  EXPECT_EQ(tips->GetWindowTextW(), L"KeyboardTip Window");
  EXPECT_EQ(tips->GetHeading(), esc.desc);
  EXPECT_EQ(tips->GetLine1(), L"Keyboard");
  EXPECT_EQ(tips->GetLine2(), esc.desc);
  const MPoint anchor(kDialogAt.x + place.left + place.Width() / 2, kDialogAt.y + place.top);
  EXPECT_EQ(tips->GetAnchor(), anchor);
  EXPECT_EQ(tips->GetWindowRect(), MRect::FromXYWH(anchor.x - 95, anchor.y - 100, 190, 100));
  EXPECT_NE(tips->GetExStyle() & WS_EX_NOACTIVATE, 0u);
  // The balloon never took the activation, so hover and press state survive.
  EXPECT_EQ(WindowSystem::Get().GetActiveWindow(), hwnd);
  EXPECT_EQ(dlg->paint_manager.GetHoverControl(), kb);
  EXPECT_EQ(kb->GetHoverIndex(), 0);

  // Painted on its background: rounded corners, the grey heading, white lines.
  EXPECT_EQ(backend->PixelAt(tips->GetSafeHwnd(), 0, 0) >> 24, 0u);
  EXPECT_EQ(backend->PixelAt(tips->GetSafeHwnd(), 95, 50) >> 24, 255u);
  EXPECT_TRUE(TipHasColour(tips->GetSafeHwnd(), MRect(10, 8, 180, 28), 0xFFC8C8C8));
  EXPECT_TRUE(TipHasColour(tips->GetSafeHwnd(), MRect(10, 63, 180, 83), 0xFFFFFFFF));
  ASSERT_TRUE(backend->SaveFrame(tips->GetSafeHwnd(), Artefact("keyboard_tip.png")));

  // A key with tip texts of its own shows them under its description.
  const LayoutKey& f1 = layout.keys[1];
  kb->SetTipKey(f1.code, L"Macro 3", L"Plays on press");
  Hover(Centre(KeyInClient(f1)));
  EXPECT_EQ(tips->GetHeading(), f1.desc);
  EXPECT_EQ(tips->GetLine1(), L"Macro 3");
  EXPECT_EQ(tips->GetLine2(), L"Plays on press");

  // Leaving the control hides it.
  backend->MouseMove(hwnd, 2, 2);
  Pump();
  EXPECT_FALSE(tips->IsWindowVisible());
  EXPECT_EQ(kb->GetHoverIndex(), -1);
}

TEST_F(KeyboardTipsTest, NoTipUnlessEnabled) {
  const Layout layout = ReadLayout(L"vantor_k1_68.xml");
  Open(layout, KBMODE_CUSTOM);
  Hover(Centre(KeyInClient(layout.keys[5])));
  EXPECT_EQ(kb->GetHoverIndex(), 5);
  EXPECT_EQ(kb->GetTipWindow(), nullptr);
}

TEST_F(KeyboardTipsTest, SameTextsDoNotRepaintAndAnEmptyHeadingNeitherMovesNorPaints) {
  CKeyboardTips tips;
  ASSERT_NE(tips.CreateTip(nullptr), nullptr);
  EXPECT_TRUE(tips.LoadBKImage(L"img_tip_bk.png"));
  EXPECT_FALSE(tips.LoadBKImage(L"no_such_tip.png"));
  EXPECT_FALSE(tips.HasBackground());
  EXPECT_TRUE(tips.LoadBKImage(L"img_tip_bk.png"));

  EXPECT_EQ(tips.SetAirBladderMsg(L"Esc", L"Keyboard", L"Escape", 500, 300), 1);
  EXPECT_EQ(tips.GetPaintCount(), 1u);
  EXPECT_EQ(tips.GetWindowRect(), MRect::FromXYWH(405, 200, 190, 100));
  EXPECT_EQ(tips.SetAirBladderMsg(L"Esc", L"Keyboard", L"Escape", 500, 300), 1);
  EXPECT_EQ(tips.GetPaintCount(), 1u);
  // Any change repaints: a text, or the point alone.
  tips.SetAirBladderMsg(L"Esc", L"Keyboard", L"Escape", 520, 300);
  EXPECT_EQ(tips.GetPaintCount(), 2u);
  EXPECT_EQ(tips.GetWindowRect().left, 425);

  tips.SetAirBladderMsg(L"", L"one", L"two", 900, 900);
  EXPECT_EQ(tips.GetLine1(), L"one");
  EXPECT_EQ(tips.GetAnchor(), MPoint(900, 900));
  EXPECT_EQ(tips.GetPaintCount(), 2u);
  EXPECT_EQ(tips.GetWindowRect().left, 425);
  tips.AutoFit();  // still no heading
  EXPECT_EQ(tips.GetPaintCount(), 2u);
  tips.SetAirBladderMsg(L"Tab", L"one", L"two", 900, 900);
  tips.AutoFit();
  EXPECT_EQ(tips.GetPaintCount(), 4u);
  EXPECT_EQ(tips.GetWindowRect(), MRect::FromXYWH(805, 800, 190, 100));

  // Closing posts WM_CLOSE; the window goes when it is handled.
  tips.CloseWindow();
  EXPECT_NE(tips.GetSafeHwnd(), nullptr);
  Pump();
  EXPECT_EQ(tips.GetSafeHwnd(), nullptr);
}

}  // namespace
