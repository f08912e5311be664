#include "emulator/bus_hotplug.h"

BusHotplugSource::BusHotplugSource(std::shared_ptr<SimulatedBus> bus) : bus_(std::move(bus)) {}

BusHotplugSource::~BusHotplugSource() { Stop(); }

bool BusHotplugSource::Start(DeviceChangeCallback callback) {
  std::lock_guard guard(lock_);
  if (listenerId_ != 0 || !bus_ || !callback) return false;
  listenerId_ = bus_->AddListener(std::move(callback));
  lastListenerId_ = listenerId_;
  return true;
}

void BusHotplugSource::Stop() {
  int id;
  {
    std::lock_guard guard(lock_);
    listenerId_ = 0;
    id = lastListenerId_;
  }
  // Outside the lock: the delivery waited for may itself call Running() or Stop(). A
  // second stop waits for the same delivery as the first.
  if (id != 0) bus_->RemoveListener(id);
}

bool BusHotplugSource::Running() const {
  std::lock_guard guard(lock_);
  return listenerId_ != 0;
}
