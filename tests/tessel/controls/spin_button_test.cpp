// CSpinButton: the arrows step the value with wrapping and notify 28, the arrows are image
// buttons 30 and 31 at the right edge, typing a number sets the value.
#include <gtest/gtest.h>

#include <algorithm>

#include "rich_edit_test_support.h"
#include "tessel/controls/cimage_button.h"
#include "tessel/controls/cspin_button.h"

using namespace rich_edit_test;

namespace {

constexpr unsigned kSpinId = 70;

class SpinButtonTest : public RichEditDialogTest {
 protected:
  void SetUp() override {
    RichEditDialogTest::SetUp();
    spin = Add(new CSpinButton(&dlg, kSpinId, MRect(20, 20, 100, 50)));
  }
  CSpinButton* spin = nullptr;
};

TEST_F(SpinButtonTest, ArrowsStepAndWrapAtTheEndsOfTheRange) {
  EXPECT_EQ(spin->GetMinValue(), 0);
  EXPECT_EQ(spin->GetMaxValue(), 100);
  EXPECT_EQ(spin->GetTitle(), L"0");
  struct Case {
    int low, high, start;
    CImageButton* arrow;
    int expected;
  };
  const Case cases[] = {
      {0, 100, 100, spin->GetUpButton(), 0}, {0, 100, 0, spin->GetDownButton(), 100},
      {0, 100, 50, spin->GetUpButton(), 51}, {0, 100, 50, spin->GetDownButton(), 49},
      {-5, 5, 5, spin->GetUpButton(), -5},   {-5, 5, -5, spin->GetDownButton(), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high << " from " << c.start);
    spin->SetRange(c.low, c.high);
    spin->SetCurValue(c.start);
    dlg.notes.clear();
    ClickAt(Centre(c.arrow->GetRect()));
    EXPECT_EQ(spin->GetCurValue(), c.expected);
    EXPECT_EQ(spin->GetTitle(), std::to_wstring(c.expected));
    // One 28 from the spin; the arrows' own notifications stay inside it.
    EXPECT_EQ(Codes(kSpinId), (std::vector<unsigned>{FSN_SPINCHANGE}));
    EXPECT_TRUE(Codes(CSpinButton::kUpId).empty());
    EXPECT_TRUE(Codes(CSpinButton::kDownId).empty());
  }
  // A range of one value never changes or notifies.
  spin->SetRange(7, 7);
  dlg.notes.clear();
  spin->Step(1);
  EXPECT_EQ(spin->GetCurValue(), 7);
  EXPECT_TRUE(Codes(kSpinId).empty());
}

TEST_F(SpinButtonTest, ArrowsAreImageButtonsStackedAtTheRightEdge) {
  auto* up = dynamic_cast<CImageButton*>(spin->GetControl(CSpinButton::kUpId));
  auto* down = dynamic_cast<CImageButton*>(spin->GetControl(CSpinButton::kDownId));
  ASSERT_NE(up, nullptr);
  ASSERT_NE(down, nullptr);
  ASSERT_NE(up->GetImage(), nullptr);
  ASSERT_NE(down->GetImage(), nullptr);
  const MRect r = spin->GetRect();
  const int middle = r.top + r.Height() / 2;
  EXPECT_EQ(up->GetRect().bottom, middle);
  EXPECT_EQ(down->GetRect().top, middle);
  EXPECT_EQ(up->GetRect().Width(), 16);
  EXPECT_LE(up->GetRect().right, r.right);
  EXPECT_GT(up->GetRect().right, r.right - 6);
  EXPECT_LE(spin->GetTextRect().right + r.left, up->GetRect().left);
  EXPECT_EQ(spin->GetTextColor(), 0xFE050505u);
  // The value is drawn in the dark text colour on the light field.
  const MRect text = spin->GetTextRect().Offset(r.left, r.top);
  EXPECT_GT(CountPixels(text, [](uint32_t p) { return (p & 0xFF) < 80; }), 10);
}

TEST_F(SpinButtonTest, TypedNumberWithinTheRangeBecomesTheValue) {
  dlg.paint_manager.SetFocusControl(spin);
  spin->SetSelAll();
  Type(L"4x2");
  EXPECT_EQ(spin->GetTitle(), L"42");
  EXPECT_EQ(spin->GetCurValue(), 42);
  // Each change within the range is taken; "150" is past it.
  spin->SetSelAll();
  Type(L"150");
  EXPECT_EQ(spin->GetTitle(), L"150");
  EXPECT_EQ(spin->GetCurValue(), 15);
  const std::vector<unsigned> codes = Codes(kSpinId);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), FSN_SPINCHANGE), 0);  // typing is silent
  // Leaving the field shows the value again.
  dlg.paint_manager.SetFocusControl(probe);
  EXPECT_EQ(spin->GetTitle(), L"15");
  // A range set the other way round is put in order and the value clamped into it.
  spin->SetRange(30, 20);
  EXPECT_EQ(spin->GetMinValue(), 20);
  EXPECT_EQ(spin->GetMaxValue(), 30);
  EXPECT_EQ(spin->GetCurValue(), 20);
}

}  // namespace
