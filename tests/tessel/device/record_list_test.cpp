// The record list in a headless dialog: scrolling with the bar (the thumb follows AddString,
// DeleteItem keeps the position), hit-testing and the editor where the rows are drawn once
// scrolled, the delay editor's rules, and the answers of the record operations.
#include <gtest/gtest.h>

#include "tessel/core/manager.h"
#include "tessel/device/record_list_test_support.h"

using namespace record_test;

namespace {

TEST_F(RecordListTest, AddStringScrollsToTheEndThumbIncludedAndDeleteItemKeepsThePosition) {
  AddRows(3);
  EXPECT_FALSE(list->GetScrollVertical()->IsVisible());  // 3 rows fit
  AddRows(17);
  CScrollVertical* bar = list->GetScrollVertical();
  ASSERT_TRUE(bar->IsVisible());
  EXPECT_EQ(bar->GetScrollMaxRange(), 20 * 41);
  EXPECT_EQ(bar->GetScrollCurrentPos(), 20 * 41);
  // The thumb sits at the end of the bar, not where it was before.
  EXPECT_EQ(bar->GetThumbRect().bottom, kListRect.bottom);
  EXPECT_GT(bar->GetThumbRect().top, kListRect.top);
  EXPECT_EQ(list->GetLastVisible(), 19);
  EXPECT_EQ(list->GetItemScreenRect(19).bottom, kListRect.bottom);

  Wheel(-2);  // up two notches: 20 steps of the bar
  const int position = bar->GetScrollCurrentPos();
  EXPECT_EQ(position, 20 * 41 - 2 * 10 * bar->GetScrollStep());
  const int first = list->GetFirstVisible();
  const MRect thumb = bar->GetThumbRect();
  list->SetCurSel(4);
  EXPECT_EQ(list->DeleteItem(4), 1);
  EXPECT_EQ(list->GetItemCount(), 19);
  EXPECT_EQ(list->GetCurSel(), -1);
  EXPECT_EQ(bar->GetScrollCurrentPos(), position);
  EXPECT_EQ(list->GetFirstVisible(), first);
  EXPECT_EQ(bar->GetScrollMaxRange(), 19 * 41);
  EXPECT_NE(bar->GetThumbRect(), thumb);  // the thumb is placed for the new range

  EXPECT_EQ(list->DeleteAllItems(), 1);
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_EQ(list->GetLastVisible(), -1);
}

TEST_F(RecordListTest, ScrolledRowsAreHitWhereTheyAreDrawn) {
  AddRows(20);
  // At the end the content is 620 pixels up: row 15 is drawn 5 pixels above the list's top.
  ASSERT_EQ(list->GetContentOffset(), 20 * 41 - 200);
  ASSERT_EQ(list->GetFirstVisible(), 15);
  EXPECT_EQ(list->GetItemScreenRect(16).top, kListRect.top + 16 * 41 - 620);
  const int y = kListRect.top + 16 * 41 - 620 + 2;  // just inside row 16's top edge
  Click(kListRect.left + 40, y);
  EXPECT_EQ(list->GetCurSel(), 16);
  EXPECT_EQ(Notes(), (std::vector<Seen>{{FSN_LBUTTONDOWN, 16, 0}}));
  // The selection outline is painted on that row's top edge.
  EXPECT_EQ(PixelAt(kListRect.left + 30, y - 2), Manager::GetSelectColor());
  // The editor opens over the row the pointer is on.
  Click(DelayPoint(17).x, DelayPoint(17).y);
  ASSERT_TRUE(list->IsEditing());
  EXPECT_EQ(list->GetEditItem(), 17);
  const MRect edit = list->GetEditor()->GetRect();
  const MRect row = list->GetItemScreenRect(17);
  EXPECT_EQ(edit.left, kListRect.left + 300);
  EXPECT_EQ(edit.right, kListRect.left + 420);
  EXPECT_GE(edit.top, row.top);
  EXPECT_LE(edit.bottom, row.bottom);
  EXPECT_EQ(list->GetEditor()->GetText(), L"117");
}

TEST_F(RecordListTest, EnterStoresTheTypedDelayAndReports29WithTheRow) {
  AddRows(3);
  Click(DelayPoint(1).x, DelayPoint(1).y);
  ASSERT_TRUE(list->IsEditing());
  // The caret is at the end of "101"; digits only, five at most.
  Type(L"2x345");
  EXPECT_EQ(list->GetEditor()->GetText(), L"10123");
  Key(VK_RETURN);
  EXPECT_FALSE(list->IsEditing());
  EXPECT_EQ(Delay(1), 10123);
  EXPECT_EQ(Notes(), (std::vector<Seen>{{FSN_LBUTTONDOWN, 1, 0}, {FSN_EDITCLOSE, 0, 1}}));
  // Closing without a change reports nothing.
  Click(DelayPoint(1).x, DelayPoint(1).y);
  Key(VK_RETURN);
  EXPECT_EQ(Notes().size(), 3u);
}

TEST_F(RecordListTest, PressInTheEditedDelayKeepsTheEditorAndAnotherRowCommitsFirst) {
  AddRows(3);
  Click(DelayPoint(0).x, DelayPoint(0).y);
  for (int i = 0; i < 3; ++i) Key(VK_BACK);  // cleared
  EXPECT_EQ(list->GetEditor()->GetText(), L"");
  Click(DelayPoint(0).x + 5, DelayPoint(0).y);
  EXPECT_TRUE(list->IsEditing());
  EXPECT_EQ(list->GetEditItem(), 0);
  EXPECT_EQ(list->GetEditor()->GetText(), L"");
  EXPECT_EQ(Delay(0), 100);

  // A press on another row: the cleared editor stores 10 before the press is reported.
  Click(NamePoint(2).x, NamePoint(2).y);
  EXPECT_FALSE(list->IsEditing());
  EXPECT_EQ(Delay(0), CRecordList::kEmptyDelay);
  EXPECT_EQ(list->GetCurSel(), 2);
  EXPECT_EQ(Notes(), (std::vector<Seen>{{FSN_LBUTTONDOWN, 0, 0},
                                        {FSN_LBUTTONDOWN, 0, 0},
                                        {FSN_EDITCLOSE, 0, 0},
                                        {FSN_LBUTTONDOWN, 2, 0}}));

  // From one delay straight to another: the first is stored, the second opens.
  Click(DelayPoint(1).x, DelayPoint(1).y);
  Type(L"7");
  Click(DelayPoint(2).x, DelayPoint(2).y);
  EXPECT_EQ(Delay(1), 1017);
  EXPECT_EQ(list->GetEditItem(), 2);
  EXPECT_EQ(list->GetEditor()->GetText(), L"102");

  // Scrolling or losing the focus stores it too.
  Type(L"9");
  dlg.paint_manager.SetFocusControl(nullptr);
  EXPECT_FALSE(list->IsEditing());
  EXPECT_EQ(Delay(2), 1029);
}

TEST_F(RecordListTest, RightReleaseOnARowReports5AndOffTheRowsNothing) {
  AddRows(2);
  const MPoint p = NamePoint(1);
  Move(p.x, p.y);
  backend->RButtonDown(hwnd, p.x, p.y);
  backend->RButtonUp(hwnd, p.x, p.y);
  Pump();
  EXPECT_EQ(list->GetCurSel(), 1);
  const MPoint below(kListRect.left + 40, kListRect.top + 150);  // under the two rows
  Move(below.x, below.y);
  backend->RButtonDown(hwnd, below.x, below.y);
  backend->RButtonUp(hwnd, below.x, below.y);
  Pump();
  EXPECT_EQ(list->GetCurSel(), -1);
  EXPECT_EQ(Notes(), (std::vector<Seen>{{FSN_RCLICK, 1, 0}}));
}

TEST_F(RecordListTest, RecordOperationsAnswerAndIgnoreIndicesOutOfRange) {
  EXPECT_FALSE(list->UpdateDelayTime(5));
  EXPECT_EQ(list->DeleteItem(0), 0);
  AddRows(3);
  EXPECT_TRUE(list->UpdateDelayTime(5));
  EXPECT_EQ(Delay(2), 5);
  struct Case {
    int index;
    int answer;
    int selection;
  };
  for (const Case& c :
       {Case{-2, 0, -1}, Case{3, 0, -1}, Case{1, 1, 1}, Case{1, 1, 1}, Case{-1, 1, -1}}) {
    EXPECT_EQ(list->SetCurSel(c.index), c.answer) << c.index;
    EXPECT_EQ(list->GetCurSel(), c.selection) << c.index;
  }
  EXPECT_EQ(list->DeleteItem(3), 0);
  EXPECT_EQ(list->DeleteItem(-1), 0);
  RecordItem* first = list->GetRecordItems()[0];
  list->SwapItem(0, 3);
  list->SwapItem(0, 0);
  EXPECT_EQ(list->GetRecordItems()[0], first);
  list->SwapItem(0, 2);
  EXPECT_EQ(list->GetRecordItems()[2], first);
  EXPECT_EQ(list->GetItemCount(), 3);
  EXPECT_TRUE(Notes().empty());  // none of these notify
}

TEST_F(RecordListTest, DisabledListTakesNoPressesAndOpensNoEditor) {
  AddRows(2);
  list->SetEnabled(0);
  Click(DelayPoint(0).x, DelayPoint(0).y);
  EXPECT_FALSE(list->IsEditing());
  EXPECT_EQ(list->GetCurSel(), -1);
  EXPECT_TRUE(Notes().empty());
}

}  // namespace
