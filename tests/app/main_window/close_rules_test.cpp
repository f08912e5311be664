// The close button's rules by "exit_mode" and the fast timer's gate, on plain values.
#include <gtest/gtest.h>

#include <vector>

#include "app/main_window/close_behaviour.h"
#include "app/main_window/fast_timer_gate.h"

namespace {

TEST(CloseRules, TheSettingDecidesAndNoTrayMeansMinimiseNotHide) {
  struct Case {
    int mode;
    bool tray;
    CloseAction before, after;
  } cases[] = {
      {0, false, CloseAction::kAsk, CloseAction::kExit},  // no choice in the dialog: exit
      {0, true, CloseAction::kAsk, CloseAction::kExit},
      {1, true, CloseAction::kHide, CloseAction::kHide},
      {1, false, CloseAction::kMinimise, CloseAction::kMinimise},
      {2, false, CloseAction::kExit, CloseAction::kExit},
      {7, true, CloseAction::kAsk, CloseAction::kExit},  // unknown values ask
      {-1, true, CloseAction::kAsk, CloseAction::kExit},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CloseActionFor(c.mode, c.tray), c.before) << c.mode << " " << c.tray;
    EXPECT_EQ(CloseActionAfterPrompt(c.mode, c.tray), c.after) << c.mode << " " << c.tray;
  }
  EXPECT_EQ(CloseButtonTooltipText(2), 172);
  for (int mode : {0, 1, 5}) EXPECT_EQ(CloseButtonTooltipText(mode), 171) << mode;
}

TEST(FastTimerGate, RunsOnlyWhileSomethingAnimatesInAShownWindow) {
  std::vector<int> log;  // +id started, -id stopped
  unsigned next = 1;
  FastTimerGate gate(
      [&] {
        log.push_back(static_cast<int>(next));
        return next++;
      },
      [&](unsigned id) { log.push_back(-static_cast<int>(id)); });
  int a = 0, b = 0;
  gate.SetWindowShown(true);
  EXPECT_FALSE(gate.Running());  // an idle window wakes nobody
  gate.SetAnimating(&a, true);
  gate.SetAnimating(&b, true);
  EXPECT_TRUE(gate.Running());
  gate.SetAnimating(&a, false);
  EXPECT_TRUE(gate.Running());
  gate.SetWindowShown(false);  // minimised: nothing to draw for
  EXPECT_FALSE(gate.Running());
  gate.SetWindowShown(true);
  gate.SetAnimating(&b, false);
  EXPECT_FALSE(gate.Running());
  gate.SetAnimating(&b, false);  // twice: no harm
  EXPECT_EQ(log, (std::vector<int>{1, -1, 2, -2}));
}

}  // namespace
