// The worker against the simulated keyboard: the three branches of its cycle, the task
// table, the wait dialog, and stopping.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

#include "app/keyboard_worker.h"
#include "app/task_codes.h"
#include "emulator/bus_hotplug.h"
#include "protocol/commands_framed.h"
#include "support/worker_rig.h"

namespace {

struct CountingDialog : WaitDialogHandle {
  std::atomic<int> ended{0};
  void DoOK() override { ++ended; }
};

LightParams Light(int brightness) {
  LightParams light;
  light.mode = 2;
  light.brightness = brightness;
  return light;
}

TEST(KeyboardWorker, BrightnessChangedThreeTimesDuringASendEndsWithTheLastValue) {
  WorkerRig rig;
  auto cable = rig.ConnectCable();
  std::atomic<int> brightness{1};  // stands for the lighting row in the database
  std::mutex lock;
  std::condition_variable changed;
  bool started = false, release = false;
  int runs = 0;
  rig.tasks.Register(TASK_SEND_LIGHT, [&] {
    const LightParams light = Light(brightness.load());
    {
      std::unique_lock guard(lock);
      ++runs;
      started = true;
      changed.notify_all();
      changed.wait(guard, [&] { return release; });
    }
    rig.hid.Send(FrSetLight(light));
  });
  auto dialog = std::make_shared<CountingDialog>();
  auto change = [&](int value) {
    brightness = value;
    if (rig.queue.AppendIfIdle(TASK_SEND_LIGHT)) rig.queue.SetWaitDialog(dialog);
  };

  change(1);
  ASSERT_TRUE(rig.worker.Start());
  {
    std::unique_lock guard(lock);
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return started; }));
  }
  for (int value : {2, 3, 4}) change(value);
  EXPECT_EQ(rig.queue.Waiting(TASK_SEND_LIGHT), 1u);
  {
    std::lock_guard guard(lock);
    release = true;
  }
  changed.notify_all();
  ASSERT_TRUE(Eventually([&] { return rig.queue.Empty(); }));
  EXPECT_TRUE(rig.worker.Stop());

  SimLighting lighting = cable->Keyboard()->State().lighting;
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(lighting.commands, 2);
  EXPECT_EQ(lighting.brightness, 4);
  EXPECT_GE(dialog->ended, 1);  // the one wait dialog closes with the first send that ends
  EXPECT_FALSE(rig.view.busy);
}

TEST(KeyboardWorker, DeviceTaskDisablesTheWindowEndsTheWaitDialogAndPauses) {
  WorkerRig rig;
  auto cable = rig.ConnectCable();
  bool busyDuringTask = false;
  rig.tasks.Register(TASK_SEND_KEYS, [&] { busyDuringTask = rig.view.busy; });
  auto dialog = std::make_shared<CountingDialog>();
  rig.queue.Append(TASK_SEND_KEYS);
  rig.queue.SetWaitDialog(dialog);
  rig.clock.ClearPauses();
  rig.worker.Cycle();
  EXPECT_TRUE(busyDuringTask);
  EXPECT_FALSE(rig.view.busy);
  EXPECT_EQ(dialog->ended, 1);
  EXPECT_EQ(rig.clock.Pauses(), std::vector<int>{kAfterDeviceTaskPauseMs});
  EXPECT_TRUE(rig.queue.Empty());
}

TEST(KeyboardWorker, UnpluggingWhileALightTaskIsQueuedClosesTheWaitDialog) {
  for (bool removalFirst : {true, false}) {
    SCOPED_TRACE(removalFirst ? "removal queued first" : "light queued first");
    WorkerRig rig;
    auto cable = rig.ConnectCable();
    BusHotplugSource hotplug(rig.bus);
    hotplug.Start([&](DeviceChange event, const std::wstring& path) {
      rig.monitor.OnDeviceChange(event, path);
    });
    int runs = 0;
    rig.tasks.Register(TASK_SEND_LIGHT, [&] {
      ++runs;
      rig.hid.Send(FrSetLight(Light(5)));
    });
    auto dialog = std::make_shared<CountingDialog>();
    auto queueLight = [&] {
      ASSERT_TRUE(rig.queue.AppendIfIdle(TASK_SEND_LIGHT));
      rig.queue.SetWaitDialog(dialog);
    };
    const int busyCalls = rig.view.Count("busy");

    if (!removalFirst) queueLight();
    rig.bus->Unplug(cable);
    if (removalFirst) queueLight();
    ASSERT_EQ(rig.queue.Size(), 2u);
    rig.worker.Cycle();
    rig.worker.Cycle();

    EXPECT_TRUE(rig.queue.Empty());
    EXPECT_EQ(dialog->ended, 1);
    EXPECT_EQ(cable->Keyboard()->State().lighting.commands, 0);
    EXPECT_FALSE(rig.monitor.State().interfaceFound);
    // Taken after the refresh, the task is dropped without running or touching the window.
    EXPECT_EQ(runs, removalFirst ? 0 : 1);
    EXPECT_EQ(rig.view.Count("busy") - busyCalls, removalFirst ? 0 : 2);
  }
}

TEST(KeyboardWorker, CodesWithoutRoutineAreRemovedWithoutEffect) {
  for (bool connected : {true, false}) {
    WorkerRig rig;
    if (connected) rig.ConnectCable();
    rig.tasks.Register(TASK_SEND_LIGHT, [] {});
    for (int code : {11, 13, 0, 99}) {
      SCOPED_TRACE(code);
      EXPECT_FALSE(rig.tasks.Register(code, [] { FAIL(); }));
      const size_t logged = rig.view.log.size();
      const size_t outputs = rig.bus->Journal().Size();
      rig.clock.ClearPauses();
      rig.queue.Append(code);
      rig.worker.Cycle();
      EXPECT_TRUE(rig.queue.Empty());
      EXPECT_EQ(rig.view.log.size(), logged);
      EXPECT_EQ(rig.bus->Journal().Size(), outputs);
      EXPECT_TRUE(rig.clock.Pauses().empty());
    }
  }
}

TEST(KeyboardWorker, StartupRunsOnceAndRefreshesRunWithoutAKeyboard) {
  WorkerRig rig;
  int hooks = 0;
  rig.worker.SetStartupHook([&] { ++hooks; });
  rig.queue.Append(TASK_STARTUP);
  rig.queue.Append(TASK_STARTUP);
  rig.Drain();
  EXPECT_EQ(hooks, 1);
  EXPECT_EQ(rig.view.Count("title"), 1);
  EXPECT_EQ(rig.view.titleConnected, false);

  rig.Plug(301, SimConnection::Cable);
  rig.queue.Append(TASK_DEVICE_ARRIVED);
  rig.worker.Cycle();
  EXPECT_TRUE(rig.monitor.State().keyboardPresent);
  EXPECT_EQ(rig.queue.Size(), 3u);  // 15, 16 and 5 follow the connection
}

TEST(KeyboardWorker, IdleCycleDrawsLiveColoursOnlyOnTheLightingPageOfStreamingFamilies) {
  struct Case {
    bool lightingShown;
    int deviceType;
    bool drawn;
  };
  const Case cases[] = {{true, 301, true},   {true, 101, true},  {false, 301, false},
                        {false, 101, false}, {true, 201, false}, {true, 400, false}};
  WorkerRig rig;
  rig.ConnectCable();
  int drawn = 0;
  rig.worker.SetLiveLightingHook([&] { ++drawn; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deviceType);
    rig.view.lightingShown = c.lightingShown;
    rig.monitor.SetDeviceType(c.deviceType);
    drawn = 0;
    rig.worker.Cycle();
    EXPECT_EQ(drawn, c.drawn ? 1 : 0);
  }

  // No keyboard interface: the idle cycle does nothing at all.
  WorkerRig empty;
  empty.view.lightingShown = true;
  empty.worker.SetLiveLightingHook([&] { ++drawn; });
  drawn = 0;
  const int64_t before = empty.clock.NowUs();
  empty.worker.Cycle();
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(empty.clock.NowUs(), before);  // not even a read time-out
}

TEST(KeyboardWorker, OutOfSightItSleepsUntilTheStatusIsDueThenReadsWhatTheKeyboardBuffered) {
  WorkerRig rig;
  auto cable = rig.ConnectCable();
  rig.view.windowShown = false;
  rig.view.lightingShown = true;  // the answer of a moment ago; nothing is drawn out of sight
  int drawn = 0;
  rig.worker.SetLiveLightingHook([&] { ++drawn; });
  rig.worker.WaitWhileIdle();
  rig.worker.Cycle();  // the first poll only notes the time

  // While the window is away the keyboard reports its battery three times; nobody reads them.
  for (int level : {90, 85, 75}) {
    cable->Keyboard()->SetBattery(level);
    cable->SendStatusReport();
  }
  cable->Keyboard()->SetBattery(40);
  const int64_t before = rig.clock.NowMs();
  rig.worker.WaitWhileIdle();
  EXPECT_EQ(rig.clock.NowMs() - before, kStatusPollIntervalMs);  // one sleep until it is due
  rig.worker.Cycle();
  // Every buffered report was read before the request: its reply, not a stale report, is the
  // answer shown.
  EXPECT_EQ(rig.view.battery, 40);
  EXPECT_EQ(drawn, 0);

  // Shown again: no sleep, and the cycle is the 16 ms one with its live colours.
  rig.view.windowShown = true;
  const int64_t shown = rig.clock.NowMs();
  rig.worker.WaitWhileIdle();
  EXPECT_EQ(rig.clock.NowMs(), shown);
  rig.worker.Cycle();
  EXPECT_EQ(drawn, 1);
}

TEST(KeyboardWorker, StopEndsTheThread) {
  for (bool connected : {false, true}) {
    WorkerRig rig;
    if (connected) rig.ConnectCable();
    ASSERT_TRUE(rig.worker.Start());
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_TRUE(rig.worker.Stop());
    EXPECT_FALSE(rig.worker.IsRunning());
  }
}

// Context switches of one thread of this process, voluntary and not.
long ThreadSwitches(long tid) {
  std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
  long total = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.find("ctxt_switches:") != std::string::npos)
      total += std::stol(line.substr(line.find(':') + 1));
  }
  return total;
}

TEST(KeyboardWorker, WithoutAKeyboardTheThreadSleepsOnTheQueueUntilATaskArrives) {
  WorkerRig rig;
  std::atomic<long> tid{0};
  std::atomic<int> runs{0};
  rig.tasks.Register(TASK_CHECK_SOFTWARE, [&] {
    tid = static_cast<long>(syscall(SYS_gettid));
    ++runs;
  });
  rig.queue.Append(TASK_CHECK_SOFTWARE);
  ASSERT_TRUE(rig.worker.Start());
  ASSERT_TRUE(Eventually([&] { return runs.load() == 1 && rig.queue.Empty(); }));
  // Let the cycle that ran the task finish its pause, then watch the idle thread: one that
  // cycled would switch every 16 ms, one that waits on the queue not at all.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const long before = ThreadSwitches(tid);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_LE(ThreadSwitches(tid) - before, 1);

  rig.queue.Append(TASK_CHECK_SOFTWARE);
  EXPECT_TRUE(Eventually([&] { return runs.load() == 2; }));
  EXPECT_TRUE(rig.worker.Stop());  // wakes the waiting thread
  EXPECT_FALSE(rig.worker.IsRunning());
}

TEST(KeyboardWorker, DestroyedDuringASlowStartupItWaitsForTheRoutineToEnd) {
  MonitorRig rig;
  WorkerTaskQueue queue;
  TaskTable tasks;
  std::atomic<bool> scanning{false}, scanned{false};
  rig.monitor.SetDriveLister([&] {
    scanning = true;
    // A drive scan slower than any stop used to wait for.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    scanned = true;
    return std::vector<UpdateDrive>{};
  });
  auto worker = std::make_unique<KeyboardWorker>(queue, tasks, rig.monitor, rig.view, &rig.clock);
  std::atomic<int> hooks{0};
  const std::string capture(64, 'x');  // keeps the hook's state on the heap
  worker->SetStartupHook([&hooks, capture] { hooks += capture.empty() ? 0 : 1; });
  queue.Append(TASK_STARTUP);
  ASSERT_TRUE(worker->Start());
  ASSERT_TRUE(Eventually([&] { return scanning.load(); }));
  worker.reset();
  EXPECT_TRUE(scanned.load());
  EXPECT_EQ(hooks.load(), 0);  // asked to stop first: the rest of the start-up is skipped
}

TEST(KeyboardWorker, StopAsksALongRoutineToReturnAndWaitsForIt) {
  WorkerRig rig;
  std::atomic<bool> entered{false}, left{false};
  rig.tasks.Register(TASK_UPDATE_FIRMWARE, [&] {
    entered = true;
    while (!rig.worker.StopRequested()) std::this_thread::yield();
    left = true;
  });
  rig.queue.Append(TASK_UPDATE_FIRMWARE);
  ASSERT_TRUE(rig.worker.Start());
  ASSERT_TRUE(Eventually([&] { return entered.load(); }));
  EXPECT_TRUE(rig.worker.Stop());
  EXPECT_TRUE(left.load());
}

TEST(TaskTable, RoutinesAreRegisteredForKnownCodesOnly) {
  TaskTable table;
  EXPECT_STREQ(TaskTable::Name(TASK_SEND_LIGHT), "TASK_SEND_LIGHT");
  EXPECT_FALSE(table.Run(TASK_SEND_LIGHT));
  int runs = 0;
  EXPECT_TRUE(table.Register(TASK_SEND_LIGHT, [&] { ++runs; }));
  EXPECT_TRUE(table.Run(TASK_SEND_LIGHT));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(table.Register(TASK_SEND_LIGHT, nullptr));
  EXPECT_FALSE(table.HasRoutine(TASK_SEND_LIGHT));
  for (int code = 1; code <= 19; ++code) {
    bool slot = code != 11 && code != 13;
    EXPECT_EQ(TaskTable::Known(code), slot) << code;
  }
}

}  // namespace
