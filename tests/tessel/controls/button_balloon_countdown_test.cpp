// The help and image buttons' balloons as the paint manager records them, and the countdown
// button on the headless back end's manual clock with its ticks on another thread.
#include <gtest/gtest.h>

#include <thread>

#include "button_test_support.h"
#include "tessel/controls/chelp_button.h"
#include "tessel/controls/cimage_button.h"
#include "tessel/controls/ctimer_button.h"

using button_test::ButtonTest;

namespace {

TEST_F(ButtonTest, HelpBalloonShowsOnHoverAndHidesOnLeaveUnlessAnotherOwnerShowsIt) {
  dlg.SetWindowPos(MRect(100, 50, 500, 350), 0);
  auto* help = Make<CHelpButton>(L"CHelpButton", 1, MRect(20, 30, 40, 50), L"Press to learn");
  const AirBladderRecord& balloon = dlg.paint_manager.GetAirBladderRecord();
  EXPECT_EQ(dlg.paint_manager.ShowAirBladder(SW_SHOW, 0), 0);  // no balloon yet

  Move(25, 35);
  EXPECT_EQ(balloon.text, L"Press to learn");
  EXPECT_EQ(balloon.point, MPoint(100 + 20, 50 + 30 + 25));
  EXPECT_EQ(balloon.type, 5);
  EXPECT_EQ(balloon.mode, 2);
  EXPECT_EQ(balloon.shown, 1);
  Move(200, 200);
  EXPECT_EQ(balloon.shown, 0);

  // The dialog's own balloon is not hidden when the pointer leaves the button.
  Move(25, 35);
  dlg.SetAirBladderMsg(L"Saved", MPoint(300, 300), AIRBLADDER_INFO);
  Move(200, 200);
  EXPECT_EQ(balloon.shown, 1);
  EXPECT_EQ(balloon.text, L"Saved");
  EXPECT_EQ(balloon.mode, 3);

  help->SetTitle(L"");
  Move(25, 35);
  EXPECT_EQ(balloon.text, L"Saved");  // no balloon for an empty title
}

TEST_F(ButtonTest, ImageButtonBalloonStandsAtTheEdgeItsModeNames) {
  dlg.SetWindowPos(MRect(0, 0, 400, 300), 0);
  auto* right = Make<CImageButton>(L"CImageButton", 1, MRect(20, 20, 50, 50), L"Add");
  auto* left = Make<CImageButton>(L"CImageButton", 2, MRect(100, 20, 130, 50), L"Delete");
  auto* none = Make<CImageButton>(L"CImageButton", 3, MRect(200, 20, 230, 50), L"Edit");
  right->SetAlrBladderMode(BALLOON_RIGHT);
  left->SetAlrBladderMode(BALLOON_LEFT);
  const AirBladderRecord& balloon = dlg.paint_manager.GetAirBladderRecord();

  Move(30, 30);
  EXPECT_EQ(balloon.point, MPoint(50, 35));
  EXPECT_EQ(balloon.mode, 1);
  EXPECT_EQ(balloon.type, 5);
  Move(110, 30);
  EXPECT_EQ(balloon.point, MPoint(100, 35));
  EXPECT_EQ(balloon.mode, 2);
  EXPECT_EQ(balloon.text, L"Delete");
  EXPECT_EQ(balloon.shown, 1);
  Move(210, 30);
  EXPECT_EQ(balloon.shown, 0);
  EXPECT_EQ(balloon.messages, 2);
  (void)none;
}

TEST_F(ButtonTest, CountdownShowsTenToZeroSecondsThenClicksOnceOnTheUiThread) {
  auto* timer = Make<CTimerButton>(L"CTimerButton", 1, MRect(10, 10, 150, 40), L"Resend");
  timer->SetRun(1);
  // Ticks as the fast timer gives them: on a thread of their own.
  auto tick = [&] { std::thread([&] { timer->OnTimer(); }).join(); };
  std::vector<std::wstring> shown;
  for (int ms = 0; ms <= 10000; ms += 500) {
    tick();
    Pump();
    if (shown.empty() || shown.back() != timer->GetShownTitle())
      shown.push_back(timer->GetShownTitle());
    backend->AdvanceClock(500);
  }
  std::vector<std::wstring> expected;
  for (int s = 10; s >= 0; --s) expected.push_back(L"Resend(" + std::to_wstring(s) + L"s)");
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(dlg.all.empty());

  tick();  // past 10 s
  tick();
  EXPECT_TRUE(dlg.all.empty());  // posted, not sent from the timer thread
  Pump();
  ASSERT_EQ(dlg.Codes(1), (std::vector<unsigned>{FSN_CLICK}));
  EXPECT_EQ(dlg.all[0].thread, std::this_thread::get_id());
  EXPECT_EQ(timer->IsRun(), 0);
  EXPECT_EQ(timer->GetShownTitle(), L"Resend");

  // A real click stops a running countdown: its own click only.
  timer->SetRun(1);
  ClickOn(timer);
  backend->AdvanceClock(20000);
  tick();
  Pump();
  EXPECT_EQ(dlg.Codes(1), (std::vector<unsigned>{FSN_CLICK, FSN_LBUTTONDOWN, FSN_CLICK}));
}

TEST_F(ButtonTest, CountdownClickPostedForADestroyedButtonGoesNowhere) {
  auto* timer = Make<CTimerButton>(L"CTimerButton", 1, MRect(10, 10, 150, 40), L"Resend");
  timer->SetRun(1);
  backend->AdvanceClock(10001);
  std::thread([&] { timer->OnTimer(); }).join();
  dlg.paint_manager.RemoveControl(timer);
  Pump();
  EXPECT_TRUE(dlg.all.empty());
}

TEST_F(ButtonTest, DisabledCountdownDoesNotStart) {
  auto* timer = Make<CTimerButton>(L"CTimerButton", 1, MRect(10, 10, 150, 40), L"Resend");
  timer->SetEnabled(0);
  timer->SetRun(1);
  EXPECT_EQ(timer->IsRun(), 0);
  EXPECT_EQ(timer->GetShownTitle(), L"Resend");
}

}  // namespace
