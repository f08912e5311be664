// Keyboard focus of the paint manager on the headless back end: the Tab order through nested
// controls and the focus ring shown after Tab and hidden by a pointer press.
#include <gtest/gtest.h>

#include "tessel/core/mpanel.h"
#include "tessel/core/mscroll.h"
#include "window_test_support.h"

using namespace window_test;
using control_test::Probe;
using test_support::HeadlessWindowTest;

namespace {

// kRing is the colour expected on a ringed control's edge pixels. kProbe is the fill that RingOn
// and RingOff expect from a Probe inside it and on an edge with no ring.
constexpr uint32_t kRing = 0xFF10A8FD;
constexpr uint32_t kProbe = 0xFFFF0000;

class FocusTest : public HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    hwnd = dlg.Create(nullptr, L"Focus", WS_POPUP, 0, MRect(0, 0, 400, 300));
    dlg.ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override {
    dlg.DestroyWindow();
    HeadlessWindowTest::TearDown();
  }
  // A top-level probe goes through dlg.AddProbe. A nested one is built with the owner as parent
  // and added to its list. Both get tab stop 1, so a caller that wants a probe without one must
  // clear it afterwards, as the first test does for id 40.
  Probe* TabProbe(MControl* owner, unsigned id, const MRect& rect) {
    Probe* p = nullptr;
    if (owner == nullptr) {
      p = dlg.AddProbe(id, rect);
    } else {
      p = new Probe(owner, id, rect);
      owner->AddControl(p);
    }
    p->SetTabStop(1);
    return p;
  }
  MPanel* Panel(unsigned id, const MRect& rect) {
    auto* panel = new MPanel(&dlg, id, rect);
    dlg.paint_manager.AddControl(panel);
    return panel;
  }
  // Shift goes down before Tab and comes up after it, so it is held while Tab is pressed. One Pump
  // then delivers all the key events.
  void Tab(bool shift = false) {
    if (shift) backend->KeyDown(hwnd, VK_SHIFT);
    backend->KeyDown(hwnd, VK_TAB);
    backend->KeyUp(hwnd, VK_TAB);
    if (shift) backend->KeyUp(hwnd, VK_SHIFT);
    Pump();
  }
  // No probe here uses id 0, so 0 means nothing holds focus.
  unsigned FocusId() {
    MControl* f = dlg.paint_manager.GetFocusControl();
    return f ? f->GetControlID() : 0;
  }
  // Both corners of the control's edge and a pixel inside it.
  bool RingOn(MControl* c) {
    // Right and bottom are one past the last pixel, hence the -1. The pixel one step in from the
    // top-left corner must still show the probe fill, so a ring wider than one pixel fails.
    const MRect r = c->GetRect();
    return backend->PixelAt(hwnd, r.left, r.top) == kRing &&
           backend->PixelAt(hwnd, r.right - 1, r.bottom - 1) == kRing &&
           backend->PixelAt(hwnd, r.left + 1, r.top + 1) == kProbe;
  }
  // Only the two corners are checked: they show the probe colour again once the rectangle is
  // repainted without the ring.
  bool RingOff(MControl* c) {
    const MRect r = c->GetRect();
    return backend->PixelAt(hwnd, r.left, r.top) == kProbe &&
           backend->PixelAt(hwnd, r.right - 1, r.bottom - 1) == kProbe;
  }

  RecordingDialog dlg;
  HWND hwnd = nullptr;
};

TEST_F(FocusTest, TabWalksNestedControlsInTreeOrderSkippingWhatCannotTakeFocus) {
  TabProbe(nullptr, 10, MRect(10, 10, 50, 30));
  MPanel* panel = Panel(20, MRect(10, 40, 200, 120));
  TabProbe(panel, 21, MRect(20, 50, 60, 70));
  TabProbe(panel, 22, MRect(70, 50, 110, 70))->SetControlEnabled(0);
  TabProbe(panel, 23, MRect(120, 50, 160, 70))->SetControlVisible(0);
  TabProbe(nullptr, 30, MRect(10, 130, 50, 150))->SetControlVisible(0);
  Probe* no_stop = TabProbe(nullptr, 40, MRect(60, 130, 100, 150));
  no_stop->SetTabStop(0);
  // Child 51 stays enabled. Only its panel is disabled, so skipping 51 shows that a disabled
  // parent shuts out its whole subtree.
  MPanel* closed = Panel(50, MRect(10, 160, 200, 240));
  TabProbe(closed, 51, MRect(20, 170, 60, 190));
  closed->SetControlEnabled(0);
  TabProbe(nullptr, 60, MRect(210, 10, 250, 30));

  // Only 10, 21 and 60 can take focus: 22 is disabled, 23 and 30 are hidden, 40 has no tab stop
  // and 51 sits in a disabled panel. Tab cycles 10, 21, 60, and Shift+Tab runs the same cycle
  // backwards.
  const struct {
    bool shift;
    unsigned expected;
  } steps[] = {{false, 10}, {false, 21}, {false, 60}, {false, 10},  // wraps to the first
               {true, 60},  {true, 21},  {true, 10},  {true, 60}};  // and back to the last
  for (const auto& step : steps) {
    Tab(step.shift);
    EXPECT_EQ(FocusId(), step.expected) << (step.shift ? "Shift+Tab" : "Tab");
  }
  EXPECT_TRUE(dlg.paint_manager.GetControl(60)->IsFocused());
  EXPECT_FALSE(dlg.paint_manager.GetControl(21)->IsFocused());
}

TEST_F(FocusTest, RingFollowsTabAndLeavesWhenAPressMovesTheFocus) {
  Probe* a = TabProbe(nullptr, 1, MRect(20, 20, 100, 60));
  Probe* b = TabProbe(nullptr, 2, MRect(120, 20, 200, 60));
  // The probes were added after the first paint, so a full repaint is needed to put them on screen
  // before RingOff reads them.
  dlg.paint_manager.Invalidate();
  Pump();
  ASSERT_TRUE(RingOff(a));

  Tab();
  EXPECT_TRUE(dlg.paint_manager.IsFocusRingShown());
  EXPECT_TRUE(RingOn(a));
  Tab();
  EXPECT_TRUE(RingOff(a));  // the old rectangle was repainted
  EXPECT_TRUE(RingOn(b));

  // A redraw of the focus control keeps its ring.
  b->UpdateControl(1);
  Pump();
  EXPECT_TRUE(RingOn(b));

  // (50, 40) lies inside a (20..100, 20..60), so the press moves focus back to a and also hides
  // the ring.
  backend->Click(hwnd, 50, 40);
  Pump();
  EXPECT_EQ(dlg.paint_manager.GetFocusControl(), a);
  EXPECT_FALSE(dlg.paint_manager.IsFocusRingShown());
  EXPECT_TRUE(RingOff(a));
  EXPECT_TRUE(RingOff(b));

  // The press hides the ring only until the next Tab, which moves on from a to b.
  Tab();
  EXPECT_TRUE(RingOn(b));
}

TEST_F(FocusTest, RingOfAControlInAScrolledPanelMovesWithTheContent) {
  MPanel* panel = Panel(5, MRect(50, 50, 250, 150));
  Probe* inner = TabProbe(panel, 6, MRect(60, 120, 120, 200));
  panel->SetVirtualHeight(300);
  CScrollVertical* bar = panel->GetScrollVertical();
  bar->SetScrollCurrentPos(bar->GetScrollMaxRange() / 2);  // content moved up by 100
  const MPoint offset = panel->GetScrollOffset();
  ASSERT_EQ(offset.y, 100);
  // The panel's 100-pixel view scrolled by 100 moves inner from (60, 120, 120, 200) to (60, 20,
  // 120, 100). Clipping to the panel's top at 50 leaves (60, 50, 120, 100).
  EXPECT_EQ(dlg.paint_manager.FocusRingRect(inner), MRect(60, 50, 120, 100));
  // A ring inside a hidden panel has no area.
  panel->SetControlVisible(0);
  EXPECT_TRUE(dlg.paint_manager.FocusRingRect(inner).IsEmpty());
}

}  // namespace
