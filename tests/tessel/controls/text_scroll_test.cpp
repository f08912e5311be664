// MText with wrapped text taller than the label: its bar (id 1) shows, takes the pointer
// although the label lets it through elsewhere, and the text scrolls with the wheel (ten bar
// steps a notch, clamped) and with the bar; text that fits keeps the bar hidden.
#include <gtest/gtest.h>

#include "lists_test_support.h"
#include "tessel/controls/mtext.h"

using namespace lists_test;

namespace {

class TextScrollTest : public ListsWindowTest {
 protected:
  void SetUp() override {
    ListsWindowTest::SetUp();
    OpenDialog(MRect(0, 0, 300, 200));
    label = new MText(&dlg, 5, MRect(20, 20, 220, 80), L"");
    dlg.paint_manager.AddControl(label);
    label->EnableMultiLine(1);
  }
  MText* label = nullptr;
};

TEST_F(TextScrollTest, TallTextScrollsWithTheWheelAndTheBar) {
  std::wstring text;
  for (int i = 1; i <= 12; ++i) text += L"Line " + std::to_wstring(i) + L" of the help text. ";
  label->SetTitle(text);
  Pump();
  CScrollVertical* bar = label->GetScrollBar();
  const int content = label->GetVirtualHeight();
  ASSERT_GT(content, 60);
  ASSERT_TRUE(bar->IsVisible());
  EXPECT_EQ(bar->GetRect(), MRect(212, 20, 220, 80));
  EXPECT_EQ(bar->GetScrollMaxRange(), content);

  backend->Wheel(hwnd, 100, 50, -WHEEL_DELTA);
  Pump();
  EXPECT_EQ(bar->GetScrollCurrentPos(), 100);
  EXPECT_EQ(label->GetScrollOffset(), (content - 60) * 100 / content);
  backend->Wheel(hwnd, 100, 50, -40 * WHEEL_DELTA);
  Pump();
  EXPECT_EQ(bar->GetScrollCurrentPos(), content);
  EXPECT_EQ(label->GetScrollOffset(), content - 60);

  // A press on the bar above its thumb jumps a page back.
  const int before = bar->GetScrollCurrentPos();
  backend->MouseMove(hwnd, 216, 22);
  backend->Click(hwnd, 216, 22);
  Pump();
  EXPECT_LT(bar->GetScrollCurrentPos(), before);
}

TEST_F(TextScrollTest, TextThatFitsKeepsTheBarHiddenAndThePointerPassing) {
  label->SetTitle(L"Short");
  Pump();
  EXPECT_FALSE(label->GetScrollBar()->IsVisible());
  EXPECT_EQ(label->GetVirtualHeight(), 60);
  EXPECT_EQ(label->OnCheckMouseResponse(0, MPoint(216, 30)), 0);
  backend->Wheel(hwnd, 100, 50, -WHEEL_DELTA);
  Pump();
  EXPECT_EQ(label->GetScrollOffset(), 0);
}

}  // namespace
