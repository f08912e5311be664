/*
 * Keeps the simulated devices that are plugged in, gives each interface a node path, lists the
 * interfaces as HidDeviceInfo, finds a device by path and tells listeners of arrivals and
 * removals. lock_ guards the device list and node counter; listener_lock_ guards the listeners and
 * the marks of deliveries in progress. Notifications run only after lock_ is released.
 * RemoveListener waits on delivered_ until no other thread is inside that listener's callback, and
 * Notify signals it after every call.
 */
#include "emulator/simulated_bus.h"

#include <algorithm>

#include "device/interface_path.h"

// A null clock falls back to the steady clock; a single journal is handed to each device attached.
SimulatedBus::SimulatedBus(Clock* clock, std::string nodeName)
    : clock_(clock ? clock : &SteadyClock::Instance()),
      journal_(std::make_shared<SimJournal>()),
      node_name_(std::move(nodeName)) {}

SimulatedBus::~SimulatedBus() {
  std::lock_guard<std::mutex> guard(lock_);
  // Devices still plugged are detached here without any removal being notified.
  for (const auto& device : devices_) device->DetachLocked();
  devices_.clear();
}

void SimulatedBus::Plug(const std::shared_ptr<SimulatedDevice>& device) {
  if (!device) return;
  std::vector<std::wstring> texts;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Plugging a device that is already on the bus does nothing and notifies nothing.
    if (std::find(devices_.begin(), devices_.end(), device) != devices_.end()) return;
    std::vector<std::string> paths;
    for (size_t i = 0; i < device->Identity().interfaces.size(); ++i) {
      // The counter only grows: with node name "sim" and counter 4, three interfaces get
      // /dev/sim4, /dev/sim5 and /dev/sim6, and a device plugged again gets new paths.
      paths.push_back("/dev/" + node_name_ + std::to_string(next_node_++));
    }
    device->AttachLocked(this, journal_, clock_, paths);
    devices_.push_back(device);
    texts = PathTexts(*device, paths);
  }
  // Outside lock_, so a listener may plug, unplug or enumerate from its callback.
  Notify(DeviceChange::kArrival, texts);
}

void SimulatedBus::Unplug(const std::shared_ptr<SimulatedDevice>& device) {
  std::vector<std::wstring> texts;
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = std::find(devices_.begin(), devices_.end(), device);
    if (it == devices_.end()) return;
    // Texts are built before DetachLocked so the removal names the paths the device had.
    texts = PathTexts(*device, device->Paths());
    device->DetachLocked();
    devices_.erase(it);
  }
  Notify(DeviceChange::kRemoveComplete, texts);
}

std::vector<std::shared_ptr<SimulatedDevice>> SimulatedBus::Devices() const {
  std::lock_guard<std::mutex> guard(lock_);
  return devices_;
}

std::shared_ptr<SimulatedDevice> SimulatedBus::PlugNew(
    int deviceType, SimConnection connection, std::shared_ptr<SimulatedKeyboard> keyboard) {
  if (!keyboard) keyboard = std::make_shared<SimulatedKeyboard>(deviceType);
  // Unlike PlugShipped, the identity here is DefaultIdentity as it stands.
  auto device = std::make_shared<SimulatedDevice>(
      SimulatedDevice::DefaultIdentity(deviceType, connection), connection, std::move(keyboard));
  Plug(device);
  return device;
}

std::vector<HidDeviceInfo> SimulatedBus::Enumerate() const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<HidDeviceInfo> result;
  for (const auto& device : devices_) {
    const SimIdentity& id = device->Identity();
    std::vector<std::string> paths = device->Paths();
    // One entry per interface, bounded by both the interface list and the paths.
    for (size_t i = 0; i < id.interfaces.size() && i < paths.size(); ++i) {
      HidDeviceInfo info;
      info.path = paths[i];
      info.vendorId = id.vid;
      info.productId = id.pid;
      info.releaseNumber = id.release;
      info.usagePage = id.interfaces[i].usagePage;
      info.usage = id.interfaces[i].usage;
      info.interfaceNumber = id.interfaces[i].number;
      info.product = id.product;
      result.push_back(std::move(info));
    }
  }
  return result;
}

std::shared_ptr<SimulatedDevice> SimulatedBus::Find(const std::string& path,
                                                    int* interfaceNumber) const {
  std::lock_guard<std::mutex> guard(lock_);
  for (const auto& device : devices_) {
    std::vector<std::string> paths = device->Paths();
    const auto& interfaces = device->Identity().interfaces;
    for (size_t i = 0; i < interfaces.size() && i < paths.size(); ++i) {
      if (paths[i] != path) continue;
      // The matching interface's number goes out through the pointer when one is given; no match
      // gives nullptr.
      if (interfaceNumber) *interfaceNumber = interfaces[i].number;
      return device;
    }
  }
  return nullptr;
}

int SimulatedBus::AddListener(DeviceChangeCallback callback) {
  std::lock_guard<std::mutex> guard(listener_lock_);
  int id = next_listener_++;
  // Held by shared_ptr so a delivery in progress keeps the callback alive after the listener is
  // erased.
  listeners_[id] = std::make_shared<const DeviceChangeCallback>(std::move(callback));
  return id;
}

void SimulatedBus::RemoveListener(int id) {
  std::unique_lock<std::mutex> guard(listener_lock_);
  listeners_.erase(id);
  const std::thread::id self = std::this_thread::get_id();
  // Deliveries of this id by the calling thread itself are not waited for, so a listener removing
  // itself from within its own callback does not wait on itself.
  delivered_.wait(guard, [&] {
    auto [first, last] = delivering_.equal_range(id);
    return std::all_of(first, last, [&](const auto& entry) { return entry.second == self; });
  });
}

std::vector<std::wstring> SimulatedBus::PathTexts(const SimulatedDevice& device,
                                                  const std::vector<std::string>& paths) const {
  std::vector<std::wstring> texts;
  const SimIdentity& id = device.Identity();
  for (size_t i = 0; i < id.interfaces.size() && i < paths.size(); ++i) {
    InterfacePathParts parts;
    parts.vendorId = id.vid;
    parts.productId = id.pid;
    parts.interfaceNumber = id.interfaces[i].number;
    parts.deviceNode = paths[i];
    texts.push_back(BuildInterfacePath(parts));
  }
  return texts;
}

void SimulatedBus::Notify(DeviceChange event, const std::vector<std::wstring>& paths) {
  const std::thread::id self = std::this_thread::get_id();
  std::vector<int> ids;
  {
    std::lock_guard<std::mutex> guard(listener_lock_);
    // A snapshot: a listener added during this notification is not called for it, and one removed
    // meanwhile is skipped by the lookup below.
    for (const auto& entry : listeners_) ids.push_back(entry.first);
  }
  // Path by path, each listener still registered is called: three paths and two listeners make six
  // calls.
  for (const auto& path : paths) {
    for (int id : ids) {
      // Called outside the lock (a listener may plug, unplug or stop listening), but only
      // while still registered, and marked as running so that a removal waits for it.
      std::shared_ptr<const DeviceChangeCallback> callback;
      std::multimap<int, std::thread::id>::iterator mark;
      {
        std::lock_guard<std::mutex> guard(listener_lock_);
        auto it = listeners_.find(id);
        if (it == listeners_.end()) continue;
        callback = it->second;
        mark = delivering_.emplace(id, self);
      }
      (*callback)(event, path);
      callback.reset();  // a removed listener's callback is destroyed before the wait ends
      {
        std::lock_guard<std::mutex> guard(listener_lock_);
        // The mark goes before the signal so a waiting RemoveListener sees this delivery finished.
        delivering_.erase(mark);
      }
      delivered_.notify_all();
    }
  }
}
