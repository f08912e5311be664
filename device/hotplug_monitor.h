#pragma once
// Watches HID interfaces come and go. The udev monitor (subsystem "hidraw") runs on a
// background thread and reports each arrival and removal with the interface path text
// (see interface_path.h); the simulated keyboard reports through the same callback.
//
// Should waiting on the udev socket keep failing, the thread backs off (10 ms, doubling up
// to 1 s) and after ten failures in a row gives up: Running() turns false and the program
// sees devices only at start-up and on a rescan, as without udev.
#include <poll.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "device/clock.h"

// The device-change events, numbered as the window messages they stand for.
enum class DeviceChange : unsigned {
  kArrival = 0x8000,         // DBT_DEVICEARRIVAL
  kRemoveComplete = 0x8004,  // DBT_DEVICEREMOVECOMPLETE
};

using DeviceChangeCallback = std::function<void(DeviceChange event, const std::wstring& path)>;

class HotplugMonitor {
 public:
  // How the thread waits for events; tests put a failing one in place of poll().
  using PollFunction = std::function<int(pollfd* fds, nfds_t count, int timeout_ms)>;
  static constexpr int kFailuresBeforeGivingUp = 10;

  // The clock times the back-off after a failed wait.
  explicit HotplugMonitor(Clock* clock = &SteadyClock::Instance(), PollFunction poll = nullptr);
  ~HotplugMonitor();
  HotplugMonitor(const HotplugMonitor&) = delete;
  HotplugMonitor& operator=(const HotplugMonitor&) = delete;

  // Starts listening; the callback runs on the monitor's thread. False when udev is not
  // available (the program then only sees devices at start-up and on a manual rescan).
  bool Start(DeviceChangeCallback callback);
  // Stops the thread and waits for it (a back-off pause is cut short); safe to call more
  // than once, and after the thread gave up.
  void Stop();
  bool Running() const { return running_.load(); }

  // The path texts of the hidraw interfaces present now.
  static std::map<std::string, std::wstring> PresentInterfaces();

 private:
  void Run();
  // A wait failed for the `failures`th time in a row: pause before the next one.
  void BackOff(int failures);

  Clock* clock_;
  PollFunction poll_;
  std::mutex stop_lock_;
  std::condition_variable stop_wake_;  // ends a back-off pause when stopping
  DeviceChangeCallback callback_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  int wake_fd_ = -1;
  struct udev* udev_ = nullptr;
  struct udev_monitor* monitor_ = nullptr;
  // Removal events carry no parent information any more, so the path text of each
  // interface is remembered from its arrival.
  std::mutex known_lock_;
  std::map<std::string, std::wstring> known_paths_;
};
