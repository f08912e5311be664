// Pointer and keyboard behaviour of the button family on a headless dialog: the press and
// click codes, the state shown, check boxes, radio and colour groups, switches and the
// keyboard rules, creation by class name.
#include <gtest/gtest.h>

#include "button_test_support.h"
#include "tessel/controls/ccheck_button.h"
#include "tessel/controls/ccolor_button.h"
#include "tessel/controls/cicon_button.h"
#include "tessel/controls/cimage_button.h"
#include "tessel/controls/cradio_button.h"
#include "tessel/controls/cswitch_button.h"
#include "tessel/controls/ctext_button.h"
#include "tessel/core/mpanel.h"

using button_test::ButtonTest;

namespace {

using Codes = std::vector<unsigned>;

TEST_F(ButtonTest, HoverPressAndReleaseShowStatesFromOneCacheAndClickOnlyInside) {
  auto* b = Make<MButton>(L"MButton", 1, MRect(20, 20, 100, 52), L"Apply");
  // Four pictures give the four state slots of one cache strip.
  b->SetImage(L"btn_apply.png", 4);
  // Pumping builds the cache first, so the build count taken next is the baseline.
  Pump();
  const unsigned builds = b->GetCacheBuildCount();

  Move(30, 30);
  EXPECT_EQ(b->GetState(), BUTTON_HOVER);
  EXPECT_EQ(backend->Cursor(), CursorKind::kHand);
  Down(30, 30);
  EXPECT_EQ(b->GetState(), BUTTON_PRESSED);
  Up(30, 30);
  EXPECT_EQ(b->GetState(), BUTTON_HOVER);
  EXPECT_EQ(dlg.Codes(1), (Codes{FSN_LBUTTONDOWN, FSN_CLICK}));

  // Pressed, dragged out and released outside: the press only.
  Down(30, 30);
  // Moves outside the rectangle 20..100 while the button is still pressed.
  backend->MouseMove(hwnd, 200, 200);
  Up(200, 200);
  EXPECT_EQ(b->GetState(), BUTTON_NORMAL);
  EXPECT_EQ(dlg.Codes(1), (Codes{FSN_LBUTTONDOWN, FSN_CLICK, FSN_LBUTTONDOWN}));
  EXPECT_EQ(backend->Cursor(), CursorKind::kArrow);

  // Every state change only showed another slot of the cache.
  EXPECT_EQ(b->GetCacheBuildCount(), builds);
  // Four slots, each as wide as the 80-pixel button, make a 320-pixel strip.
  EXPECT_EQ(cairo_image_surface_get_width(b->GetCacheSurface()), 4 * 80);

  b->SetEnabled(0);
  EXPECT_EQ(b->GetState(), BUTTON_DISABLED);
  Click(30, 30);
  // A disabled button adds no codes, so the count stays at the earlier 3.
  EXPECT_EQ(dlg.Codes(1).size(), 3u);
  b->SetEnabled(1);
  EXPECT_EQ(b->GetState(), BUTTON_NORMAL);
}

// With no group name set, all three radios belong to one ungrouped set.
TEST_F(ButtonTest, RadioButtonsExcludeEachOtherWithinTheirGroupName) {
  auto* a = Make<CRadioButton>(L"CRadioButton", 1, MRect(10, 10, 110, 30), L"A");
  auto* b = Make<CRadioButton>(L"CRadioButton", 2, MRect(10, 40, 110, 60), L"B");
  auto* c = Make<CRadioButton>(L"CRadioButton", 3, MRect(10, 70, 110, 90), L"C");
  ClickOn(a);
  ClickOn(b);
  EXPECT_EQ((std::vector<int>{a->GetCheck(), b->GetCheck(), c->GetCheck()}),
            (std::vector<int>{0, 1, 0}));
  // A checked radio clicked again reports the click and stays checked.
  ClickOn(b);
  EXPECT_EQ(b->GetCheck(), 1);
  // Each click gives the code pair 1, 2, so two clicks on b give four codes.
  EXPECT_EQ(dlg.Codes(2), (Codes{1, 2, 1, 2}));

  // Group "A" leaves the ungrouped set: it and the others no longer uncheck each other.
  c->SetGroupName(L"A");
  ClickOn(c);
  EXPECT_EQ((std::vector<int>{a->GetCheck(), b->GetCheck(), c->GetCheck()}),
            (std::vector<int>{0, 1, 1}));
  // Checking a unchecks b, which is still in the ungrouped set, while c in group "A" keeps its
  // check.
  EXPECT_EQ(a->SetCheck(1), 1);
  EXPECT_EQ((std::vector<int>{a->GetCheck(), b->GetCheck(), c->GetCheck()}),
            (std::vector<int>{1, 0, 1}));
  // SetControlCheck leaves the group alone; no setter notifies.
  b->SetControlCheck(1);
  EXPECT_EQ(a->GetCheck(), 1);
  // Id 1 still has only its first click's codes, so SetCheck sent nothing.
  EXPECT_EQ(dlg.Codes(1), (Codes{1, 2}));
}

TEST_F(ButtonTest, DisabledCheckBoxIgnoresSetCheckAndClicks) {
  auto* box = Make<CCheckButton>(L"CCheckButton", 1, MRect(10, 10, 150, 30), L"Box");
  EXPECT_EQ(box->SetCheck(1), 1);
  box->SetEnabled(0);
  // The box stays checked, as GetCheck below shows.
  EXPECT_EQ(box->SetCheck(0), 1);
  ClickOn(box);
  EXPECT_EQ(box->GetCheck(), 1);
  EXPECT_EQ(box->ShownSlot(), 7);
  EXPECT_TRUE(dlg.Codes(1).empty());
  box->SetEnabled(1);
  ClickOn(box);
  EXPECT_EQ(box->GetCheck(), 0);
  EXPECT_EQ(dlg.Codes(1), (Codes{1, 2}));
}

TEST_F(ButtonTest, CheckAndRadioAnswerSpaceWhenFocusedAndTheirHotKeyWithCode7) {
  auto* box = Make<CCheckButton>(L"CCheckButton", 1, MRect(10, 10, 150, 30), L"Box");
  auto* r1 = Make<CRadioButton>(L"CRadioButton", 2, MRect(10, 40, 150, 60), L"One");
  auto* r2 = Make<CRadioButton>(L"CRadioButton", 3, MRect(10, 70, 150, 90), L"Two");
  // With no control focused, Space produces no notification at all.
  Key(VK_SPACE);  // nothing has the focus
  EXPECT_TRUE(dlg.all.empty());

  dlg.SetFocusControl(box);
  Key(VK_SPACE);
  Key(VK_SPACE);
  ASSERT_EQ(dlg.all.size(), 2u);
  EXPECT_EQ(dlg.all[0].code, FSN_CHECKCHANGE);
  // The lparam carries the new check state: 1 after the first Space and 0 after the second.
  EXPECT_EQ(dlg.all[0].lparam, 1);
  EXPECT_EQ(dlg.all[1].lparam, 0);

  r1->SetCheck(1);
  r2->SetHotKey('T', kModCtrl);
  // Ctrl is held through the backend around the 'T' press so that the hot key's modifier matches.
  backend->KeyDown(hwnd, VK_CONTROL);
  Key('T');
  backend->KeyUp(hwnd, VK_CONTROL);
  Pump();
  EXPECT_EQ(r2->GetCheck(), 1);
  EXPECT_EQ(r1->GetCheck(), 0);
  // The hot key gives id 3 only a check change, with no press or click codes.
  EXPECT_EQ(dlg.Codes(3), (Codes{FSN_CHECKCHANGE}));
  EXPECT_EQ(box->GetCheck(), 0);  // the focused box did not see the hot key as Space
}

TEST_F(ButtonTest, PressOnACheckedBoxSetsItsFocusFlag) {
  auto* box = Make<CCheckButton>(L"CCheckButton", 1, MRect(10, 10, 150, 30), L"Box");
  box->SetCheck(1);
  Down(15, 15);
  EXPECT_EQ(box->IsFocused(), 1);
  Up(15, 15);
  EXPECT_EQ(box->GetCheck(), 0);
}

// A class name for the factory, and whether Enter and Space click it.
struct KeyClickCase {
  const wchar_t* class_name;
  bool clicks;
};

class KeyClickTest : public ButtonTest, public ::testing::WithParamInterface<KeyClickCase> {};

TEST_P(KeyClickTest, FocusedButtonTakesEnterAndSpaceAsAClick) {
  MControl* b = dlg.CreateControl(GetParam().class_name, 1, MRect(10, 10, 90, 40), L"Go");
  ASSERT_NE(b, nullptr);
  // Enter is ignored before the button has the focus.
  Key(VK_RETURN);  // not focused yet
  dlg.SetFocusControl(b);
  Key(VK_RETURN);
  Key(VK_SPACE);
  backend->KeyDown(hwnd, VK_SHIFT);
  // Shift+Enter must not click, so a clicking class shows only the two pairs from Enter and Space.
  Key(VK_RETURN);  // with a modifier
  backend->KeyUp(hwnd, VK_SHIFT);
  Pump();
  EXPECT_EQ(dlg.Codes(1), GetParam().clicks ? (Codes{1, 2, 1, 2}) : Codes{});
}

INSTANTIATE_TEST_SUITE_P(
    Classes, KeyClickTest,
    ::testing::Values(KeyClickCase{L"MButton", true}, KeyClickCase{L"CImageButton", true},
                      KeyClickCase{L"CTextButton", true}, KeyClickCase{L"CIconButton", true},
                      KeyClickCase{L"CSwitchButton", false}, KeyClickCase{L"CColorButton", false}),
    [](const auto& info) {
      // Each wide character is narrowed to char, which works for these ASCII class names used as
      // test names.
      const std::wstring name = info.param.class_name;
      return std::string(name.begin(), name.end());
    });

TEST_F(ButtonTest, SwitchFlipsOnReleaseAndShowsNormalAfterDisableAndEnable) {
  auto* sw = Make<CSwitchButton>(L"CSwitchButton", 1, MRect(10, 10, 70, 40));
  Move(20, 20);
  Down(20, 20);
  EXPECT_EQ(sw->GetState(), BUTTON_HOVER);  // a press only highlights
  Up(20, 20);
  EXPECT_EQ(sw->GetCheck(), 1);
  ASSERT_EQ(dlg.all.size(), 2u);
  EXPECT_EQ(dlg.all[1].code, FSN_CLICK);
  EXPECT_EQ(dlg.all[1].lparam, 1);

  sw->SetEnabled(0);
  // Checked slots start at 4, so a checked disabled switch shows slot 4 + BUTTON_DISABLED and an
  // unchecked normal one shows slot 0.
  EXPECT_EQ(sw->ShownSlot(), 4 + BUTTON_DISABLED);
  sw->SetEnabled(1);
  EXPECT_EQ(sw->GetState(), BUTTON_NORMAL);
  sw->SetCheck(0);
  EXPECT_EQ(sw->ShownSlot(), 0);
  // The setters added no notifications; the count stays at the press and click.
  EXPECT_EQ(dlg.all.size(), 2u);
}

TEST_F(ButtonTest, ColourButtonsCheckOnPressWithinTheirParentControlOnly) {
  // Swatches inside one panel form a group; swatches placed on the dialog do not.
  auto* panel = new MPanel(&dlg, 9, MRect(0, 0, 400, 100));
  dlg.paint_manager.AddControl(panel);
  std::vector<CColorButton*> swatches;
  for (unsigned i = 0; i < 3; ++i) {
    // The swatches stand at x = 10, 50 and 90, each 30 pixels wide.
    auto* s = new CColorButton(panel, 10 + i, MRect::FromXYWH(10 + 40 * i, 10, 30, 30));
    panel->AddControl(s);
    swatches.push_back(s);
  }
  auto* loose1 = Make<CColorButton>(L"CColorButton", 20, MRect(10, 150, 40, 180));
  auto* loose2 = Make<CColorButton>(L"CColorButton", 21, MRect(50, 150, 80, 180));
  Pump();

  swatches[2]->SetEnabled(0);
  swatches[2]->SetControlCheck(1);
  swatches[1]->SetCheck(1);
  // The point (15, 15) falls inside the first swatch, which covers 10..40.
  Down(15, 15);
  EXPECT_EQ(swatches[0]->GetCheck(), 1);  // on the press, before the release
  EXPECT_EQ(swatches[1]->GetCheck(), 0);
  EXPECT_EQ(swatches[2]->GetCheck(), 1);  // disabled: left alone
  Up(15, 15);
  EXPECT_EQ(dlg.Codes(10), (Codes{1, 2}));

  // Placed directly on the dialog: no group.
  loose1->SetCheck(1);
  ClickOn(loose2);
  EXPECT_EQ(loose1->GetCheck(), 1);
  EXPECT_EQ(loose2->GetCheck(), 1);
  // A swatch's colour starts as white.
  EXPECT_EQ(loose2->GetColor(), 0xFFFFFFu);
  loose2->SetColor(0x0000FF);
  EXPECT_EQ(loose2->GetColor(), 0x0000FFu);
}

TEST_F(ButtonTest, IconButtonsWithAGroupNameExcludeEachOtherAndKeepTheirTips) {
  auto* a = Make<CIconButton>(L"CIconButton", 1, MRect(10, 10, 60, 60), L"A");
  auto* b = Make<CIconButton>(L"CIconButton", 2, MRect(70, 10, 120, 60), L"B");
  ClickOn(a);
  EXPECT_EQ(a->GetCheck(), 0);  // ungrouped icon buttons are push buttons
  a->SetGroupName(L"tools");
  b->SetGroupName(L"tools");
  ClickOn(a);
  ClickOn(b);
  EXPECT_EQ(a->GetCheck(), 0);
  EXPECT_EQ(b->GetCheck(), 1);
  Move(300, 300);
  // The checked icon button keeps showing its pressed slot after the pointer leaves.
  EXPECT_EQ(b->ShownSlot(), BUTTON_PRESSED);
  a->SetDownState(1);
  EXPECT_EQ(a->ShownSlot(), BUTTON_PRESSED);

  a->SetTips(L"Macro", L"Record keys", L"");
  EXPECT_EQ(a->GetTipHeading(), L"Macro");
  EXPECT_EQ(a->GetTipLine1(), L"Record keys");
  // The point (35, 20) is at the horizontal centre of the rectangle 10..60 and ten pixels below
  // its top.
  EXPECT_EQ(a->GetTipsPoint(), MPoint(35, 20));
}

TEST_F(ButtonTest, EveryClassIsCreatedByNameAndAnswersItsClassName) {
  const struct {
    const wchar_t* table_name;
    const wchar_t* class_name;
  } kCases[] = {{L"MButton", L"FSControl"},        {L"CImageButton", L"FSControl"},
                {L"CTextButton", L"FSControl"},    {L"CCheckButton", L"FSControl"},
                {L"CRadioButton", L"RadioButton"}, {L"CColorButton", L"ColorButton"},
                {L"CSwitchButton", L"FSControl"},  {L"CIconButton", L"IconButton"},
                {L"CTimerButton", L"FSControl"},   {L"CHelpButton", L"FSControl"}};
  // The id is incremented after use, so the id printed on a failure is one more than the failing
  // control's.
  unsigned id = 1;
  for (const auto& c : kCases) {
    MControl* made = dlg.CreateControl(c.table_name, id++, MRect(0, 0, 40, 20), L"x");
    ASSERT_NE(made, nullptr) << id;
    EXPECT_EQ(std::wstring(made->GetClassNameW()), c.class_name) << id;
    // Every class in the table derives from MButton.
    EXPECT_NE(dynamic_cast<MButton*>(made), nullptr);
  }
}

TEST_F(ButtonTest, MissingIconLeavesNoIcon) {
  auto* b = Make<MButton>(L"MButton", 1, MRect(0, 0, 40, 20));
  // SetIconImage returns 1 when the file loads and 0 when it does not. A failed load also clears
  // the icon set before.
  EXPECT_EQ(b->SetIconImage(L"imgbtn_add.png", 4), 1);
  EXPECT_NE(b->GetIconImage(), nullptr);
  EXPECT_EQ(b->SetIconImage(L"no_such_icon.png", 4), 0);
  EXPECT_EQ(b->GetIconImage(), nullptr);
}

}  // namespace
