// A queued code the worker has no routine for is removed with one line on stderr that
// names it; codes that run stay quiet.
#include <gtest/gtest.h>

#include <string>

#include "support/worker_rig.h"

namespace {

struct QuietWorkerRig : WorkerRig {
  // What one cycle that takes `code` writes on stderr.
  std::string StderrOfCycleWith(int code) {
    queue.Append(code);
    testing::internal::CaptureStderr();
    worker.Cycle();
    std::string text = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(queue.Empty());
    return text;
  }
};

TEST(TaskRemoval, ACodeWithoutRoutineIsNamedOnOneLine) {
  struct Case {
    int code;
    const char* line;  // "" when nothing is said
  };
  const Case cases[] = {
      {11, "vantor: task code 11 has no routine; removed\n"},
      {99, "vantor: task code 99 has no routine; removed\n"},
      {0, "vantor: task code 0 has no routine; removed\n"},
      {TASK_SEND_LIGHT, "vantor: task code 9 (TASK_SEND_LIGHT) has no routine; removed\n"},
      {TASK_CHECK_SOFTWARE, "vantor: task code 14 (TASK_CHECK_SOFTWARE) has no routine; removed\n"},
      // Its routine comes with the model switch; a program without one says so.
      {TASK_SWITCH_DEVICE, "vantor: task code 4 (TASK_SWITCH_DEVICE) has no routine; removed\n"},
      {TASK_SEND_KEYS, ""},  // registered below
  };
  for (bool connected : {false, true}) {
    SCOPED_TRACE(connected ? "keyboard connected" : "no keyboard");
    QuietWorkerRig rig;
    int sent = 0;
    rig.tasks.Register(TASK_SEND_KEYS, [&] { ++sent; });
    if (connected) {
      rig.Plug(301, SimConnection::Cable);
      rig.monitor.RefreshDevice();  // queues the checks and page loading that follow
      for (int i = 0; i < 10 && !rig.queue.Empty(); ++i) rig.worker.Cycle();
      ASSERT_TRUE(rig.monitor.State().keyboardPresent);
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(c.code);
      EXPECT_EQ(rig.StderrOfCycleWith(c.code), c.line);
    }
    EXPECT_EQ(sent, connected ? 1 : 0);  // the device task ran only with a keyboard
  }
}

}  // namespace
