// The sleep watch against a logind played by the test on the test bus: the delay lock taken at
// start, released only once the sink has finished before sleep, taken again after the resume;
// and no logind at all.
#include "platform/sleep_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "support/fake_login1.h"

namespace {

template <typename Pred>
bool Eventually(Pred pred) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::string SessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address ? address : "";
}

TEST(SleepWatchSessionBus, TheLockIsHeldUntilTheSinkIsReadyAndTakenAgainAfterTheResume) {
  ASSERT_FALSE(SessionBus().empty()) << "run under the test services";
  test_support::FakeLogin1 logind;
  ASSERT_TRUE(logind.Owned());
  std::mutex lock;
  std::vector<bool> told;
  std::atomic<bool> finishing{false};
  SleepWatchOptions options;
  options.bus_address = SessionBus();
  SleepWatch watch(options, [&](bool sleeping) {
    if (sleeping) {
      finishing = true;
      // The task in progress takes a while; the lock must stay held meanwhile.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::lock_guard guard(lock);
    told.push_back(sleeping);
  });
  watch.Start();
  ASSERT_TRUE(Eventually([&] { return watch.Inhibiting() && logind.Held(0); }));
  EXPECT_EQ(logind.Modes(), std::vector<std::string>{"delay"});

  logind.PrepareForSleep(true);
  ASSERT_TRUE(Eventually([&] { return finishing.load(); }));
  EXPECT_TRUE(logind.Held(0));  // the sink has not finished yet
  ASSERT_TRUE(Eventually([&] { return !logind.Held(0); }));
  EXPECT_FALSE(watch.Inhibiting());

  logind.PrepareForSleep(false);
  ASSERT_TRUE(Eventually([&] { return logind.Held(1); }));
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard guard(lock);
    return told.size() == 2;
  }));
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  EXPECT_TRUE(watch.Inhibiting());

  watch.Stop();
  EXPECT_FALSE(logind.Held(1));  // stopping releases the lock
}

TEST(SleepWatchSessionBus, WithoutLogindNothingHappensAndStopReturns) {
  ASSERT_FALSE(SessionBus().empty()) << "run under the test services";
  int calls = 0;
  SleepWatchOptions options;
  options.bus_address = SessionBus();  // a bus on which nobody plays logind
  SleepWatch watch(options, [&](bool) { ++calls; });
  watch.Start();
  watch.Stop();
  EXPECT_FALSE(watch.Inhibiting());

  options.bus_address = "unix:path=/nonexistent/bus";
  SleepWatch nowhere(options, [&](bool) { ++calls; });
  nowhere.Start();
  nowhere.Stop();
  EXPECT_EQ(calls, 0);
}

}  // namespace
