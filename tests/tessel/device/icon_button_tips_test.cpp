// An icon button's tips on hover: they show in the keyboard tip window at the button's
// horizontal centre, 10 pixels below its top, leave the dialog active, and hide again when
// the pointer leaves, the button is disabled or hidden, or the tips are switched off.
#include <gtest/gtest.h>

#include "../controls/button_test_support.h"
#include "tessel/controls/cicon_button.h"
#include "tessel/device/keyboard_tips.h"

using button_test::ButtonTest;

namespace {

class IconButtonTipsTest : public ButtonTest {
 protected:
  void SetUp() override {
    ButtonTest::SetUp();
    icon = Make<CIconButton>(L"CIconButton", 7, MRect(40, 60, 136, 92), L"Computer");
    icon->SetTips(L"Computer", L"Opens the file manager", L"Fn + F1");
    icon->SetShowTips(1);
  }
  CKeyboardTips* Tips() const { return dynamic_cast<CKeyboardTips*>(icon->GetTipBalloon()); }
  bool Shown() const { return Tips() != nullptr && Tips()->IsWindowVisible(); }
  void Hover() { Move(60, 70); }
  void Leave() { Move(300, 250); }

  CIconButton* icon = nullptr;
};

TEST_F(IconButtonTipsTest, HoverShowsTheTipsInTheKeyboardTipWindowAndTheDialogStaysActive) {
  Hover();
  ASSERT_NE(Tips(), nullptr);
  CKeyboardTips* tips = Tips();
  EXPECT_TRUE(tips->IsWindowVisible());
  EXPECT_EQ(tips->GetWindowTextW(), L"KeyboardTip Window");
  EXPECT_EQ(tips->GetHeading(), L"Computer");
  EXPECT_EQ(tips->GetLine1(), L"Opens the file manager");
  EXPECT_EQ(tips->GetLine2(), L"Fn + F1");
  EXPECT_TRUE(tips->HasBackground());
  // The dialog lies at the screen's origin: the point is the button's centre, 10 below its top.
  EXPECT_EQ(tips->GetAnchor(), MPoint(88, 70));
  EXPECT_EQ(tips->GetWindowRect(), MRect::FromXYWH(88 - 95, 70 - 100, 190, 100));
  EXPECT_EQ(WindowSystem::Get().GetActiveWindow(), hwnd);
  EXPECT_EQ(dlg.paint_manager.GetHoverControl(), icon);

  Leave();
  EXPECT_FALSE(tips->IsWindowVisible());
  // The same window shows them again.
  Hover();
  EXPECT_EQ(Tips(), tips);
  EXPECT_TRUE(tips->IsWindowVisible());
}

TEST_F(IconButtonTipsTest, DisablingHidingOrSwitchingOffHidesTheTips) {
  struct Case {
    const char* name;
    void (*hide)(CIconButton*);
    void (*restore)(CIconButton*);
  };
  const Case cases[] = {
      {"disabled", [](CIconButton* b) { b->SetControlEnabled(0); },
       [](CIconButton* b) { b->SetControlEnabled(1); }},
      {"hidden", [](CIconButton* b) { b->SetControlVisible(0); },
       [](CIconButton* b) { b->SetControlVisible(1); }},
      {"tips off", [](CIconButton* b) { b->SetShowTips(0); },
       [](CIconButton* b) { b->SetShowTips(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Leave();
    Hover();
    ASSERT_TRUE(Shown());
    c.hide(icon);
    Pump();
    EXPECT_FALSE(Shown());
    c.restore(icon);
    Pump();
  }
  // Switched off, hovering shows nothing.
  Leave();
  icon->SetShowTips(0);
  Hover();
  EXPECT_FALSE(Shown());
}

TEST_F(IconButtonTipsTest, NoHeadingNoTipWindow) {
  icon->SetTips(L"", L"line", L"line");
  Hover();
  EXPECT_EQ(icon->GetTipBalloon(), nullptr);
}

}  // namespace
