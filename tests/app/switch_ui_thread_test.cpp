// The model switch across threads, as the program runs it: the worker thread takes the task
// and hands the layout loading to the UI thread through UiThreadViews, waiting for it; a stop
// of the worker asked for by the UI thread while the worker waits ends the wait instead of
// dead-locking, and the abandoned loading never runs.
#include <gtest/gtest.h>

#include "app/ui_thread_views.h"
#include "app/window_system_poster.h"
#include "switch_rig.h"
#include "tessel/core/backend/headless_backend.h"
#include "tessel/core/backend/window_system.h"

namespace {

class ModelSwitchUiThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSystem::Get().Reset();
    WindowSystem::Get().SetBackend(std::make_unique<HeadlessBackend>());
    rig.uiCall = [this](const std::function<void()>& call) {
      return views.RunAndWait(call, [this] { return rig.worker.StopRequested(); });
    };
  }
  void TearDown() override {
    rig.worker.Stop();
    WindowSystem::Get().Reset();
  }
  // The UI thread's loop: runs what was posted until the condition holds.
  template <typename Pred>
  bool PumpUntil(Pred pred) {
    for (int i = 0; i < 10000 && !pred(); ++i) {
      WindowSystem::Get().PumpPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
  }

  SwitchRig rig;
  WindowSystemPoster poster;
  RecordingView window;
  ModelLoadObserver windowModel;
  UiThreadViews views{poster, window, windowModel};
};

TEST_F(ModelSwitchUiThreadTest, TheLayoutLoadsOnTheUiThreadWhileTheWorkerWaits) {
  rig.Plug(301, SimConnection::Cable);
  rig.Plug(201, SimConnection::Cable);
  rig.queue.Append(TASK_STARTUP);
  ASSERT_TRUE(rig.worker.Start());
  ASSERT_TRUE(PumpUntil([&] { return rig.monitor.State().keyboardPresent && rig.queue.Empty(); }));

  rig.modelSwitch.OnDeviceListClick(201);
  ASSERT_TRUE(PumpUntil([&] { return rig.monitor.DeviceType() == 201 && rig.queue.Empty(); }));
  EXPECT_TRUE(rig.worker.Stop());

  EXPECT_EQ(rig.model.device_type, 201);
  EXPECT_EQ(rig.store.Path(), rig.DatabaseOf(L"Vantor K2 TKL"));
  EXPECT_EQ(rig.LastPageLoad(), rig.DatabaseOf(L"Vantor K2 TKL"));
  const std::vector<std::string> log = rig.switchView.Log();
  const std::vector<std::thread::id> threads = rig.switchView.Threads();
  ASSERT_EQ(log, (std::vector<std::string>{"stop preview", "pages 1/0", "layout 201"}));
  EXPECT_NE(threads[0], std::this_thread::get_id());  // the worker stops the preview
  EXPECT_EQ(threads[1], std::this_thread::get_id());  // the window's part on the UI thread
  EXPECT_EQ(threads[2], std::this_thread::get_id());
}

TEST_F(ModelSwitchUiThreadTest, StoppingTheWorkerWhileItWaitsForTheUiThreadEndsTheWait) {
  ASSERT_TRUE(rig.worker.Start());
  rig.modelSwitch.OnDeviceListClick(201);
  // The worker has begun the switch and now waits for the UI thread, which does not pump:
  // it is busy stopping the worker.
  ASSERT_TRUE(Eventually([&] { return !rig.switchView.Log().empty(); }));
  EXPECT_TRUE(rig.worker.Stop());

  // Nothing switched, and the loading that was given up does not run later either.
  WindowSystem::Get().PumpPending();
  EXPECT_EQ(rig.switchView.Log(), std::vector<std::string>{"stop preview"});
  EXPECT_EQ(rig.model.device_type, 301);
  EXPECT_EQ(rig.monitor.DeviceType(), 301);
  EXPECT_EQ(rig.store.Path(), rig.DatabaseOf(L"Vantor K3 Full"));
}

}  // namespace
