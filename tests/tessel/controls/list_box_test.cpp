// DListBox and MListBox inside a page panel on the headless back end: the items' operations,
// rows and bar, ten bar steps per wheel notch (clamped), the notifications of presses,
// releases, right releases and double clicks, and renaming: caret at the end, 29 only for a
// changed text and always for the row that was being edited, Escape drops the edit, and a
// press inside the editor keeps it open.
#include "tessel/controls/dlist_box.h"

#include <gtest/gtest.h>

#include "lists_test_support.h"
#include "tessel/controls/mlist_box.h"
#include "tessel/core/mpanel.h"

using namespace lists_test;

namespace {

constexpr unsigned kListId = 50;

class ListTest : public ListsWindowTest {
 protected:
  // A page panel holding a list 240 x 200 at (20, 20) with n rows "Profile 1" ... .
  void Build(int rows, const wchar_t* class_name = L"DListBox") {
    OpenDialog(MRect(0, 0, 400, 300));
    page = static_cast<MPanel*>(
        dlg.paint_manager.CreateControl(L"MTabLayout", 10, MRect(0, 0, 400, 300)));
    ASSERT_NE(page, nullptr);
    // The dialog's own manager answers nullptr for a DListBox, so the list can only be made by the
    // page panel below.
    EXPECT_EQ(dlg.paint_manager.CreateControl(L"DListBox", 11, MRect(0, 0, 10, 10)), nullptr);
    list =
        static_cast<DListBox*>(page->CreateControl(class_name, kListId, MRect(20, 20, 260, 220)));
    ASSERT_NE(list, nullptr);
    // The image list is a fixture member because the list is handed its address and the fixture
    // outlives every test.
    icons.AddImage(TesselSkinFolder() + L"icon/icon_circle.png", 1, 2);
    list->SetImageList(&icons);
    list->SetEditImage(L"img_edit.png");
    for (int i = 0; i < rows; ++i)
      list->AddString(L"Profile " + std::to_wstring(i + 1), 10L + i, 0);
    Pump();
  }
  // A point 80 pixels into the row and at its vertical middle, clear of the row's left edge.
  MPoint RowPoint(int index) const {
    const MRect r = list->GetItemRect(index);
    return MPoint(r.left + 80, (r.top + r.bottom) / 2);
  }
  void RightClickAt(MPoint p) {
    backend->MouseMove(hwnd, p.x, p.y);
    backend->RButtonDown(hwnd, p.x, p.y);
    backend->RButtonUp(hwnd, p.x, p.y);
    Pump();
  }
  // All characters go in before a single pump, so the editor sees the whole string at once.
  void Type(const std::wstring& text) {
    for (wchar_t c : text) backend->Char(hwnd, c);
    Pump();
  }
  std::vector<Notice> Codes(int code) const { return dlg.Of(kListId, code); }

  MPanel* page = nullptr;
  DListBox* list = nullptr;
  MImageList icons;
};

TEST_F(ListTest, ItemOperationsAnswerForBadIndicesAndKeepTheSelectionOnItsRow) {
  Build(3);
  EXPECT_EQ(list->InsertString(4, L"bad", -1, 0), -1);
  EXPECT_EQ(list->SetCurSel(1), 1);
  // Inserting above the selected row moves the selection from 1 to 2, and it still holds "Profile
  // 2" with data 11.
  EXPECT_EQ(list->InsertString(0, L"Zero", -1, 99), 0);
  EXPECT_EQ(list->GetCurSel(), 2);
  EXPECT_EQ(list->GetCurData(), 11);
  EXPECT_EQ(list->FindString(L"Profile 3"), 3);
  EXPECT_EQ(list->FindItemData(99), 0);
  // Swapping rows 2 and 3 carries the selection along from 2 to 3.
  EXPECT_EQ(list->SwapItem(2, 3), 1);
  EXPECT_EQ(list->GetCurSel(), 3);
  EXPECT_EQ(list->GetItemText(2), L"Profile 3");
  EXPECT_EQ(list->SwapItem(0, 7), 0);
  EXPECT_EQ(list->ModifyItemString(9, L"x"), 0);
  // After the swap row 2 holds "Profile 3", whose data is 12, so choosing by data answers 2.
  EXPECT_EQ(list->SetCurData(12), 2);
  // Deleting a row that is not selected (the selection sits on 3) still leaves no selection, and
  // the data of no selection reads 0.
  EXPECT_EQ(list->DeleteItem(2), 1);
  EXPECT_EQ(list->GetCurSel(), -1);
  EXPECT_EQ(list->GetCurData(), 0);
  EXPECT_EQ(list->SetCurSel(3), -1);
  EXPECT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(list->GetItemRect(3), MRect());
  list->DeleteAllItems();
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_TRUE(Codes(-1).empty());  // none of it notifies
}

TEST_F(ListTest, BarShowsOnlyForTallerRowsAndEachNotchMovesTenStepsClamped) {
  // Each row is 32 pixels high, so 6 rows take 192 and 20 rows take 640.
  Build(6);  // 192 of 200 pixels: no bar
  CScrollVertical* bar = list->GetScrollVertical();
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_EQ(list->GetItemRect(0), MRect(20, 20, 260, 52));
  backend->Wheel(hwnd, 100, 100, -WHEEL_DELTA);
  Pump();
  EXPECT_EQ(list->GetItemRect(0).top, 20);

  // Rows stop short of the bar: their right edge meets its left edge.
  for (int i = 6; i < 20; ++i) list->AddItem(L"More " + std::to_wstring(i), i);
  ASSERT_TRUE(bar->IsVisible());  // 20 rows of 32 = 640
  EXPECT_EQ(bar->GetScrollMaxRange(), 640);
  EXPECT_EQ(list->GetItemRect(0).right, bar->GetRect().left);
  struct Step {
    int notches;
    int position;
  };
  // Negative notches scroll down. From 300, five more notches would reach 800 and stop at the 640
  // maximum; from 540, nine notches back would pass zero and stop at 0.
  for (const Step& s : {Step{-1, 100}, Step{-2, 300}, Step{-5, 640}, Step{1, 540}, Step{9, 0}}) {
    backend->Wheel(hwnd, 100, 100, s.notches * WHEEL_DELTA);
    Pump();
    EXPECT_EQ(bar->GetScrollCurrentPos(), s.position) << s.notches;
  }
  // From 0, one notch down gives 100 again, the position the next check relies on.
  backend->Wheel(hwnd, 100, 100, -WHEEL_DELTA);
  Pump();
  // 440 pixels of overflow, 100 of 640 of it: rows move up by 68.
  EXPECT_EQ(list->GetItemRect(0).top, 20 - 68);
  ClickAt(hwnd, MPoint(100, 30));  // what is shown there now: row 2 (y 30 + 68 - 20 = 78)
  EXPECT_EQ(list->GetCurSel(), 2);
  // Adding an item scrolls back to the top.
  list->AddItem(L"Last", 0);
  EXPECT_EQ(bar->GetScrollCurrentPos(), 0);
}

TEST_F(ListTest, PressReleaseAndRightReleaseReportTheRow) {
  Build(4);
  ClickAt(hwnd, RowPoint(2));
  ASSERT_EQ(Codes(FSN_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(Codes(FSN_LBUTTONDOWN)[0].wparam, 2u);
  ASSERT_EQ(Codes(FSN_CLICK).size(), 1u);
  EXPECT_EQ(Codes(FSN_CLICK)[0].wparam, 2u);
  RightClickAt(RowPoint(3));
  ASSERT_EQ(Codes(FSN_RCLICK).size(), 1u);
  EXPECT_EQ(Codes(FSN_RCLICK)[0].wparam, 3u);
  EXPECT_EQ(list->GetCurSel(), 3);
  // Below the last row: no row, the selection goes.
  RightClickAt(MPoint(100, 200));
  // The row travels in the unsigned wparam, so -1 is cast back to int to compare.
  EXPECT_EQ(static_cast<int>(Codes(FSN_RCLICK).back().wparam), -1);
  EXPECT_EQ(list->GetCurSel(), -1);
}

TEST_F(ListTest, ListBoxReportsADoubleClickWithTheSelection) {
  Build(4, L"MListBox");
  const MPoint p = RowPoint(1);
  backend->MouseMove(hwnd, p.x, p.y);
  // Click, then double click, then release: the order a real double click arrives in.
  backend->Click(hwnd, p.x, p.y);
  backend->LButtonDblClk(hwnd, p.x, p.y);
  backend->LButtonUp(hwnd, p.x, p.y);
  Pump();
  ASSERT_EQ(Codes(FSN_DBLCLK).size(), 1u);
  EXPECT_EQ(Codes(FSN_DBLCLK)[0].wparam, 1u);
}

class RenameTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    Build(5);
    list->EnableShowEdit(1);
    // Selecting row 1 gives ShowEdit a row; the notices from that click are cleared so each test
    // counts only its own.
    ClickAt(hwnd, RowPoint(1));
    dlg.notices.clear();
  }
};

TEST_F(RenameTest, EditorOpensOverTheRowWithTheCaretAtTheEnd) {
  EXPECT_EQ(list->ShowEdit(), 1);
  ASSERT_TRUE(list->IsEditing());
  const EditEngine& e = list->Editor().Field().Engine();
  EXPECT_EQ(e.Text(), L"Profile 2");
  EXPECT_FALSE(e.HasSelection());
  // 9 is the length of "Profile 2", so the caret sits past the last character.
  EXPECT_EQ(e.Caret(), 9u);
  const MRect row = list->GetItemRect(1);
  EXPECT_EQ(list->Editor().GetRect().left, row.left + DListBox::kDefaultTextStart);
  // A press inside the editor moves the caret and keeps it open.
  const MRect er = list->Editor().GetRect();
  ClickAt(hwnd, MPoint(er.left + 2, (er.top + er.bottom) / 2));
  EXPECT_TRUE(list->IsEditing());
  EXPECT_EQ(e.Caret(), 0u);
  HeadlessBackend::WindowState st;
  ASSERT_TRUE(backend->GetWindowState(hwnd, &st));
  EXPECT_TRUE(control_artefacts::SavePng(st.frame, "list_renaming.png"));
  // The frame surface from GetWindowState is released here once it has been saved.
  cairo_surface_destroy(st.frame);
}

TEST_F(RenameTest, SameTextReportsNothingAndAChangedTextReports29ForItsRow) {
  list->ShowEdit();
  // Confirming with the text unchanged closes the editor without a 29.
  Key(hwnd, VK_RETURN);
  EXPECT_FALSE(list->IsEditing());
  EXPECT_TRUE(Codes(FSN_EDITCLOSE).empty());

  list->ShowEdit();
  Type(L"X");
  Key(hwnd, VK_RETURN);
  ASSERT_EQ(Codes(FSN_EDITCLOSE).size(), 1u);
  // wparam is 0 and lparam carries the row, 1.
  EXPECT_EQ(Codes(FSN_EDITCLOSE)[0].wparam, 0u);
  EXPECT_EQ(Codes(FSN_EDITCLOSE)[0].lparam, 1);
  EXPECT_EQ(list->GetItemText(1), L"Profile 2X");
}

TEST_F(RenameTest, PressOnAnotherRowCommitsToTheEditedRow) {
  list->ShowEdit();
  Type(L"!");
  // The press on row 3 commits the typed text to row 1, the row being edited, and then selects row
  // 3.
  ClickAt(hwnd, RowPoint(3));
  EXPECT_FALSE(list->IsEditing());
  EXPECT_EQ(list->GetItemText(1), L"Profile 2!");
  EXPECT_EQ(list->GetItemText(3), L"Profile 4");
  ASSERT_EQ(Codes(FSN_EDITCLOSE).size(), 1u);
  EXPECT_EQ(Codes(FSN_EDITCLOSE)[0].lparam, 1);
  EXPECT_EQ(list->GetCurSel(), 3);
}

TEST_F(RenameTest, EscapeDropsTheEditWithout29) {
  list->ShowEdit();
  Type(L"zz");
  Key(hwnd, VK_ESCAPE);
  EXPECT_FALSE(list->IsEditing());
  EXPECT_EQ(list->GetItemText(1), L"Profile 2");
  EXPECT_TRUE(Codes(FSN_EDITCLOSE).empty());
}

TEST_F(RenameTest, LongNamesAreNotCutAndEditingNeedsItToBeEnabled) {
  // 30 characters survive an edit confirmed without changes, and no 29 is reported.
  list->ModifyItemString(1, L"A profile name longer than ten");
  list->ShowEdit();
  Key(hwnd, VK_RETURN);
  EXPECT_EQ(list->GetItemText(1), L"A profile name longer than ten");
  EXPECT_TRUE(Codes(FSN_EDITCLOSE).empty());
  list->EnableShowEdit(0);
  EXPECT_EQ(list->ShowEdit(), 0);
  list->EnableShowEdit(1);
  // With no row selected ShowEdit answers 0, even though editing is enabled.
  list->SetCurSel(-1);
  EXPECT_EQ(list->ShowEdit(), 0);
}

}  // namespace
