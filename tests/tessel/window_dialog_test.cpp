// Dialogs and windows on the headless back end: modal results, nested modal loops, quit,
// centring, size handling, class lookup, popups, shadows and cross-thread messages.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tessel/core/manager.h"
#include "tessel/core/mpopup_wnd.h"
#include "tessel/core/tooltip_wnd.h"
#include "window_test_support.h"

using namespace window_test;
using test_support::HeadlessWindowTest;

namespace {

using DialogTest = HeadlessWindowTest;

// One way of closing a dialog: the MDialog method that closes it and the result ShowModal must
// return; the name labels the instantiated test and the failure message.
struct CloseCase {
  const char* name;
  void (MDialog::*close)();
  int result;
};
// Failure messages name the case, not its bytes.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class ModalResultTest : public HeadlessWindowTest,
                        public ::testing::WithParamInterface<CloseCase> {};

// The idle hook calls the case's close method while ShowModal's loop is running, so the loop ends
// with that result. The window is destroyed on the way out, so a second ShowModal has no window
// and returns -1.
TEST_P(ModalResultTest, ShowModalAnswersTheClosingResult) {
  RecordingDialog dlg;
  ASSERT_NE(dlg.Create(nullptr, L"Result", WS_POPUP, 0, MRect(0, 0, 200, 100)), nullptr);
  backend->SetIdleHook([&] { (dlg.*GetParam().close)(); });
  EXPECT_EQ(dlg.ShowModal(), GetParam().result);
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
  EXPECT_EQ(dlg.ShowModal(), -1);
}

// DoClose is checked separately because it answers IDCANCEL, the same result as DoCancel.
INSTANTIATE_TEST_SUITE_P(Close, ModalResultTest,
                         ::testing::Values(CloseCase{"ok", &MDialog::DoOK, IDOK},
                                           CloseCase{"cancel", &MDialog::DoCancel, IDCANCEL},
                                           CloseCase{"close", &MDialog::DoClose, IDCANCEL},
                                           CloseCase{"yes", &MDialog::DoYes, IDYES},
                                           CloseCase{"no", &MDialog::DoNo, IDNO}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, NestedModalDialogsReturnToTheirCallersAndReEnableOwners) {
  RecordingDialog main_dlg, outer, inner;
  HWND main_hwnd = main_dlg.Create(nullptr, L"Main", WS_POPUP, 0, MRect(0, 0, 600, 400));
  main_dlg.ShowWindow(SW_SHOW);
  HWND outer_hwnd = outer.Create(main_hwnd, L"Outer", WS_POPUP, 0, MRect(50, 50, 350, 250));
  int inner_result = -100;
  bool outer_disabled_during_inner = false, main_disabled_during_inner = false;
  int step = 0;
  // The hook is re-entered: step 0 blocks inside inner.ShowModal, so step 1 runs from the inner
  // loop's idle time, and later steps only run once the inner loop has returned to the outer one.
  backend->SetIdleHook([&] {
    switch (step++) {
      case 0:  // inside the outer loop: open the inner dialog modally
        inner.Create(outer_hwnd, L"Inner", WS_POPUP, 0, MRect(100, 100, 300, 200));
        inner_result = inner.ShowModal();
        break;
      case 1:  // inside the inner loop
        outer_disabled_during_inner = !WindowSystem::Get().IsWindowEnabled(outer_hwnd);
        main_disabled_during_inner = !WindowSystem::Get().IsWindowEnabled(main_hwnd);
        inner.DoNo();
        break;
      default:  // back in the outer loop
        outer.DoYes();
        break;
    }
  });
  const int outer_result = outer.ShowModal();
  EXPECT_EQ(inner_result, IDNO);
  EXPECT_EQ(outer_result, IDYES);
  EXPECT_TRUE(outer_disabled_during_inner);
  EXPECT_TRUE(main_disabled_during_inner);
  EXPECT_TRUE(WindowSystem::Get().IsWindowEnabled(main_hwnd));
  // Once both loops end, the owner is enabled again and becomes the active window.
  EXPECT_EQ(WindowSystem::Get().GetActiveWindow(), main_hwnd);
}

// A quit posted inside a modal loop makes ShowModal return 0. The WM_QUIT, with its exit code 5,
// is left in the queue for the outer loop.
TEST_F(DialogTest, QuitDuringModalLoopEndsItAndReachesTheOuterLoop) {
  RecordingDialog dlg;
  dlg.Create(nullptr, L"Quit", WS_POPUP, 0, MRect(0, 0, 200, 100));
  backend->SetIdleHook([] { WindowSystem::Get().PostQuitMessage(5); });
  EXPECT_EQ(dlg.ShowModal(), 0);
  // The hook would post yet another quit each time it ran, so it is removed before the queue is
  // inspected.
  backend->SetIdleHook(nullptr);
  MSG msg;
  ASSERT_TRUE(WindowSystem::Get().PeekMessageW(&msg));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 5u);
}

// The window rect gives the size to centre. When reference_visible is set, the owner is shown and
// becomes the reference; otherwise the work area is. expected is the top-left corner the window
// must end at.
struct CentreCase {
  const char* name;
  MRect window;
  bool reference_visible;
  MPoint expected;
};
// Failure messages name the case, not its bytes.
void PrintTo(const CentreCase& c, std::ostream* os) { *os << c.name; }

class CentreTest : public HeadlessWindowTest, public ::testing::WithParamInterface<CentreCase> {};

// Work area 1920x1040, owner at 1500,800..1900,1000 (centre 1700,900). A 200x100 window centres on
// the owner at 1600,850. An 800x600 window on the owner would reach 2100, so it is clamped to
// 1920-800=1120, 1040-600=440. On the work area it lands at 560,220. A window larger than the work
// area is pinned at 0,0 and keeps its size.
TEST_P(CentreTest, CentresOnReferenceOrWorkAreaAndStaysInside) {
  const CentreCase& c = GetParam();
  backend->SetWorkArea(MRect(0, 0, 1920, 1040));
  RecordingDialog owner, dlg;
  HWND o = owner.Create(nullptr, L"Owner", WS_POPUP, 0, MRect(1500, 800, 1900, 1000));
  if (c.reference_visible) owner.ShowWindow(SW_SHOW);
  dlg.Create(o, L"Centred", WS_POPUP, 0, c.window);
  ASSERT_TRUE(dlg.CenterWindow());
  EXPECT_EQ(dlg.GetWindowRect().TopLeft(), c.expected);
  EXPECT_EQ(dlg.GetWindowRect().Size(), c.window.Size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CentreTest,
    ::testing::Values(
        CentreCase{"work_area", MRect(0, 0, 800, 600), false, MPoint(560, 220)},
        CentreCase{"on_owner_clamped", MRect(0, 0, 800, 600), true, MPoint(1120, 440)},
        CentreCase{"on_owner", MRect(0, 0, 200, 100), true, MPoint(1600, 850)},
        CentreCase{"larger_than_work_area", MRect(0, 0, 2000, 1200), false, MPoint(0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// InitUI runs once, during Create. UISize is skipped while either client dimension is one pixel or
// less: both 1x1 and 2x1 leave the count unchanged.
TEST_F(DialogTest, InitUIOnceAndUISizeOnlyForClientAreasAboveOnePixel) {
  RecordingDialog dlg;
  dlg.Create(nullptr, L"Size", WS_POPUP, 0, MRect(0, 0, 300, 200));
  EXPECT_EQ(dlg.init_calls, 1);
  const int before = dlg.size_calls;
  dlg.MoveWindow(0, 0, 1, 1);
  EXPECT_EQ(dlg.size_calls, before);
  dlg.MoveWindow(0, 0, 2, 1);
  EXPECT_EQ(dlg.size_calls, before);
  dlg.MoveWindow(0, 0, 400, 250);
  EXPECT_EQ(dlg.size_calls, before + 1);
  EXPECT_EQ(dlg.last_size, MRect(0, 0, 400, 250));
}

// Names a superclass that no class is registered under, so Create cannot make a window.
class SuperclassedDialog : public RecordingDialog {
 public:
  const wchar_t* GetSuperClassName() const override { return L"NoSuchClass"; }
};

// Each operation sees that no window exists and answers its empty value: -1, false or 0. DoOK
// simply does nothing.
TEST_F(DialogTest, WindowOperationsWithoutWindowAnswerNothing) {
  SuperclassedDialog broken;
  EXPECT_EQ(broken.Create(nullptr), nullptr);
  EXPECT_EQ(broken.ShowModal(), -1);
  EXPECT_EQ(broken.GetWindowTextLengthW(), -1);
  EXPECT_FALSE(broken.CenterWindow());
  EXPECT_FALSE(broken.PostMessageW(WM_USER, 0, 0));
  broken.DoOK();
  EXPECT_EQ(broken.paint_manager.SetTimer(nullptr, 1, 10), 0);
}

// Dialogs are all registered under the class TesselClient, so only the title tells them apart.
// After the posted WM_CLOSE is pumped, the window is gone from both WindowSystem's lookup and
// Manager's.
TEST_F(DialogTest, WindowsAreFoundByClassAndTitle) {
  RecordingDialog box, wait;
  HWND b = box.Create(nullptr, L"MessageBox", WS_POPUP, 0, MRect(0, 0, 100, 100));
  HWND w = wait.Create(nullptr, L"WaitDlg", WS_POPUP, 0, MRect(0, 0, 100, 100));
  auto& ws = WindowSystem::Get();
  EXPECT_EQ(ws.FindWindowW(L"TesselClient", L"MessageBox"), b);
  EXPECT_EQ(ws.FindWindowW(L"TesselClient", L"WaitDlg"), w);
  EXPECT_EQ(ws.FindWindowW(L"TesselClient", L"Menu Window"), nullptr);
  EXPECT_TRUE(Manager::IsLiveWindow(&box));
  EXPECT_EQ(Manager::FindWnd(L"TesselClient", L"WaitDlg"), &wait);
  EXPECT_EQ(Manager::FindWnd(L"ShadowWnd", L"WaitDlg"), nullptr);
  ws.PostMessageW(b, WM_CLOSE, 2, 0);
  Pump();
  EXPECT_FALSE(ws.IsWindow(b));
  EXPECT_FALSE(Manager::IsLiveWindow(&box));
  EXPECT_EQ(ws.FindWindowW(L"TesselClient", L"MessageBox"), nullptr);
  EXPECT_EQ(Manager::FindWnd(nullptr, L"MessageBox"), nullptr);
}

class EditSuperclass : public RecordingDialog {
 public:
  const wchar_t* GetSuperClassName() const override { return L"EDIT"; }
  const wchar_t* GetWindowClassName() const override { return L"TesselEdit"; }
};

// A superclass of the existing EDIT class gets a window of its own class name. With no rect
// passed, Create uses 0,0,800,600.
TEST_F(DialogTest, SuperclassOfAnExistingClassIsCreated) {
  EditSuperclass edit;
  HWND h = edit.Create(nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(WindowSystem::Get().GetClassNameW(h), L"TesselEdit");
  EXPECT_EQ(edit.GetWindowRect(), MRect(0, 0, 800, 600));
}

class RecordingPopup : public MPopupWnd {
 public:
  void UISize(const MRect&) override { ++size_calls; }
  int size_calls = 0;
};

// A popup is created with WS_EX_TOOLWINDOW and window dragging off, and it takes activation when
// shown. Activating its owner destroys the popup but not the owner.
TEST_F(DialogTest, PopupIsAToolWindowAndClosesWhenItLosesActivation) {
  RecordingDialog dlg;
  HWND d = dlg.Create(nullptr, L"Owner", WS_POPUP, 0, MRect(0, 0, 400, 300));
  dlg.ShowWindow(SW_SHOW);
  RecordingPopup popup;
  HWND p = popup.Create(d, L"Menu Window", WS_POPUP, 0, MRect(10, 10, 110, 210));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(popup.GetExStyle() & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(popup.paint_manager.IsWndDragEnabled());
  popup.ShowWindow(SW_SHOW);
  Pump();
  EXPECT_EQ(WindowSystem::Get().GetActiveWindow(), p);
  backend->Activate(d, true);  // the user clicks the dialog
  Pump();
  EXPECT_FALSE(WindowSystem::Get().IsWindow(p));
  EXPECT_TRUE(WindowSystem::Get().IsWindow(d));
}

// Setters outside their range return false and change nothing. Only size 10 and position 3,4 are
// accepted, so sharpness and darkness keep their values of 5 and 150.
TEST_F(DialogTest, ShadowParametersOutOfRangeChangeNothing) {
  RecordingDialog dlg;
  dlg.Create(nullptr, L"Shadowed", WS_POPUP, 0, MRect(100, 100, 300, 200));
  dlg.ShowWindow(SW_SHOW);
  ASSERT_TRUE(dlg.CreateShadow(true));
  EXPECT_TRUE(dlg.SetSize(10));
  EXPECT_FALSE(dlg.SetSize(36));
  EXPECT_FALSE(dlg.SetSize(-36));
  EXPECT_FALSE(dlg.SetSharpness(-1));
  EXPECT_FALSE(dlg.SetSharpness(36));
  EXPECT_FALSE(dlg.SetDarkness(256));
  EXPECT_FALSE(dlg.SetPosition(0, 36));
  EXPECT_TRUE(dlg.SetPosition(3, 4));
  EXPECT_EQ(dlg.GetShadow().GetSize(), 10);
  EXPECT_EQ(dlg.GetShadow().GetSharpness(), 5);
  EXPECT_EQ(dlg.GetShadow().GetDarkness(), 150);
  // The shadow follows the window, offset and grown by size + sharpness.
  dlg.MoveWindow(200, 150, 200, 100);
  Pump();
  MRect shadow;
  WindowSystem::Get().GetWindowRect(dlg.GetShadow().GetHwnd(), &shadow);
  // MoveWindow takes x, y, width, height, so the window is 200,150..400,250. Shifting by the 3,4
  // offset and growing by 10+5=15 gives 188,139..418,269.
  EXPECT_EQ(shadow, MRect(188, 139, 418, 269));
  // The ramp falls from the darkness to nothing.
  const MShadow& s = dlg.GetShadow();
  // At the edge the alpha equals the darkness, 150. It reaches 0 at 15, which is size plus
  // sharpness.
  EXPECT_EQ(s.AlphaAt(0), 150);
  EXPECT_GT(s.AlphaAt(5), s.AlphaAt(10));
  EXPECT_EQ(s.AlphaAt(15), 0);
  HeadlessBackend::WindowState st;
  ASSERT_TRUE(backend->GetWindowState(dlg.GetShadow().GetHwnd(), &st));
  EXPECT_TRUE(st.per_pixel_alpha);
  // The window state may carry a cairo frame, which the test destroys after reading the state.
  if (st.frame) cairo_surface_destroy(st.frame);
}

class ThreadDialog : public RecordingDialog {
 public:
  // Records the thread that handles WM_USER+5 and WM_USER+6, and answers the send of WM_USER+6
  // with 42, so the test can see both where and whether the messages were handled.
  LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER + 5 || message == WM_USER + 6)
      threads.push_back(std::this_thread::get_id());
    if (message == WM_USER + 6) return 42;
    return RecordingDialog::OnWindowMessage(message, wParam, lParam);
  }
  std::vector<std::thread::id> threads;
};

TEST_F(DialogTest, MessagesFromOtherThreadsArriveOnTheUIThread) {
  ThreadDialog dlg;
  HWND h = dlg.Create(nullptr, L"Threads", WS_POPUP, 0, MRect(0, 0, 200, 100));
  std::atomic<LRESULT> answer{0};
  // The worker posts a message, then sends one and blocks until the UI thread answers it, then
  // ends the modal loop with IDOK.
  std::thread worker([&] {
    WindowSystem::Get().PostMessageW(h, WM_USER + 5, 0, 0);
    answer = WindowSystem::Get().SendMessageW(h, WM_USER + 6, 0, 0);
    WindowSystem::Get().PostMessageW(h, WM_TESSEL_ENDDIALOG, IDOK, 0);
  });
  // The loop would wait for the worker: let it run.
  backend->SetIdleHook([] { std::this_thread::yield(); });
  EXPECT_EQ(dlg.ShowModal(), IDOK);
  worker.join();
  EXPECT_EQ(answer.load(), 42);
  ASSERT_EQ(dlg.threads.size(), 2u);
  // Both the posted and the sent message were handled on the test's own thread, not the worker's.
  for (auto id : dlg.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(DialogTest, SendFromAnotherThreadToAWindowThatGoesAwayAnswersZero) {
  RecordingDialog dlg;
  HWND h = dlg.Create(nullptr, L"Gone", WS_POPUP, 0, MRect(0, 0, 200, 100));
  Pump();
  ASSERT_FALSE(backend->IsWakePending());
  // The send cannot be answered before the window is destroyed. Destroying the window releases the
  // waiting worker with 0, and the message is never handled.
  std::thread worker([&] { EXPECT_EQ(WindowSystem::Get().SendMessageW(h, WM_USER + 9, 0, 0), 0); });
  // The send is queued (it wakes the loop) and its caller waits when the window goes.
  while (!backend->IsWakePending()) std::this_thread::yield();
  // The wait loop above ensures the send is already queued before the window goes.
  dlg.DestroyWindow();
  worker.join();
  EXPECT_TRUE(dlg.user_messages.empty());
}

// While Alt and F4 are held, the loop drops the posted message but still honours the quit
// (returning 3) and leaves the window open. Once the keys are released, the same message is
// delivered.
TEST_F(DialogTest, MessageLoopDropsMessagesWhileAltAndF4AreHeld) {
  RecordingDialog dlg;
  HWND h = dlg.Create(nullptr, L"Loop", WS_POPUP, 0, MRect(0, 0, 200, 100));
  dlg.ShowWindow(SW_SHOW);
  backend->KeyDown(h, VK_MENU);
  backend->KeyDown(h, VK_F4);
  Pump();
  auto& ws = WindowSystem::Get();
  ws.PostMessageW(h, WM_USER + 7, 0, 0);
  ws.PostQuitMessage(3);
  EXPECT_EQ(Manager::MessageLoop(), 3);
  EXPECT_TRUE(dlg.user_messages.empty());
  EXPECT_TRUE(ws.IsWindow(h));
  backend->KeyUp(h, VK_F4);
  backend->KeyUp(h, VK_MENU);
  Pump();
  ws.PostMessageW(h, WM_USER + 7, 0, 0);
  ws.PostQuitMessage(0);
  EXPECT_EQ(Manager::MessageLoop(), 0);
  EXPECT_EQ(dlg.user_messages, (std::vector<UINT>{WM_USER + 7}));
}

}  // namespace

// In an 800x600 work area, a tooltip at 100,100 sits at the point. At 790 it is shifted left so
// its right edge is 800, keeping its width. At y 595 it is placed above the point instead.
TEST_F(DialogTest, ATooltipNearTheScreensEdgeIsShownWholeOnTheWorkArea) {
  backend->SetWorkArea(MRect(0, 0, 800, 600));
  MTooltipWnd tip(nullptr);
  // The same tooltip is shown again at each point, and its window rect is read right after each
  // Show.
  auto shown_at = [&](MPoint point) {
    tip.Show(L"Minimise to the tray", point);
    MRect rect;
    WindowSystem::Get().GetWindowRect(tip.GetHwnd(), &rect);
    return rect;
  };
  const MRect inside = shown_at(MPoint(100, 100));
  EXPECT_EQ(inside.left, 100);
  EXPECT_EQ(inside.top, 100);
  const MRect right = shown_at(MPoint(790, 100));
  EXPECT_EQ(right.right, 800);
  EXPECT_EQ(right.top, 100);
  EXPECT_EQ(right.Width(), inside.Width());
  const MRect bottom = shown_at(MPoint(100, 595));
  EXPECT_EQ(bottom.left, 100);
  EXPECT_LT(bottom.bottom, 595);  // above the point instead
}
