// The lighting rules where they meet the worker: their tasks under the worker's codes, the
// page-loading part on the UI thread, the live colours drawn by the worker's idle cycle on
// the keyboard picture while the UI thread paints it, and the re-sync after a re-plug.
#include "app/lighting_tasks.h"

#include <gtest/gtest.h>

#include "light_page_fixture.h"

#include <atomic>
#include <thread>

#include "app/pages/light_page.h"
#include "app/task_codes.h"
#include "app/task_table.h"
#include "app/ui_task_poster.h"
#include "app/worker_task_queue.h"
#include "device/description_loader.h"
#include "lighting/light_maths.h"
#include "lighting/lighting_rig.h"
#include "platform/language_text.h"
#include "support/headless_window_test.h"
#include "support/page_host.h"
#include "support/settings_home.h"
#include "support/worker_rig.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/device/keyboard_ctrl.h"

namespace {

// Runs posted work when the test says so, as the UI thread would.
struct ManualPoster : UiTaskPoster {
  bool OnUiThread() const override { return onUi; }
  void Post(std::function<void()> task) override { posted.push_back(std::move(task)); }
  void RunPosted() {
    auto tasks = std::move(posted);
    posted.clear();
    for (auto& task : tasks) task();
  }
  bool onUi = false;
  std::vector<std::function<void()>> posted;
};

}  // namespace

TEST(LightingTasks, RunUnderTheWorkersCodesAndReloadOnTheUiThread) {
  LightingRig rig(301);
  TaskTable tasks;
  RegisterLightingTasks(*rig.rules, tasks);
  EXPECT_EQ(TaskCodeOf(LightTask::kSendLight), TASK_SEND_LIGHT);
  EXPECT_EQ(TaskCodeOf(LightTask::kSendKeyColours), TASK_SEND_KEY_COLOURS);
  rig.rules->RefreshLightModes();
  rig.rules->OnModeClicked(1);
  rig.view.queued.clear();
  ASSERT_TRUE(tasks.Run(TASK_SEND_LIGHT));
  EXPECT_EQ(rig.Keyboard().mode, 1);
  ASSERT_TRUE(tasks.Run(TASK_SEND_KEY_COLOURS));
  EXPECT_EQ(rig.State().storedFrames, 1);

  // Page loading from the worker: the key page's profile, read on the UI thread.
  ManualPoster poster;
  bool offered = false;
  int profile = 3;
  auto reload = LightingPageReload(
      *rig.rules, poster, [&] { return offered; }, [&] { return profile; });
  reload();
  ASSERT_EQ(poster.posted.size(), 1u);
  poster.RunPosted();
  EXPECT_EQ(rig.store.CountLights(3), 0) << "not offered: nothing";
  offered = true;
  reload();
  EXPECT_EQ(rig.store.CountLights(3), 0) << "not before the UI thread runs it";
  poster.RunPosted();
  EXPECT_EQ(rig.store.CountLights(3), 5);
  EXPECT_EQ(rig.rules->CurrentProfile(), 3);
  poster.onUi = true;
  profile = 4;
  reload();
  EXPECT_TRUE(poster.posted.empty());
  EXPECT_EQ(rig.rules->CurrentProfile(), 4);
}

TEST(LightingTasks, QueueingWaitsForNoSecondSendOfTheSameKind) {
  WorkerTaskQueue queue;
  EXPECT_TRUE(QueueLightTask(queue, LightTask::kSendLight, false, nullptr));
  for (int i = 0; i < 50; ++i)
    EXPECT_FALSE(QueueLightTask(queue, LightTask::kSendLight, false, nullptr));
  EXPECT_TRUE(QueueLightTask(queue, LightTask::kSendKeyColours, false, nullptr));
  EXPECT_EQ(queue.Size(), 2u);
  // A send that is running does not count: the change after its start needs one more.
  ASSERT_EQ(queue.BeginFront(), std::optional<int>(TASK_SEND_LIGHT));
  EXPECT_TRUE(QueueLightTask(queue, LightTask::kSendLight, false, nullptr));
  EXPECT_EQ(queue.Waiting(TASK_SEND_LIGHT), 1u);
}

// A keyboard that was unplugged during a send gets the stored lighting back once it is found
// again.
TEST(LightingTasks, ResyncAfterReplugSendsTheStoredModeAndColours) {
  LightingRig rig(301);
  InitDefaultKeyLights(rig.store, 1);
  rig.rules->RefreshLightModes();
  rig.rules->OnModeClicked(24);
  rig.sim.bus->Unplug(rig.device);
  rig.RunTasks();
  rig.sim.bus->Plug(rig.device);
  rig.sim.hid.CloseAll();
  rig.sim.List(rig.device, 301, kModeCable);
  EXPECT_TRUE(ResyncLighting(*rig.rules));
  const SimKeyboardState state = rig.State();
  EXPECT_EQ(state.lighting.mode, 24);
  EXPECT_EQ(state.customLights, 1);
  EXPECT_EQ(state.beginColours, 1);
  EXPECT_EQ(state.storedColours[3 * 22], 0xFF);  // W
}

namespace {

// Paints the hundred keys of the picture a colour that changes every frame.
class HundredKeys : public LiveColourSource {
 public:
  explicit HundredKeys(std::vector<int> codes) : codes_(std::move(codes)) {}
  void DrawLiveColours(LivePicture& picture) override {
    const uint32_t step = static_cast<uint32_t>(++frames);
    for (size_t i = 0; i < codes_.size(); ++i)
      picture.SetKeyColour(codes_[i],
                           (static_cast<uint32_t>(i) * 0x030507 + step * 0x010101) & 0xFFFFFF);
  }
  std::atomic<int> frames{0};

 private:
  std::vector<int> codes_;
};

using LiveLightingTest = LightPageFixture;

}  // namespace

// The worker's idle cycle sets the colours of a hundred keys on the picture and streams them
// while the UI thread paints it (run under ThreadSanitizer by the sanitizer build); the keyboard
// ends with the picture's colours at every light index.
TEST_F(LiveLightingTest, TheWorkerStreamsThePicturesColoursWhileTheUiThreadPaintsIt) {
  auto cable = rig_.ConnectCable();
  RegisterLightingTasks(rules_, rig_.tasks);
  RegisterLiveLighting(rules_, rig_.worker);
  page_.SetRules(&rules_);
  ASSERT_TRUE(host_.Open(page_));
  LightPictureForwarder forwarder{page_};
  DescriptionLoader(model_, L"" VANTOR_PROGRAM_DIR, &forwarder).LoadDeviceList(301);
  rules_.RefreshLightModes();
  int screenMode = 0;
  for (const LightModeDescriptor& mode : model_.lightModes)
    if (mode.attribute & LIGHT_CAP_SCREEN) screenMode = mode.mode;
  ASSERT_NE(screenMode, 0);
  rules_.OnModeClicked(screenMode);
  std::vector<int> codes;
  for (const LayoutKey& key : model_.keys)
    if (codes.size() < 100) codes.push_back(key.code);
  ASSERT_EQ(codes.size(), 100u);
  HundredKeys source(codes);
  rules_.SetScreenSource(&source);
  rules_.SetLivePicture(&page_.Live());
  rig_.view.lightingShown = true;
  Pump();

  std::atomic<bool> done{false};
  std::atomic<int> paints{0};
  std::thread worker([&] {
    while (paints == 0) std::this_thread::yield();  // the two run side by side
    for (int i = 0; i < 100; ++i) rig_.worker.Cycle();
    done = true;
  });
  do {
    host_.InvalidateRect();
    Pump();
    ++paints;
  } while (!done);
  worker.join();
  Pump();
  EXPECT_GE(source.frames.load(), 100);
  EXPECT_GT(paints.load(), 1);

  const SimKeyboardState state = cable->Keyboard()->State();
  EXPECT_GE(state.liveFrames, 100);
  EXPECT_EQ(state.beginColours, 1);
  const ColourTable expected = BuildColourTable(page_.KeyColours(), model_.lightIndexByCode);
  for (int index = 0; index < 108; ++index)
    ASSERT_EQ(state.liveColours[3 * index] | (state.liveColours[3 * index + 1] << 8) |
                  (state.liveColours[3 * index + 2] << 16),
              expected.Get(index))
        << index;
  for (int code : codes)
    EXPECT_EQ(page_.Keyboard()->GetKeyColor(static_cast<uint32_t>(code)),
              expected.Get(model_.lightIndexByCode.at(code)));
}
