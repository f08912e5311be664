// What the record list paints: three columns centred in their boxes, the type labels (none
// for other kinds of step), and the selection and hover outlines; screenshots for a reviewer.
#include <gtest/gtest.h>

#include "tessel/core/manager.h"
#include "tessel/device/record_list_test_support.h"
#include "tessel/skin_host.h"

using namespace record_test;

namespace {

class RecordListPixelsTest : public RecordListTest {
 protected:
  // Text pixels (bright) of a column of a row, and the leftmost and rightmost of them.
  struct Ink {
    int count = 0;
    int left = 1 << 30;
    int right = -1;
  };
  Ink InkIn(int row, int column_left, int column_width) const {
    const MRect r = list->GetItemScreenRect(row);
    Ink ink;
    // Inside the outline: one pixel in from the row's edges.
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + column_left; x < r.left + column_left + column_width; ++x) {
        const uint32_t p = PixelAt(x, y);
        if (((p >> 16) & 0xFF) > 0x90 && ((p >> 8) & 0xFF) > 0x90 && (p & 0xFF) > 0x90) {
          ++ink.count;
          ink.left = std::min(ink.left, x);
          ink.right = std::max(ink.right, x);
        }
      }
    return ink;
  }
};

TEST_F(RecordListPixelsTest, ColumnsLabelsAndOutlines) {
  list->AddString(L"A", RECORD_KEY_DOWN, 0x41, 120);
  list->AddString(L"A", RECORD_KEY_UP, 0x41, 35);
  list->AddString(L"Delay", 7, 0, 500);
  list->SetCurSel(0);
  const MPoint over = NamePoint(1);
  Move(over.x, over.y);
  ASSERT_EQ(list->GetHoverItem(), 1);

  // Name, type and delay are centred in boxes at 0-160, 180-280 and 300-420; nothing between.
  struct Column {
    int left;
    int width;
  };
  for (int row = 0; row < 3; ++row) {
    for (const Column c : {Column{0, 160}, Column{300, 120}}) {
      const Ink ink = InkIn(row, c.left, c.width);
      ASSERT_GT(ink.count, 0) << "row " << row << " column " << c.left;
      const MRect r = list->GetItemScreenRect(row);
      const int middle = r.left + c.left + c.width / 2;
      EXPECT_NEAR((ink.left + ink.right) / 2, middle, 3) << "row " << row;
    }
    EXPECT_EQ(InkIn(row, 160, 20).count, 0);
    EXPECT_EQ(InkIn(row, 280, 20).count, 0);
  }
  const Ink down = InkIn(0, 180, 100);
  const Ink up = InkIn(1, 180, 100);
  EXPECT_GT(down.right - down.left, up.right - up.left);  // "Key Down" is longer than "Key Up"
  EXPECT_GT(up.count, 0);
  EXPECT_EQ(InkIn(2, 180, 100).count, 0);  // another kind of step: an empty type column

  // Outlines: the selected row and the hovered one, 1 pixel, up to 2 pixels short of the bar.
  const uint32_t accent = Manager::GetSelectColor();
  for (int row : {0, 1}) {
    const MRect r = list->GetItemScreenRect(row);
    EXPECT_EQ(PixelAt(r.left + 170, r.top), accent) << row;
    EXPECT_EQ(PixelAt(r.left + 170, r.top + 39), accent) << row;
    EXPECT_EQ(PixelAt(r.left, r.top + 20), accent) << row;
    EXPECT_EQ(PixelAt(r.left + r.Width() - 3, r.top + 20), accent) << row;
    EXPECT_NE(PixelAt(r.left + r.Width() - 1, r.top + 20), accent) << row;
  }
  const MRect plain = list->GetItemScreenRect(2);
  EXPECT_NE(PixelAt(plain.left + 170, plain.top), accent);
  ASSERT_TRUE(backend->SaveFrame(hwnd, skin_test::ArtefactPath("record_list_rows.png")));
}

TEST_F(RecordListPixelsTest, ScrolledListWithTheEditorOpen) {
  AddRows(12);
  Click(DelayPoint(10).x, DelayPoint(10).y);
  ASSERT_TRUE(list->IsEditing());
  Type(L"5");
  // The bar is drawn along the right edge, its thumb at the end.
  const MRect thumb = list->GetScrollVertical()->GetThumbRect();
  EXPECT_EQ(thumb.bottom, kListRect.bottom);
  EXPECT_NE(PixelAt(thumb.left + 3, thumb.bottom - 10), PixelAt(thumb.left + 3, kListRect.top + 2));
  ASSERT_TRUE(backend->SaveFrame(hwnd, skin_test::ArtefactPath("record_list_editing.png")));
}

}  // namespace
