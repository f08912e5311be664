#include "emulator/bus_hotplug.h"

BusHotplugSource::BusHotplugSource(std::shared_ptr<SimulatedBus> bus) : bus_(std::move(bus)) {}

BusHotplugSource::~BusHotplugSource() { Stop(); }

bool BusHotplugSource::Start(DeviceChangeCallback callback) {
  std::lock_guard guard(lock_);
  if (listener_id_ != 0 || !bus_ || !callback) return false;
  listener_id_ = bus_->AddListener(std::move(callback));
  last_listener_id_ = listener_id_;
  return true;
}

void BusHotplugSource::Stop() {
  int id;
  {
    std::lock_guard guard(lock_);
    listener_id_ = 0;
    id = last_listener_id_;
  }
  // Outside the lock: the delivery waited for may itself call Running() or Stop(). A
  // second stop waits for the same delivery as the first.
  if (id != 0) bus_->RemoveListener(id);
}

bool BusHotplugSource::Running() const {
  std::lock_guard guard(lock_);
  return listener_id_ != 0;
}
