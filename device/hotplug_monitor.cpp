/*
 * Turns udev hidraw add and remove events into DeviceChange callbacks that carry the interface
 * path text. Start records the interfaces already present in known_paths_, opens a netlink monitor
 * and an eventfd, then runs Run on a thread that polls both descriptors. An add remembers the
 * node's path, and a remove looks that path up and erases it, so a removal reports the text seen
 * at arrival. Stop clears running_ under stop_lock_ and then signals both the condition variable
 * and the eventfd, so that a back-off pause and a blocked poll both end before the join.
 */
#include "device/hotplug_monitor.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "device/udev_hid_path.h"

namespace {

// The back-off pause doubles from this value with each failure in a row, up to kLongestBackOffMs.
constexpr int kFirstBackOffMs = 10;
constexpr int kLongestBackOffMs = 1000;

}  // namespace

// A null clock or poll function falls back to the steady clock and the system poll().
HotplugMonitor::HotplugMonitor(Clock* clock, PollFunction poll)
    : clock_(clock ? clock : &SteadyClock::Instance()),
      poll_(poll ? std::move(poll) : PollFunction(::poll)) {}

HotplugMonitor::~HotplugMonitor() { Stop(); }

// The map is keyed by device node. It is empty when udev cannot be created, and it skips devices
// that have no node or whose path text cannot be built.
std::map<std::string, std::wstring> HotplugMonitor::PresentInterfaces() {
  std::map<std::string, std::wstring> present;
  udev* u = udev_new();
  if (!u) return present;
  udev_enumerate* e = udev_enumerate_new(u);
  if (e) {
    udev_enumerate_add_match_subsystem(e, "hidraw");
    udev_enumerate_scan_devices(e);
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e)) {
      udev_device* dev = udev_device_new_from_syspath(u, udev_list_entry_get_name(entry));
      if (!dev) continue;
      const char* node = udev_device_get_devnode(dev);
      if (auto path = InterfacePathOfHidraw(dev); path && node) present[node] = *path;
      udev_device_unref(dev);
    }
    udev_enumerate_unref(e);
  }
  udev_unref(u);
  return present;
}

bool HotplugMonitor::Start(DeviceChangeCallback callback) {
  // When already running, the call answers true and keeps the earlier callback.
  if (running_.load()) return true;
  Stop();  // a thread that gave up: join it and release what it used
  udev_ = udev_new();
  if (!udev_) return false;
  monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
  if (!monitor_ ||
      udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor_) < 0) {
    // Here Stop only releases the udev objects created so far, because no thread exists yet.
    Stop();
    return false;
  }
  wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd_ < 0) {
    Stop();
    return false;
  }
  {
    std::lock_guard guard(known_lock_);
    // Taken before the thread starts, so a device present at start-up that is later removed still
    // has its path text to report.
    known_paths_ = PresentInterfaces();
  }
  callback_ = std::move(callback);
  // Set before the thread starts, so Run's loop condition holds on entry.
  running_ = true;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void HotplugMonitor::Stop() {
  if (thread_.joinable()) {
    {
      std::lock_guard guard(stop_lock_);
      // Cleared under stop_lock_ so that BackOff cannot check running_ and then miss the
      // notification before it waits.
      running_ = false;
    }
    stop_wake_.notify_all();
    const uint64_t one = 1;
    // Makes the eventfd readable, which ends a poll that waits without a time-out. The write's
    // result is ignored.
    [[maybe_unused]] ssize_t n = write(wake_fd_, &one, sizeof(one));
    thread_.join();
  }
  // Also covers the case where the thread has already given up and left nothing to join.
  running_ = false;
  if (wake_fd_ >= 0) close(wake_fd_);
  wake_fd_ = -1;
  if (monitor_) udev_monitor_unref(monitor_);
  monitor_ = nullptr;
  if (udev_) udev_unref(udev_);
  udev_ = nullptr;
}

void HotplugMonitor::Run() {
  // Slot 0 is the udev socket and slot 1 is the eventfd used to stop the thread.
  pollfd fds[2] = {{udev_monitor_get_fd(monitor_), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  int failures = 0;
  while (running_.load()) {
    fds[0].revents = fds[1].revents = 0;
    const int ready = poll_(fds, 2, -1);
    // The wake is checked first, so a stop wins over a pending device event.
    if (ready > 0 && fds[1].revents) break;  // woken to stop
    // A failed wait, or a socket in error, would fail again at once: never spin on it.
    if (ready < 0 || (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) {
      if (++failures >= kFailuresBeforeGivingUp) break;
      BackOff(failures);
      continue;
    }
    // Any successful wait resets the count, so only failures in a row lead to giving up.
    failures = 0;
    if (!(fds[0].revents & POLLIN)) continue;
    udev_device* dev = udev_monitor_receive_device(monitor_);
    if (!dev) continue;
    const char* action = udev_device_get_action(dev);
    const char* node = udev_device_get_devnode(dev);
    std::wstring path;
    // Actions other than add and remove leave path empty, so no callback follows.
    DeviceChange event = DeviceChange::kArrival;
    if (action && node && std::strcmp(action, "add") == 0) {
      if (auto built = InterfacePathOfHidraw(dev)) {
        path = *built;
        std::lock_guard guard(known_lock_);
        known_paths_[node] = path;
      }
    } else if (action && node && std::strcmp(action, "remove") == 0) {
      event = DeviceChange::kRemoveComplete;
      std::lock_guard guard(known_lock_);
      // A removal of a node never seen arriving yields an empty path and no callback.
      if (auto it = known_paths_.find(node); it != known_paths_.end()) {
        path = it->second;
        known_paths_.erase(it);
      }
    }
    udev_device_unref(dev);
    // The callback runs on this thread after known_lock_ has been released.
    if (!path.empty() && callback_) callback_(event, path);
  }
  // After a break, Running() reports false, which tells the program that the monitor gave up.
  running_ = false;
}

void HotplugMonitor::BackOff(int failures) {
  // Pauses by failure count: 1 gives 10 ms, 2 gives 20 ms, and 7 gives 640 ms; 8 would give 1280
  // ms, which is capped at 1000. Capping the shift at 16 keeps the int shift from overflowing.
  const int shift = std::min(failures - 1, 16);
  const int pause_ms = std::min(kFirstBackOffMs << shift, kLongestBackOffMs);
  const int64_t deadline = clock_->NowUs() + int64_t{pause_ms} * 1000;
  std::unique_lock guard(stop_lock_);
  // Loops because the wait can return before the deadline, and it stops early once Stop has
  // cleared running_.
  while (running_.load() && clock_->NowUs() < deadline) {
    clock_->WaitUntil(stop_wake_, guard, deadline);
  }
}
