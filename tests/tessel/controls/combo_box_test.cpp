// The combo box on the headless back end: where its popup opens (below, above near the bottom
// of the work area, never past its top) and how many rows it shows, a pick that reports once
// and closes at once, silent SetCurSel, presses that close the popup without reopening it,
// the keyboard (Space, Alt+Down, arrows, Enter, Escape), the items' operations, and pictures
// of the open combo for a reviewer.
#include "tessel/controls/mcombo_box.h"

#include <gtest/gtest.h>

#include "lists_test_support.h"
#include "tessel/controls/ccolor_combo.h"
#include "tessel/core/control_factory.h"

using namespace lists_test;

namespace {

constexpr unsigned kComboId = 30;

class ComboTest : public ListsWindowTest {
 protected:
  // A dialog at a screen rectangle with a combo at (100, 50)-(300, 82) holding n items.
  void Build(int items, const MRect& screen = MRect(0, 0, 600, 400)) {
    OpenDialog(screen);
    combo = static_cast<MComboBox*>(
        dlg.paint_manager.CreateControl(L"MComboBox", kComboId, MRect(100, 50, 300, 82)));
    ASSERT_NE(combo, nullptr);
    combo->SetImage(L"img_combobox.png", 4);
    for (int i = 0; i < items; ++i) combo->AddItem(L"Item " + std::to_wstring(i), 100 + i);
    combo->SetCurSel(0);
    Pump();
  }
  MPoint ComboCentre() const { return MPoint(200, 66); }
  void ClickCombo() { ClickAt(hwnd, ComboCentre()); }
  HWND Popup() const {
    return combo->GetPopup() != nullptr ? combo->GetPopup()->GetSafeHwnd() : nullptr;
  }
  bool PopupShown() const {
    return Popup() != nullptr && WindowSystem::Get().IsWindowVisible(Popup());
  }
  // The centre of a row of the open list, in the popup's coordinates.
  MPoint RowCentre(int index) const {
    const MRect r = combo->GetPopup()->GetList()->RowRect(index);
    return MPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  MComboBox* combo = nullptr;
};

struct PlaceCase {
  const char* name;
  MRect dialog;  // screen rectangle of the dialog
  MRect work;
  int items;
  MRect expected;  // the popup on the screen
  bool bar;
};

class ComboPlaceTest : public ComboTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(ComboPlaceTest, PopupOpensWhereThereIsRoomWithUpToFiveRows) {
  const PlaceCase& c = GetParam();
  backend->SetWorkArea(c.work);
  Build(c.items, c.dialog);
  ClickCombo();
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(WindowSystem::Get().GetWindowTextW(Popup()), L"ComboWnd");
  EXPECT_EQ(combo->GetPopup()->GetWindowRect(), c.expected);
  CComboBoxList* list = combo->GetPopup()->GetList();
  EXPECT_EQ(list->GetItemCount(), c.items);
  EXPECT_EQ(list->GetScrollVertical()->IsVisible() != 0, c.bar);
  EXPECT_EQ(list->GetCurSel(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Places, ComboPlaceTest,
    ::testing::Values(
        // 3 x 30 + 12 = 102 high, from the combo's left + 4 to its right - 6, 2 below it.
        PlaceCase{"three_rows_below", MRect(0, 0, 600, 400), MRect(0, 0, 1920, 1040), 3,
                  MRect(104, 84, 294, 186), false},
        // 9 items show 5 rows (162 high) and a bar.
        PlaceCase{"nine_items_five_rows", MRect(0, 0, 600, 400), MRect(0, 0, 1920, 1040), 9,
                  MRect(104, 84, 294, 246), true},
        // Near the bottom: above the combo, over its full width.
        PlaceCase{"upwards_near_the_bottom", MRect(0, 950, 600, 1350), MRect(0, 0, 1920, 1040), 3,
                  MRect(100, 898, 300, 1000), false},
        // Above, but the space there is short: held at the top of the work area.
        PlaceCase{"upwards_clamped_to_the_top", MRect(0, 50, 600, 450), MRect(0, 30, 1920, 200), 9,
                  MRect(100, 30, 300, 192), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComboTest, PickReportsOnceAndClosesAtOnceWhileSetCurSelIsSilent) {
  Build(3);
  combo->SetCurSel(2);
  EXPECT_EQ(combo->GetControlTitle(), L"Item 2");
  combo->SetCurSel(-1);
  EXPECT_EQ(combo->GetControlTitle(), L"");
  EXPECT_EQ(combo->SetCurSel(3), -1);
  Pump();
  EXPECT_TRUE(dlg.Of(kComboId).empty());

  ClickCombo();
  ASSERT_TRUE(PopupShown());
  HWND popup = Popup();
  backend->MouseMove(popup, RowCentre(1).x, RowCentre(1).y);
  backend->LButtonDown(popup, RowCentre(1).x, RowCentre(1).y);
  backend->LButtonUp(popup, RowCentre(1).x, RowCentre(1).y);
  Pump();
  // Gone without waiting for a loss of activation.
  EXPECT_FALSE(WindowSystem::Get().IsWindow(popup));
  EXPECT_FALSE(combo->IsPopupOpen());
  const auto picks = dlg.Of(kComboId, FSN_CLICK);
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].wparam, 1u);
  EXPECT_EQ(dlg.Of(kComboId).size(), 1u);
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_EQ(combo->GetCurData(), 101);
  EXPECT_EQ(combo->GetControlTitle(), L"Item 1");
}

TEST_F(ComboTest, PressThatClosesThePopupDoesNotOpenItAgain) {
  Build(3);
  ClickCombo();
  ASSERT_TRUE(PopupShown());
  // The popup is still open when the press arrives.
  ClickCombo();
  EXPECT_EQ(Popup(), nullptr);
  ClickCombo();
  ASSERT_TRUE(PopupShown());

  // The press took the popup's activation first: its close is handled before the press.
  WindowSystem::Get().SetActiveWindow(hwnd);
  Pump();
  EXPECT_EQ(Popup(), nullptr);
  ClickCombo();
  EXPECT_EQ(Popup(), nullptr);
  // A later press opens it.
  Advance(1000, 100);
  ClickCombo();
  EXPECT_TRUE(PopupShown());
  EXPECT_TRUE(dlg.Of(kComboId).empty());
}

TEST_F(ComboTest, PressElsewhereInTheDialogClosesThePopup) {
  Build(3);
  ClickCombo();
  ASSERT_TRUE(PopupShown());
  ClickAt(hwnd, MPoint(500, 300));
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_TRUE(dlg.Of(kComboId).empty());
}

struct KeyCase {
  const char* name;
  bool alt_down;          // opened with Alt+Down, else Space
  std::vector<int> keys;  // in the popup
  int picked;             // -1: closed without a pick
};

class ComboKeyTest : public ComboTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ComboKeyTest, KeyboardAloneOpensMovesAndPicks) {
  Build(9);
  dlg.paint_manager.SetFocusControl(combo);
  if (GetParam().alt_down) {
    backend->KeyDown(hwnd, VK_MENU);
    backend->KeyDown(hwnd, VK_DOWN);
    backend->KeyUp(hwnd, VK_DOWN);
    backend->KeyUp(hwnd, VK_MENU);
    Pump();
  } else {
    Key(hwnd, VK_SPACE);
  }
  ASSERT_TRUE(PopupShown());
  HWND popup = Popup();
  for (int k : GetParam().keys) Key(popup, k);
  EXPECT_FALSE(WindowSystem::Get().IsWindow(popup));
  const auto picks = dlg.Of(kComboId, FSN_CLICK);
  if (GetParam().picked < 0) {
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(combo->GetCurSel(), 0);
  } else {
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(static_cast<int>(picks[0].wparam), GetParam().picked);
    EXPECT_EQ(combo->GetCurSel(), GetParam().picked);
  }
  // The dialog has the keyboard again.
  EXPECT_EQ(WindowSystem::Get().GetActiveWindow(), hwnd);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ComboKeyTest,
    ::testing::Values(KeyCase{"space_down_down_enter", false, {VK_DOWN, VK_DOWN, VK_RETURN}, 2},
                      KeyCase{"alt_down_up_stays_on_the_first", true, {VK_UP, VK_RETURN}, 0},
                      // Past the fifth row the list scrolls to keep the highlight in view.
                      KeyCase{"down_to_the_last",
                              false,
                              {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN,
                               VK_DOWN, VK_DOWN, VK_RETURN},
                              8},
                      KeyCase{"escape_without_a_pick", true, {VK_DOWN, VK_ESCAPE}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComboTest, WheelOverThePopupScrollsTenStepsANotch) {
  Build(9);
  ClickCombo();
  ASSERT_TRUE(PopupShown());
  CComboBoxList* list = combo->GetPopup()->GetList();
  CScrollVertical* bar = list->GetScrollVertical();
  EXPECT_EQ(bar->GetScrollMaxRange(), 270);  // 9 rows of 30
  backend->Wheel(Popup(), 60, 60, -WHEEL_DELTA);
  Pump();
  EXPECT_EQ(bar->GetScrollCurrentPos(), 100);
  backend->Wheel(Popup(), 60, 60, -3 * WHEEL_DELTA);
  Pump();
  EXPECT_EQ(bar->GetScrollCurrentPos(), 270);
  // The last row now ends at the bottom of the list.
  EXPECT_EQ(list->RowRect(8).bottom, list->GetRect().bottom);
}

TEST_F(ComboTest, ItemOperationsKeepTheSelectionOnItsItem) {
  Build(3);
  EXPECT_EQ(combo->InsertItem(4, L"bad"), -1);
  EXPECT_EQ(combo->InsertItem(0, L"First", 7), 0);
  EXPECT_EQ(combo->GetCurSel(), 1);  // still "Item 0"
  EXPECT_EQ(combo->SelectData(102), 3);
  EXPECT_EQ(combo->GetControlTitle(), L"Item 2");
  EXPECT_EQ(combo->FindData(999), -1);
  EXPECT_EQ(combo->SetItemText(3, L"Renamed"), 1);
  EXPECT_EQ(combo->GetControlTitle(), L"Renamed");
  EXPECT_EQ(combo->DeleteItem(0), 1);
  EXPECT_EQ(combo->GetCurSel(), 2);
  EXPECT_EQ(combo->DeleteItem(2), 1);
  EXPECT_EQ(combo->GetCurSel(), -1);
  EXPECT_EQ(combo->GetControlTitle(), L"");
  EXPECT_EQ(combo->DeleteItem(5), 0);
  EXPECT_EQ(combo->GetItemData(9), 0);
  combo->DelAllItems();
  ClickCombo();
  EXPECT_EQ(Popup(), nullptr);  // nothing to show
  EXPECT_TRUE(dlg.Of(kComboId).empty());
}

TEST_F(ComboTest, ColourComboReportsPressAndClickAndShowsItsColour) {
  OpenDialog(MRect(0, 0, 600, 400));
  EXPECT_EQ(ControlFactory::AllowedScopes(L"CColorCombo"), 0u);  // built by its constructor
  auto* colour = new CColorCombo(&dlg, 31, MRect(100, 120, 220, 152));
  dlg.paint_manager.AddControl(colour);
  colour->SetAreaColor(0xFFFF0000);
  colour->SetIsOpen(1);
  Pump();
  ClickAt(hwnd, MPoint(130, 136));
  const auto n = dlg.Of(31);
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0].code, static_cast<unsigned>(FSN_LBUTTONDOWN));
  EXPECT_EQ(n[1].code, static_cast<unsigned>(FSN_CLICK));
  EXPECT_EQ(backend->PixelAt(hwnd, 130, 136), 0xFFFF0000u);
}

TEST_F(ComboTest, PicturesOfTheComboOpenDownwardsAndUpwards) {
  Build(9);
  combo->SetCurSel(3);
  ClickCombo();
  ASSERT_TRUE(PopupShown());
  const MPoint p = RowCentre(4);
  backend->MouseMove(Popup(), p.x, p.y);
  Pump();
  // The selected and the highlighted rows are drawn in the accent colour.
  EXPECT_TRUE(SaveScreen({hwnd, Popup()}, "combo_open_down.png"));
  combo->ClosePopup();
  dlg.DestroyWindow();

  backend->SetWorkArea(MRect(0, 0, 1920, 1040));
  dlg.notices.clear();
  Build(3, MRect(0, 900, 600, 1040));
  ClickCombo();
  ASSERT_TRUE(PopupShown());
  EXPECT_LT(combo->GetPopup()->GetWindowRect().bottom, 951);
  EXPECT_TRUE(SaveScreen({hwnd, Popup()}, "combo_open_up.png"));
}

}  // namespace
