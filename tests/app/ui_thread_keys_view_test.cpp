#include "app/ui_thread_keys_view.h"

#include <gtest/gtest.h>

#include <thread>

#include "app/window_system_poster.h"
#include "keys/keys_rig.h"
#include "tessel/core/backend/headless_backend.h"
#include "tessel/core/backend/window_system.h"

class UiThreadKeysViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSystem::Get().Reset();
    WindowSystem::Get().SetBackend(std::make_unique<HeadlessBackend>());
  }
  void TearDown() override { WindowSystem::Get().Reset(); }
  WindowSystemPoster poster;
  RecordingKeysView window;
};

// The page-loading task fills the list from the worker: the window hears of it on the UI
// thread, in order, and questions asked off the UI thread are answered no.
TEST_F(UiThreadKeysViewTest, WorkerCallsArriveOnTheUiThreadAndQuestionsStayThere) {
  window.confirmAnswer = true;
  window.customKey = [](const CustomKeyRequest&) { return true; };
  UiThreadKeysView view(poster, window);
  bool confirmed = true, edited = true;
  std::thread([&] {
    view.ShowProfileList({{1, L"Profile 1"}}, 0);
    view.ShowLayer(1);
    view.QueueTask(KeysTask::kSendKeys);
    confirmed = view.Confirm(290, 291);
    edited = view.EditCustomKey(CustomKeyRequest{30, 1, 0, 3});
  }).join();
  EXPECT_TRUE(window.items.empty());
  EXPECT_FALSE(confirmed);
  EXPECT_FALSE(edited);

  WindowSystem::Get().PumpPending();
  EXPECT_EQ(window.items, (std::vector<ProfileItem>{{1, L"Profile 1"}}));
  EXPECT_EQ(window.layer, 1);
  EXPECT_EQ(window.queued, std::vector<KeysTask>{KeysTask::kSendKeys});
  EXPECT_TRUE(view.Confirm(290, 291));  // on the UI thread the window answers
  EXPECT_TRUE(view.EditCustomKey(CustomKeyRequest{30, 1, 0, 3}));
}

TEST_F(UiThreadKeysViewTest, CallsQueuedWhenTheAdaptorGoesReachNobody) {
  {
    UiThreadKeysView view(poster, window);
    std::thread([&] { view.ShowLayer(1); }).join();
  }
  WindowSystem::Get().PumpPending();
  EXPECT_EQ(window.layer, -1);
}
