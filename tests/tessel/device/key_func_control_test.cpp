// The key function picker without a window: the cell table, the pointer (hover, press,
// release, tooltips) with and without a scroll offset, the check mark, and what the pixels
// show: every cell rectangle, the picture chosen per cell state, the nine-grid by width alone,
// and the icons.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "device_controls_test_support.h"
#include "tessel/device/key_func_control.h"

using namespace device_test;

namespace {

constexpr MRect kPicker = MRect::FromXYWH(10, 20, 904, 237);
constexpr int kEsc = 18, kBack = 47, kA = 77, kCtrl = 109, kPlus = 75, kPadEnter = 108;

class PickerTest : public DrawFixture {
 protected:
  void SetUp() override {
    // Picture 0 red with a yellow left column and top row (shows stretching), 1 green, 2 blue.
    skins.Add("img_customkey.png", 4 * 44, 28, [](cairo_t* cr) {
      skin_test::Fill(cr, 0, 0, 44, 28, kRed);
      skin_test::Fill(cr, 0, 0, 1, 28, kYellow);
      skin_test::Fill(cr, 0, 0, 44, 1, kYellow);
      skin_test::Fill(cr, 44, 0, 44, 28, kGreen);
      skin_test::Fill(cr, 88, 0, 44, 28, kBlue);
      skin_test::Fill(cr, 132, 0, 44, 28, kGrey);
    });
    AddStrip(skins, "icon/icon_pc.png", 20, 20, {kMagenta});
    Make(kPicker);
  }
  void Make(const MRect& rect) {
    picker = std::make_unique<KeyFuncControl>(&parent, 9, rect);
    picker->SetManager(&host);
    picker->SetImage(L"img_customkey.png", 4);
    picker->SetTextColor(0x00000000);  // labels invisible: the pixels show the pictures alone
    picker->InitItemInfo();
  }
  MPoint CellCentre(int i) const {
    const MRect r = picker->GetItemRect(i).Offset(picker->GetRect().left, picker->GetRect().top);
    return MPoint(r.left + r.Width() / 2, r.top + r.Height() / 2);
  }
  void Move(MPoint p) { picker->OnMouseMove(0, p); }
  void Click(MPoint p) {
    Move(p);
    picker->OnLButtonDown(MK_LBUTTON, p);
    picker->OnLButtonUp(0, p);
  }
  // Columns from a cell's left edge (on its middle row) that are not plain red.
  int MarkedColumns(int i) {
    const MRect r = picker->GetItemRect(i).Offset(kPicker.left, kPicker.top);
    int n = 0;
    while (n < r.Width() && At(r.left + n, r.top + r.Height() / 2) != Opaque(kRed)) ++n;
    return n;
  }
  int MarkedRows(int i) {
    const MRect r = picker->GetItemRect(i).Offset(kPicker.left, kPicker.top);
    int n = 0;
    while (n < r.Height() && At(r.left + r.Width() / 2, r.top + n) != Opaque(kRed)) ++n;
    return n;
  }

  std::unique_ptr<KeyFuncControl> picker;
};

TEST_F(PickerTest, TheTableHas122CellsWithKeyAndFunctionCodesApart) {
  ASSERT_EQ(picker->GetItemCount(), 122u);
  EXPECT_EQ(picker->GetItemRect(0), MRect(0, 0, 43, 28));
  EXPECT_EQ(picker->GetItemCode(0), 249);
  EXPECT_EQ(picker->GetItemRect(17), MRect(850, 0, 893, 28));
  EXPECT_EQ(picker->GetItemCode(17), 247);
  EXPECT_EQ(picker->GetItemRect(kEsc), MRect(0, 38, 36, 66));
  EXPECT_EQ(picker->GetItemCode(kBack), 42);
  EXPECT_EQ(picker->GetItemRect(kBack), MRect(507, 76, 595, 104));
  EXPECT_EQ(picker->GetItemRect(kPlus), MRect(867, 109, 903, 170));
  EXPECT_EQ(picker->GetItemRect(kA), MRect(88, 142, 124, 170));
  EXPECT_EQ(picker->GetItemCode(kA), 4);
  EXPECT_EQ(picker->GetItemRect(kPadEnter), MRect(867, 175, 903, 236));
  EXPECT_EQ(picker->GetItemCode(kCtrl), 224);
  EXPECT_EQ(picker->GetItemRect(121), MRect(789, 208, 864, 236));
  std::set<int> functions, keys;
  for (int i = 0; i < 122; ++i) (i < 18 ? functions : keys).insert(picker->GetItemCode(i));
  EXPECT_EQ(functions.size(), 18u);
  EXPECT_EQ(*functions.begin(), 232);
  EXPECT_EQ(*functions.rbegin(), 249);
  EXPECT_EQ(*keys.rbegin(), 231);
  // Cells never overlap.
  for (int i = 0; i < 122; ++i)
    for (int j = i + 1; j < 122; ++j)
      EXPECT_FALSE(picker->GetItemRect(i).Intersects(picker->GetItemRect(j))) << i << " " << j;
}

TEST_F(PickerTest, ClickReportsTheCellAndAGapReportsMinusOne) {
  Click(CellCentre(kA));
  ASSERT_EQ(parent.notes.size(), 1u);
  EXPECT_EQ(parent.notes[0].code, unsigned{FSN_LBUTTONDOWN});
  EXPECT_EQ(parent.notes[0].wparam, WPARAM{kA});
  int first = 77, code = 0, r1 = -5, r2 = -5;
  std::wstring text;
  ASSERT_TRUE(picker->GetCurItemData(&first, &code, &r1, &r2, &text));
  EXPECT_EQ(first, 77);  // never written
  EXPECT_EQ(code, 4);
  EXPECT_EQ(r1, 0);
  EXPECT_EQ(r2, 0);
  EXPECT_EQ(text, L"A");

  // Between Esc (0-36) and F1 (78-114).
  Click(MPoint(kPicker.left + 50, kPicker.top + 50));
  ASSERT_EQ(parent.notes.size(), 2u);
  EXPECT_EQ(static_cast<intptr_t>(parent.notes[1].wparam), -1);
  code = 99;
  EXPECT_FALSE(picker->GetCurItemData(nullptr, &code, nullptr, nullptr, nullptr));
  EXPECT_EQ(code, 99);
}

TEST_F(PickerTest, OnlyFunctionCellsWithATextShowATooltip) {
  auto hover = [&](int i) {
    Move(CellCentre(i));
    Move(CellCentre(i));  // the second move inside the cell shows its tip
  };
  hover(kA);
  EXPECT_TRUE(host.tooltip.empty());
  picker->SetItemDesc(231, L"never shown");  // right Win: a key, whatever its text
  hover(kPadEnter - 10);
  EXPECT_TRUE(host.tooltip.empty());
  hover(3);
  EXPECT_TRUE(host.tooltip.empty());
  picker->SetItemDesc(232, L"Media player");
  hover(4);
  hover(3);
  EXPECT_EQ(host.tooltip, L"Media player");
  EXPECT_EQ(host.tooltip_owner, 9u);
  Move(MPoint(0, 0));  // outside: the owner clears it
  EXPECT_TRUE(host.tooltip.empty());
  EXPECT_EQ(picker->GetHoverIndex(), -1);
}

TEST_F(PickerTest, CheckByItemDataMarksTheFirstMatchAndZeroClearsTheMark) {
  Click(CellCentre(kEsc));
  picker->SetItemCheckByItemData(4, 0, 0);
  EXPECT_EQ(picker->GetCheckIndex(), kA);
  EXPECT_EQ(picker->GetCurIndex(), -1);
  picker->SetItemCheckByItemData(4, 1, 0);  // reserved values are part of the match
  EXPECT_EQ(picker->GetCheckIndex(), -1);
  picker->SetItemCheckByItemData(4, 0, 0);
  picker->SetItemCheckByItemData(0, 0, 0);
  EXPECT_EQ(picker->GetCheckIndex(), -1);
  EXPECT_EQ(picker->GetCurIndex(), -1);
  EXPECT_FALSE(picker->GetCurItemData(nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(PickerTest, ScrollBarNotesPassUpAndTheWheelIsConsumed) {
  picker->OnBaseMessage(1, FSN_POSCHANGE, 5, 0);
  ASSERT_EQ(parent.notes.size(), 1u);
  EXPECT_EQ(parent.notes[0].id, 1u);
  EXPECT_EQ(parent.notes[0].code, unsigned{FSN_POSCHANGE});
  EXPECT_EQ(parent.notes[0].wparam, WPARAM{5});
  EXPECT_EQ(picker->OnControlScroll(0, 1, CellCentre(kA)), 1);
}

// ---- Pixels -------------------------------------------------------------------------------------

TEST_F(PickerTest, EveryCellRectangleIsCoveredAndNothingElse) {
  Paint(*picker);
  std::vector<MRect> cells;
  for (int i = 0; i < 122; ++i) cells.push_back(picker->GetItemRect(i));
  int wrong = 0;
  for (int y = 0; y < kPicker.Height(); ++y) {
    for (int x = 0; x < kPicker.Width(); ++x) {
      bool inside = false;
      for (const MRect& r : cells) inside = inside || r.Contains(x, y);
      const uint32_t p = At(kPicker.left + x, kPicker.top + y);
      // Cells show picture 0 (red with yellow marks) or an icon; the rest the background.
      const bool cell_pixel = p != Opaque(kBackground);
      if (inside != cell_pixel && ++wrong < 5) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(PickerTest, WidthAlonePicksTheNineGrid) {
  Paint(*picker);
  // Wider than 60: the corner keeps the one marked column and row.
  for (int i : {kBack, 55 /* Tab */, 76 /* Caps */, 88 /* Enter */, 92, 103, 112, 121}) {
    EXPECT_EQ(MarkedColumns(i), 1) << "cell " << i;
    EXPECT_EQ(MarkedRows(i), 1) << "cell " << i;
  }
  // 50 wide and 61 high: stretched, so the mark widens.
  EXPECT_GE(MarkedColumns(kCtrl), 2);
  EXPECT_GE(MarkedRows(kPlus), 2);
  EXPECT_GE(MarkedRows(kPadEnter), 2);
}

TEST_F(PickerTest, HoverShowsPictureOneCheckedAndCurrentPictureTwo) {
  picker->SetItemCheckByItemData(4, 0, 0);
  Move(CellCentre(kEsc));
  Paint(*picker);
  EXPECT_EQ(At(CellCentre(kEsc).x, CellCentre(kEsc).y), Opaque(kGreen));
  EXPECT_EQ(At(CellCentre(kA).x, CellCentre(kA).y), Opaque(kBlue));
  Click(CellCentre(kBack));
  Paint(*picker);
  EXPECT_EQ(At(CellCentre(kBack).x, CellCentre(kBack).y), Opaque(kBlue));
  EXPECT_EQ(At(CellCentre(kEsc).x, CellCentre(kEsc).y), Opaque(kRed));
}

TEST_F(PickerTest, IconsAreDrawnAt20PixelsCentredAndResolveFromTheIconFolder) {
  EXPECT_TRUE(picker->HasItemIcon(0));   // "icon//icon_pc.png" is icon/icon_pc.png
  EXPECT_FALSE(picker->HasItemIcon(1));  // not in this skin folder: no icon
  Paint(*picker);
  // Cell 0 is 43 x 28: the icon at ((43 - 20) / 2, (28 - 20) / 2) = (11, 4).
  const int x0 = kPicker.left + 11, y0 = kPicker.top + 4;
  EXPECT_EQ(At(x0, y0), Opaque(kMagenta));
  EXPECT_EQ(At(x0 + 19, y0 + 19), Opaque(kMagenta));
  EXPECT_NE(At(x0 - 1, y0 + 10), Opaque(kMagenta));
  EXPECT_NE(At(x0 + 20, y0 + 10), Opaque(kMagenta));
  EXPECT_NE(At(x0 + 10, y0 + 20), Opaque(kMagenta));
}

TEST_F(PickerTest, AScrolledPickerDrawsAndHitTestsCellsAtTheSameOffset) {
  Make(MRect::FromXYWH(kPicker.left, kPicker.top, 904, 120));
  CScrollVertical* bar = picker->GetScrollVertical();
  ASSERT_TRUE(bar->IsVisible());
  bar->SetScrollCurrentPos(bar->GetScrollMaxRange());
  picker->OnBaseMessage(1, FSN_POSCHANGE, 0, 0);
  const int offset = picker->GetScrollOffset().y;
  ASSERT_GT(offset, 100);
  Paint(*picker);
  // Where the A cell is drawn now, the pointer finds it.
  const MRect a = picker->GetItemRect(kA).Offset(kPicker.left, kPicker.top - offset);
  const MPoint p(a.left + 5, a.top + a.Height() / 2);
  ASSERT_EQ(At(p.x, p.y), Opaque(kRed));
  EXPECT_EQ(At(p.x, a.top - 2), Opaque(kBackground));  // the gap above it
  Click(p);
  EXPECT_EQ(picker->GetCurIndex(), kA);
}

}  // namespace
