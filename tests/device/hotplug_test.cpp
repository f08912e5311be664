#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "device/hotplug_monitor.h"
#include "device/interface_path.h"
#include "device/update_drives.h"

TEST(InterfacePath, BuildsTheUpperCaseTextThatFiltersMatch) {
  struct Case {
    InterfacePathParts parts;
    std::wstring expected;
  } cases[] = {
      {{0x3a5c, 0x0301, 1, "/dev/hidraw3", false}, L"VID_3A5C&PID_0301&MI_01#/DEV/HIDRAW3"},
      {{0x1A2B, 0x3C4D, 3, "/dev/hidraw10", false}, L"VID_1A2B&PID_3C4D&MI_03#/DEV/HIDRAW10"},
      {{0x0001, 0x0002, -1, "/dev/hidraw0", false}, L"VID_0001&PID_0002#/DEV/HIDRAW0"},
      {{0x3a5c, 0x0301, 0, "/dev/hidraw5", true},
       L"VID_3A5C&PID_0301&MI_00&{00001812-0000-1000-8000-00805F9B34FB}#/DEV/HIDRAW5"},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildInterfacePath(c.parts), c.expected);
  // A config.xml filter is a plain substring of the path text.
  EXPECT_NE(BuildInterfacePath(cases[0].parts).find(L"VID_3A5C&PID_0301&MI_01"),
            std::wstring::npos);
}

TEST(HotplugMonitor, StartsAndStopsCleanlyWithoutDevices) {
  HotplugMonitor monitor;
  int calls = 0;
  const bool started = monitor.Start([&](DeviceChange, const std::wstring&) { ++calls; });
  if (started) EXPECT_TRUE(monitor.Running());
  monitor.Stop();
  EXPECT_FALSE(monitor.Running());
  monitor.Stop();  // twice is harmless
  // Start again after a stop.
  if (started) {
    EXPECT_TRUE(monitor.Start([&](DeviceChange, const std::wstring&) { ++calls; }));
    monitor.Stop();
  }
  EXPECT_EQ(calls, 0);
}

namespace {

// A clock whose pauses never end by themselves: only a notification ends them.
class EndlessPauseClock : public Clock {
 public:
  int64_t NowUs() const override { return 0; }
  void SleepMs(int) override {}
  void WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                 int64_t) override {
    cv.wait(lock);
  }
};

}  // namespace

TEST(HotplugMonitor, WaitsThatKeepFailingBackOffAndThenGiveUp) {
  struct Case {
    const char* name;
    int succeeding_first;  // waits that succeed (no event) before the failures start
    std::function<int(pollfd*)> fail;
  } cases[] = {
      {"poll fails", 0,
       [](pollfd*) {
         errno = EIO;
         return -1;
       }},
      {"socket in error", 0,
       [](pollfd* fds) {
         fds[0].revents = POLLNVAL;
         return 1;
       }},
      {"failures after a success", 3,
       [](pollfd* fds) {
         fds[0].revents = POLLERR;
         return 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    const int64_t started = clock.NowUs();
    std::atomic<int> waits{0};
    HotplugMonitor monitor(&clock, [&](pollfd* fds, nfds_t, int) {
      if (++waits > 1000) {  // a thread that spins is woken to stop: fail, not hang
        fds[1].revents = POLLIN;
        return 1;
      }
      return waits <= c.succeeding_first ? 0 : c.fail(fds);
    });
    if (!monitor.Start([](DeviceChange, const std::wstring&) {})) {
      GTEST_SKIP() << "no udev monitor on this machine";
    }
    // The thread ends by itself after a bounded number of waits.
    while (monitor.Running()) std::this_thread::yield();
    const int made = c.succeeding_first + HotplugMonitor::kFailuresBeforeGivingUp;
    EXPECT_EQ(waits.load(), made);
    // 10, 20, 40 ... 640, 1000, 1000 ms between the ten failed waits.
    EXPECT_EQ(clock.NowUs() - started, int64_t{3270} * 1000);
    // A monitor that gave up starts again.
    ASSERT_TRUE(monitor.Start([](DeviceChange, const std::wstring&) {}));
    while (monitor.Running()) std::this_thread::yield();
    EXPECT_EQ(waits.load(), made + HotplugMonitor::kFailuresBeforeGivingUp);
    monitor.Stop();
  }
}

TEST(HotplugMonitor, StopEndsABackOffPause) {
  EndlessPauseClock clock;
  std::atomic<int> waits{0};
  HotplugMonitor monitor(&clock, [&](pollfd*, nfds_t, int) {
    ++waits;
    errno = ENOMEM;
    return -1;
  });
  if (!monitor.Start([](DeviceChange, const std::wstring&) {})) {
    GTEST_SKIP() << "no udev monitor on this machine";
  }
  while (waits.load() == 0) std::this_thread::yield();
  monitor.Stop();  // would wait forever if the pause were not cut short
  EXPECT_FALSE(monitor.Running());
  EXPECT_EQ(waits.load(), 1);
}

TEST(UpdateDrives, CountsByVendorAndProduct) {
  const std::vector<UpdateDrive> drives = {
      {"/dev/sdb", kUpdateModeVendor, kKeyboardUpdateProduct, 0x100},
      {"/dev/sdc", kUpdateModeVendor, kKeyboardUpdateProduct, 0x100},
      {"/dev/sdd", kUpdateModeVendor, kReceiverUpdateProduct, 0x100},
      {"/dev/sde", 0x1234, kKeyboardUpdateProduct, 0x100},
  };
  EXPECT_EQ(CountUpdateDrives(drives, kKeyboardUpdateProduct), 2);
  EXPECT_EQ(CountUpdateDrives(drives, kReceiverUpdateProduct), 1);
  EXPECT_EQ(CountUpdateDrives(drives, -1), 3);
  EXPECT_EQ(CountUpdateDrives({}, -1), 0);
  // This machine has no update-mode drives; the real lookup must still run cleanly.
  EXPECT_EQ(FindUpdateDrives(kKeyboardUpdateProduct), 0);
}
