// Twenty countdown buttons on the window's real 10 ms fast timer for three seconds, while the
// UI thread paints, clicks, restarts countdowns, moves buttons and changes the background. The
// ticks run on the timer thread and only change state and ask for redraws; every click reaches
// the dialog on the UI thread, once per countdown. Run under ThreadSanitizer to check that
// the redraw path from the timer thread is race-free.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "support/headless_window_test.h"
#include "tessel/controls/ctimer_button.h"
#include "tessel/core/mdialog.h"

namespace {

class CountingDialog : public MDialog {
 public:
  LRESULT OnMessage(unsigned id, unsigned code, WPARAM, LPARAM) override {
    if (code != FSN_CLICK) return 0;
    if (std::this_thread::get_id() != ui_thread) ++off_ui_thread;
    if (id >= 1 && id <= clicks.size()) ++clicks[id - 1];
    return 0;
  }
  std::thread::id ui_thread = std::this_thread::get_id();
  std::vector<int> clicks = std::vector<int>(20, 0);
  int off_ui_thread = 0;
};

class CountdownStressTest : public test_support::HeadlessWindowTest {};

TEST_F(CountdownStressTest, TwentyCountdownsOnTheFastTimerClickOncePerRunOnTheUiThread) {
  constexpr int kButtons = 20;
  CountingDialog dlg;
  HWND hwnd = dlg.Create(nullptr, L"Countdowns", WS_POPUP, 0, MRect(0, 0, 520, 200));
  ASSERT_NE(hwnd, nullptr);
  dlg.ShowWindow(SW_SHOW);
  std::vector<CTimerButton*> buttons;
  for (int i = 0; i < kButtons; ++i) {
    const MRect r = MRect::FromXYWH(10 + (i % 5) * 100, 10 + (i / 5) * 45, 90, 36);
    auto* b = new CTimerButton(&dlg, i + 1, r, L"Send");
    dlg.paint_manager.AddControl(b);
    buttons.push_back(b);
  }
  ASSERT_NE(dlg.SetMTimer(10), 0u);
  Pump();

  std::vector<int> expected(kButtons, 0);  // one 2 per click and per countdown
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  for (int round = 0; std::chrono::steady_clock::now() < end; ++round) {
    CTimerButton* b = buttons[round % kButtons];
    const int index = round % kButtons;
    // Only the UI thread starts a countdown, so a stopped one stays stopped until then.
    if (!b->IsRun()) {
      if (round % 3 == 0) {
        const MRect r = b->GetRect();
        backend->Click(hwnd, r.left + 5, r.top + 5);
        ++expected[index];
      } else {
        b->SetRun(1);
        ++expected[index];
      }
    }
    // Each button is moved every 140 rounds, one pixel to and fro.
    if (round % 7 == 0) b->SetRect(b->GetRect().Offset((round / 140) % 2 ? 1 : -1, 0));
    if (round % 50 == 0) dlg.paint_manager.SetBackColor(0x130D09 + (round % 2), 0xFDA810);
    backend->AdvanceClock(25);
    Pump();
  }

  // Let every countdown run out, then collect the posted clicks.
  backend->AdvanceClock(CTimerButton::kCountdownMs + 1000);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto running = [&] {
    for (CTimerButton* b : buttons)
      if (b->IsRun()) return true;
    return false;
  };
  while (running() && std::chrono::steady_clock::now() < give_up) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  dlg.KillMTimer(dlg.paint_manager.GetFastTimerId());
  Pump();

  EXPECT_FALSE(running());
  EXPECT_EQ(dlg.off_ui_thread, 0);
  EXPECT_EQ(dlg.clicks, expected);
  dlg.DestroyWindow();
}

}  // namespace
