// Input routing of the paint manager on the headless back end: window drag, wheel, focus
// order, key routing, notifications and controls that vanish while handling input.
#include <gtest/gtest.h>

#include "tessel/core/mpanel.h"
#include "tessel/core/mscroll.h"
#include "window_test_support.h"

using namespace window_test;
using control_test::Probe;
using test_support::HeadlessWindowTest;

namespace {

// Fixture for the routing tests; its Open helper gives each test a shown dialog with its setup
// messages already handled.
class RoutingTest : public HeadlessWindowTest {
 protected:
  // The window is created, shown and pumped before any input is injected, so the first injected
  // event meets a window that has already handled its creation and show. With the default
  // rectangle, the tests treat a client point (x, y) as the screen point (100 + x, 100 + y).
  HWND Open(RecordingDialog& dlg, MRect rect = MRect(100, 100, 500, 400)) {
    HWND h = dlg.Create(nullptr, L"Routing", WS_POPUP, 0, rect);
    dlg.ShowWindow(SW_SHOW);
    Pump();
    return h;
  }
};

// One case of the drag test; the name also serves as the test's suffix.
struct DragCase {
  const char* name;
  // Passed to EnableWndDrag as is: 1 lets a press on a free spot drag the window, 0 does not.
  int drag_on;
  MPoint press;     // client point pressed
  MPoint expected;  // window's top-left after dragging the pointer by (50, 30)
  // Button presses the probe at (200, 200, 260, 240) is expected to count; 1 only when the press
  // lands inside it.
  int probe_downs;
};
// Failure messages name the case, not its bytes.
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class WindowDragTest : public RoutingTest, public ::testing::WithParamInterface<DragCase> {};

// Traces: free_spot_drag_on presses (10, 10), then moves the cursor to the screen point (160,
// 140), so the window moves from (100, 100) to (150, 130). With drag off, or when the press lands
// on the probe at (210, 210), the window stays at (100, 100). Each case must end with no drag
// under way and no capture held.
TEST_P(WindowDragTest, PressOnFreeSpotMovesWindowOnlyWhenDragIsOn) {
  const DragCase& c = GetParam();
  RecordingDialog dlg;
  HWND h = Open(dlg);
  Probe* probe = dlg.AddProbe(5, MRect(200, 200, 260, 240));
  dlg.EnableWndDrag(c.drag_on);
  // The pointer is moved to the press point first, so the press arrives where the pointer already
  // is.
  backend->MouseMove(h, c.press.x, c.press.y);
  backend->LButtonDown(h, c.press.x, c.press.y);
  Pump();
  // Screen coordinates: the window origin (100, 100), plus the client press point, plus the (50,
  // 30) offset.
  backend->MoveCursorTo(MPoint(100 + c.press.x + 50, 100 + c.press.y + 30));
  Pump();
  backend->LButtonUpAt(MPoint(100 + c.press.x + 50, 100 + c.press.y + 30));
  Pump();
  EXPECT_EQ(dlg.GetWindowRect().TopLeft(), c.expected);
  EXPECT_EQ(probe->downs, c.probe_downs);
  EXPECT_FALSE(WindowSystem::Get().IsDragging());
  EXPECT_EQ(WindowSystem::Get().GetCapture(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowDragTest,
    ::testing::Values(DragCase{"free_spot_drag_on", 1, MPoint(10, 10), MPoint(150, 130), 0},
                      DragCase{"free_spot_drag_off", 0, MPoint(10, 10), MPoint(100, 100), 0},
                      DragCase{"on_control", 1, MPoint(210, 210), MPoint(100, 100), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter says whether the pointer hovers over the panel before the wheel turns, so the
// wheel must reach the panel in both cases.
class WheelTest : public RoutingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WheelTest, ThreeNotchesScrollThreeStepsWithOrWithoutHover) {
  const bool hover_first = GetParam();
  RecordingDialog dlg;
  HWND h = Open(dlg);
  // Something else listed first that does not scroll.
  dlg.AddProbe(9, MRect(0, 0, 10, 10));
  // The panel covers (100, 100); the probe added before it does not, so the wheel must pick the
  // control under the point, not the first one listed.
  auto* panel = new MPanel(&dlg, 7, MRect(20, 20, 220, 220));
  dlg.paint_manager.AddControl(panel);
  // A virtual height of 2000 against a panel 200 high gives the scroll bar room for several steps.
  panel->SetVirtualHeight(2000);
  const int step = panel->GetScrollVertical()->GetScrollStep();
  // With a step of 0, both position checks would pass without any scrolling.
  ASSERT_GT(step, 0);
  if (hover_first) {
    backend->MouseMove(h, 100, 100);
    Pump();
    ASSERT_EQ(dlg.paint_manager.GetHoverControl(), panel);
  }
  // A negative delta scrolls down: three notches give 3 * step, then two notches up leave 3 * step
  // - 2 * step = step.
  backend->Wheel(h, 100, 100, -3 * WHEEL_DELTA);
  Pump();
  EXPECT_EQ(panel->GetScrollVertical()->GetScrollCurrentPos(), 3 * step);
  backend->Wheel(h, 100, 100, 2 * WHEEL_DELTA);
  Pump();
  EXPECT_EQ(panel->GetScrollVertical()->GetScrollCurrentPos(), step);
}

INSTANTIATE_TEST_SUITE_P(Hover, WheelTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "hover_first" : "no_hover");
});

// Tab order follows the order in which controls were added, and probe 2, with its tab stop off, is
// skipped both ways. Ctrl+Tab leaves the focus where it was.
TEST_F(RoutingTest, TabMovesFocusForwardShiftTabBackCtrlTabNowhere) {
  RecordingDialog dlg;
  HWND h = Open(dlg);
  Probe* a = dlg.AddProbe(1, MRect(10, 10, 50, 30));
  Probe* skipped = dlg.AddProbe(2, MRect(60, 10, 100, 30));
  Probe* b = dlg.AddProbe(3, MRect(110, 10, 150, 30));
  Probe* c = dlg.AddProbe(4, MRect(160, 10, 200, 30));
  a->SetTabStop(1);
  b->SetTabStop(1);
  c->SetTabStop(1);
  skipped->SetTabStop(0);
  auto& pm = dlg.paint_manager;
  // The modifiers go down first and come up last, around one press and release of the key, and the
  // pump after each chord lets the focus settle before the check.
  auto press = [&](std::initializer_list<int> held, int key) {
    for (int k : held) backend->KeyDown(h, k);
    backend->KeyDown(h, key);
    backend->KeyUp(h, key);
    for (int k : held) backend->KeyUp(h, k);
    Pump();
  };
  // With no control focused yet, the first Tab lands on the first tab stop, a.
  press({}, VK_TAB);
  EXPECT_EQ(pm.GetFocusControl(), a);
  press({}, VK_TAB);
  EXPECT_EQ(pm.GetFocusControl(), b);
  press({}, VK_TAB);
  EXPECT_EQ(pm.GetFocusControl(), c);
  press({VK_SHIFT}, VK_TAB);
  EXPECT_EQ(pm.GetFocusControl(), b);
  press({VK_SHIFT}, VK_TAB);
  EXPECT_EQ(pm.GetFocusControl(), a);
  press({VK_CONTROL}, VK_TAB);
  EXPECT_EQ(pm.GetFocusControl(), a);
  EXPECT_TRUE(a->IsFocused());
  EXPECT_FALSE(b->IsFocused());
}

// Without a hover control, the key walks the controls in list order: c1 sees it, c2 (hot key 'K',
// code 75) takes it, and c3 never hears it. Once the pointer hovers c3, c3 is asked first.
TEST_F(RoutingTest, KeysGoToHoverFirstThenListUntilConsumed) {
  RecordingDialog dlg;
  HWND h = Open(dlg);
  std::vector<std::string> log;
  dlg.AddProbe(1, MRect(10, 10, 50, 30), &log);
  Probe* hot = dlg.AddProbe(2, MRect(60, 10, 100, 30), &log);
  dlg.AddProbe(3, MRect(110, 10, 150, 30), &log);
  hot->SetHotKey('K', 0);
  backend->KeyDown(h, 'K');
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"c1:key75", "c2:key75!"}));
  log.clear();
  // (120, 20) lies inside probe 3's rectangle (110, 10, 150, 30). The log is cleared again
  // afterwards, so the mouse events do not count as key entries.
  backend->MouseMove(h, 120, 20);
  Pump();
  log.clear();
  backend->KeyDown(h, 'K');
  Pump();
  // Guards front(), which must not be called on an empty vector.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "c3:key75");
}

// The window may hear the pointer leave between the two clicks although it did not move (a
// crossing reported as a capture ends); the double click still finds the control under it.
class DoubleClickTest : public RoutingTest, public ::testing::WithParamInterface<bool> {};

// Expected notes, all from id 11: the click gives 1 then 2, the double click gives FSN_DBLCLK, and
// the release after it gives 2. The double click is counted once and leaves the focus on p.
TEST_P(DoubleClickTest, ClickAndDoubleClickReachTheDialogInOrder) {
  const bool leave_between = GetParam();
  RecordingDialog dlg;
  HWND h = Open(dlg);
  Probe* p = dlg.AddProbe(11, MRect(20, 20, 120, 60));
  p->SetDblClk(1);
  p->SetNotifyDblClk(1);
  backend->Click(h, 30, 30);
  Pump();
  // Here hover is cleared between the clicks, so the double click has to find p again from its
  // position (30, 30).
  if (leave_between) {
    backend->MouseLeave(h);
    Pump();
    ASSERT_EQ(dlg.paint_manager.GetHoverControl(), nullptr);
  }
  backend->LButtonDblClk(h, 30, 30);
  backend->LButtonUp(h, 30, 30);
  Pump();
  std::vector<unsigned> codes;
  for (const Note& n : dlg.notes) {
    codes.push_back(n.code);
    EXPECT_EQ(n.id, 11u);
  }
  EXPECT_EQ(codes, (std::vector<unsigned>{1, 2, FSN_DBLCLK, 2}));
  EXPECT_EQ(p->dblclks, 1);
  EXPECT_EQ(dlg.paint_manager.GetFocusControl(), p);
}

INSTANTIATE_TEST_SUITE_P(LeaveBetween, DoubleClickTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "leave_between" : "stay");
});

// on_message removes the control on its first notification, while that notification is still being
// handled. The wheel, the Tab and the 50 ms timer that follow must not reach it. Afterwards no
// hover, focus, window timer or pending dispatch may still refer to it.
TEST_F(RoutingTest, ControlRemovedDuringItsOwnNotificationIsForgotten) {
  RecordingDialog dlg;
  HWND h = Open(dlg);
  Probe* p = dlg.AddProbe(11, MRect(20, 20, 120, 60));
  p->SetTabStop(1);
  // 1 means a new timer was set.
  EXPECT_EQ(dlg.paint_manager.SetTimer(p, 1, 50), 1);
  dlg.on_message = [](RecordingDialog& d, unsigned id, unsigned code) {
    if (code == 1) d.paint_manager.RemoveControl(d.GetControl(id));
  };
  // The three inputs are injected with no pump between them, so the wheel and the Tab are handled
  // after the removal during the same Pump.
  backend->Click(h, 30, 30);
  backend->Wheel(h, 30, 30, -WHEEL_DELTA);
  backend->KeyDown(h, VK_TAB);
  Pump();
  // 200 ms spans four periods of the 50 ms timer.
  Advance(200);
  EXPECT_EQ(dlg.GetControl(11), nullptr);
  EXPECT_EQ(dlg.paint_manager.GetHoverControl(), nullptr);
  EXPECT_EQ(dlg.paint_manager.GetFocusControl(), nullptr);
  EXPECT_EQ(dlg.paint_manager.GetWindowTimerCount(), 0u);
  EXPECT_EQ(ControlDispatchScope::PendingCount(), 0u);
}

// Losing activation while the button is held must release the capture, clear the hover and give
// the pressed control an up event at (-1, -1).
TEST_F(RoutingTest, DeactivationEndsPressAndHover) {
  RecordingDialog dlg;
  HWND h = Open(dlg);
  std::vector<std::string> log;
  dlg.AddProbe(1, MRect(20, 20, 120, 60), &log);
  backend->MouseMove(h, 30, 30);
  backend->LButtonDown(h, 30, 30);
  Pump();
  // The press must have captured the pointer, or the check after deactivation proves nothing.
  ASSERT_TRUE(dlg.paint_manager.IsCaptured());
  log.clear();
  backend->Activate(h, false);
  Pump();
  EXPECT_FALSE(dlg.paint_manager.IsCaptured());
  EXPECT_EQ(dlg.paint_manager.GetHoverControl(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"c1:up@-1,-1"}));
}

// The tip window is shown at the control's left edge, 2 px below its bottom edge, in screen
// coordinates: (100 + 20, 100 + 60 + 2). Moving the pointer to (300, 250), over no control, clears
// the id and hides the tip.
TEST_F(RoutingTest, TooltipFollowsTheHoverControl) {
  RecordingDialog dlg;
  HWND h = Open(dlg);
  Probe* p = dlg.AddProbe(21, MRect(20, 20, 120, 60));
  p->SetTooltip(std::wstring(L"Brightness"));
  auto& pm = dlg.paint_manager;
  backend->MouseMove(h, 30, 30);
  Pump();
  EXPECT_EQ(pm.GetTooltipCtrlID(), 21u);
  EXPECT_TRUE(pm.IsTooltipActive());
  HWND tip = pm.GetToolTipWnd();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(WindowSystem::Get().IsWindowVisible(tip));
  EXPECT_NE(WindowSystem::Get().GetActiveWindow(), tip);  // never takes the activation
  MRect tip_rect;
  WindowSystem::Get().GetWindowRect(tip, &tip_rect);
  EXPECT_EQ(tip_rect.TopLeft(), MPoint(100 + 20, 100 + 62));
  backend->MouseMove(h, 300, 250);
  Pump();
  EXPECT_EQ(pm.GetTooltipCtrlID(), 0u);
  EXPECT_FALSE(WindowSystem::Get().IsWindowVisible(tip));
}

// A zero in the maximum size leaves that side unbounded: the 1000 x 1000 request becomes 800 x
// 1000, while the 100 x 100 request grows to the minimum of 200 x 150.
TEST_F(RoutingTest, MinimumAndMaximumSizesBoundTheWindow) {
  RecordingDialog dlg;
  Open(dlg);
  dlg.paint_manager.SetWindowMixSize(MSize(200, 150));
  dlg.paint_manager.SetWindowMaxSize(MSize(800, 0));
  dlg.MoveWindow(0, 0, 100, 100);
  EXPECT_EQ(dlg.GetWindowRect().Size(), MSize(200, 150));
  dlg.MoveWindow(0, 0, 1000, 1000);
  EXPECT_EQ(dlg.GetWindowRect().Size(), MSize(800, 1000));
}

}  // namespace
