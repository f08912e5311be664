// The adaptor that hands view calls to the UI thread, over the toolkit's window system with
// its headless back end: calls from the worker wait in the UI thread's queue and arrive there
// in order; answers come from the window without the worker waiting for the UI thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "app/follow_up_tasks.h"
#include "app/keyboard_worker.h"
#include "app/task_codes.h"
#include "app/ui_thread_views.h"
#include "app/window_system_poster.h"
#include "support/monitor_rig.h"
#include "support/recording_view.h"
#include "tessel/core/backend/headless_backend.h"
#include "tessel/core/backend/window_system.h"

namespace {

// The window's model side: the light ranges it was told, on which thread, and its profile.
class RecordingModel : public ModelLoadObserver {
 public:
  void LightRanges(int brightnessMax, int speedMax) override {
    ranges = {brightnessMax, speedMax};
    thread = std::this_thread::get_id();
  }
  int CurrentProfile() const override { return profile; }

  std::pair<int, int> ranges{-1, -1};
  std::thread::id thread;
  int profile = 1;
};

// Runs `work` on a thread of its own and waits for it to end.
template <typename Work>
void OnAnotherThread(Work work) {
  std::thread(work).join();
}

class UiThreadViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSystem::Get().Reset();
    WindowSystem::Get().SetBackend(std::make_unique<HeadlessBackend>());
  }
  void TearDown() override { WindowSystem::Get().Reset(); }

  // Runs what was posted to the UI thread (this test's thread).
  static void Pump() { WindowSystem::Get().PumpPending(); }

  WindowSystemPoster poster;
  RecordingView window;
  RecordingModel model;
};

TEST_F(UiThreadViewsTest, CallsFromAnotherThreadArriveOnTheUiThreadInOrder) {
  UiThreadViews views(poster, window, model);
  std::thread::id caller;
  OnAnotherThread([&] {
    caller = std::this_thread::get_id();
    views.ShowDeviceTitle(true);
    views.ShowBattery(64);
    views.LightRanges(5, 6);
  });
  EXPECT_TRUE(window.log.empty());  // nothing reached the window on the caller's thread
  EXPECT_EQ(model.ranges, std::make_pair(-1, -1));

  Pump();
  EXPECT_EQ(window.log, (std::vector<std::string>{"title", "battery"}));
  EXPECT_EQ(window.titleConnected, true);
  EXPECT_EQ(window.battery, 64);
  EXPECT_EQ(window.lastThread, std::this_thread::get_id());
  EXPECT_NE(window.lastThread, caller);
  EXPECT_EQ(model.ranges, std::make_pair(5, 6));
  EXPECT_EQ(model.thread, std::this_thread::get_id());

  // On the UI thread itself a call runs at once.
  views.ShowBattery(20);
  EXPECT_EQ(window.battery, 20);
}

TEST_F(UiThreadViewsTest, TheWorkersConnectionUpdateReachesTheWindowOnTheUiThread) {
  UiThreadViews views(poster, window, model);
  FakeClock clock;
  auto bus = std::make_shared<SimulatedBus>(&clock);
  KeyboardHid hid(std::make_shared<EmulatorBackend>(bus), &clock);
  WorkerTaskQueue queue;
  TaskTable tasks;
  DeviceMonitor monitor(hid, views, QueueFollowUpTasks(queue), &clock);
  monitor.SetDriveLister([] { return std::vector<UpdateDrive>{}; });
  for (const DeviceModeEntry& entry : ShippedModes()) monitor.AddIdentity(entry);
  KeyboardWorker worker(queue, tasks, monitor, views, &clock);
  PlugShipped(*bus, 301, SimConnection::Cable);

  queue.Append(TASK_STARTUP);
  OnAnotherThread([&] { worker.Cycle(); });
  EXPECT_TRUE(monitor.State().keyboardPresent);
  EXPECT_TRUE(window.log.empty());

  Pump();
  EXPECT_EQ(window.connection, ConnectionKind::kCable);
  EXPECT_EQ(window.titleConnected, true);
  EXPECT_TRUE(window.pages);
  EXPECT_EQ(window.presentTypes, std::vector<int>{301});
  EXPECT_EQ(window.lastThread, std::this_thread::get_id());
}

TEST_F(UiThreadViewsTest, OtherThreadsGetTheWindowsLastAnswerWithoutWaiting) {
  window.lightingShown = true;
  model.profile = 3;
  UiThreadViews views(poster, window, model);
  bool shown = false;
  int profile = 0;
  OnAnotherThread([&] {
    shown = views.LightingPageShown();
    profile = views.CurrentProfile();
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(profile, 3);

  // The window switched tabs; it says so, and the worker's next look sees it.
  window.lightingShown = false;
  views.RefreshAnswers();
  OnAnotherThread([&] { shown = views.LightingPageShown(); });
  EXPECT_FALSE(shown);

  // A delivered call reads the answers again as well.
  window.lightingShown = true;
  OnAnotherThread([&] { views.ShowPages(true); });
  Pump();
  OnAnotherThread([&] { shown = views.LightingPageShown(); });
  EXPECT_TRUE(shown);
}

TEST_F(UiThreadViewsTest, CallsStillQueuedWhenTheAdaptorGoesAreDropped) {
  auto views = std::make_unique<UiThreadViews>(poster, window, model);
  OnAnotherThread([&] {
    views->ShowBattery(64);
    views->LightRanges(5, 6);
  });
  views.reset();
  Pump();
  EXPECT_TRUE(window.log.empty());
  EXPECT_EQ(model.ranges, std::make_pair(-1, -1));
}

TEST_F(UiThreadViewsTest, RunAndWaitRunsOnTheUiThreadAndAGivenUpCallNeverRuns) {
  UiThreadViews views(poster, window, model);
  const std::thread::id ui = std::this_thread::get_id();
  std::thread::id ranOn;
  EXPECT_TRUE(views.RunAndWait([&] { ranOn = std::this_thread::get_id(); }, nullptr));
  EXPECT_EQ(ranOn, ui);  // on the UI thread itself: at once

  // From another thread the caller waits until the UI thread has run the call.
  ranOn = {};
  std::atomic<bool> answered{false};
  bool result = false;
  std::thread caller([&] {
    result = views.RunAndWait([&] { ranOn = std::this_thread::get_id(); }, [] { return false; });
    answered = true;
  });
  for (int i = 0; i < 10000 && !answered; ++i) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  caller.join();
  EXPECT_TRUE(result);
  EXPECT_EQ(ranOn, ui);

  // A caller that gives up (its thread is being stopped, perhaps by the UI thread, which
  // then cannot run the call) returns at once; the call never runs, even when the UI thread
  // reaches it later.
  std::atomic<bool> stopping{false};
  bool ran = false;
  std::thread givingUp(
      [&] { result = views.RunAndWait([&] { ran = true; }, [&] { return stopping.load(); }); });
  stopping = true;
  givingUp.join();
  EXPECT_FALSE(result);
  Pump();
  EXPECT_FALSE(ran);
}

}  // namespace
