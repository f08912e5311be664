// A keyboard that forgot its settings while unplugged gets them back from the database on
// its next connection, right after page loading; connections without a loss change nothing,
// and bounces that come before the worker gets to it give one re-sync.
#include <gtest/gtest.h>

#include "app/follow_up_tasks.h"
#include "app/keyboard_resync.h"
#include "app/keys_tasks.h"
#include "app/task_codes.h"
#include "keys/keys_rig.h"

namespace {

struct ResyncRig {
  explicit ResyncRig(int deviceType) : keys(deviceType) {
    RegisterKeysTasks(*keys.rules, tasks, [] { return true; });
    resync.AddLossHandler([this] { keys.rules->NoteKeyboardLost(); });
    resync.RegisterTask(tasks);
    keys.Connect();
    keys.device->SetForgetsOnUnplug(true);
  }

  // The cable pulled and put back, as the monitor reports it.
  void Replug() {
    keys.sim.bus->Unplug(keys.device);
    sink(MonitorFollowUp::kInterfaceRemoved);
    keys.sim.bus->Plug(keys.device);
    keys.sim.hid.CloseAll();  // the refresh's rescan
    keys.sim.List(keys.device, keys.model.device_type, kModeCable);
    sink(MonitorFollowUp::kInterfaceArrived);
    sink(MonitorFollowUp::kConnectedByCable);
  }

  // The worker: the queued codes in order, those with a routine run; answers the codes.
  std::vector<int> RunQueue() {
    std::vector<int> codes;
    while (std::optional<int> code = queue.BeginFront()) {
      codes.push_back(*code);
      if (tasks.HasRoutine(*code)) tasks.Run(*code);
      queue.PopFront();
      keys.RunTasks();
    }
    return codes;
  }

  KeysRig keys;
  WorkerTaskQueue queue;
  TaskTable tasks;
  KeyboardResync resync;
  DeviceMonitor::FollowUpSink sink = QueueFollowUpTasks(queue, &resync);
};

TEST(KeyboardResync, AKeyboardThatForgotItsSettingsGetsThemBackAfterPageLoading) {
  for (int deviceType : {301, 201, 101}) {
    SCOPED_TRACE(deviceType);
    ResyncRig rig(deviceType);
    const int macro = rig.keys.AddMacro(L"M", {0x41, 0x42});
    rig.keys.Store(0, 30, ASSIGN_MACRO, macro);
    rig.keys.Store(0, 31, 2, 5);
    rig.keys.rules->ResendAllKeys();
    rig.keys.RunTasks();
    ASSERT_EQ(rig.keys.Differences(), std::vector<std::string>{});

    // Pulled out, the keyboard forgets; the next connection brings it back in line.
    rig.Replug();
    EXPECT_EQ(rig.RunQueue(), (std::vector<int>{TASK_DEVICE_REMOVED, TASK_DEVICE_ARRIVED,
                                                TASK_LOAD_PAGES, TASK_RESYNC, TASK_CHECK_FIRMWARE,
                                                TASK_CHECK_DONGLE}));
    EXPECT_EQ(rig.keys.Differences(), std::vector<std::string>{});
    EXPECT_EQ(rig.keys.Rows(0).size(), 2u);  // the database kept, not emptied like the keyboard
    EXPECT_EQ(rig.resync.Runs(), 1);

    // Bounces that come before the worker runs: one re-sync, and the keyboard in line.
    for (int bounce = 0; bounce < 3; ++bounce) rig.Replug();
    int resyncs = 0;
    for (int code : rig.RunQueue()) resyncs += code == TASK_RESYNC;
    EXPECT_EQ(resyncs, 1);
    EXPECT_EQ(rig.keys.Differences(), std::vector<std::string>{});

    // A connection report without a loss before it (a refresh of a keyboard that stayed).
    rig.sink(MonitorFollowUp::kConnectedByCable);
    resyncs = 0;
    for (int code : rig.RunQueue()) resyncs += code == TASK_RESYNC;
    EXPECT_EQ(resyncs, 0);
    EXPECT_EQ(rig.resync.Runs(), 2);
  }
}

// Without the re-sync the same replug leaves the keyboard empty: the check above can fail.
TEST(KeyboardResync, WithoutItAReplugLeavesAForgetfulKeyboardEmpty) {
  ResyncRig rig(301);
  rig.keys.Store(0, 31, 2, 5);
  rig.keys.rules->ResendAllKeys();
  rig.keys.RunTasks();
  rig.sink = QueueFollowUpTasks(rig.queue);
  rig.Replug();
  rig.RunQueue();
  EXPECT_NE(rig.keys.Differences(), std::vector<std::string>{});
}

}  // namespace
