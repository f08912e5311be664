#pragma once
// The HID back end over the simulated bus: enumeration lists the plugged simulated
// interfaces and Open hands out handles that talk to the simulated devices. Given a real back
// end too, it lists and opens the real interfaces beside the simulated ones (a simulated
// keyboard plugged into a program that keeps watching for real ones).
#include <memory>

#include "device/hid_backend.h"
#include "emulator/simulated_bus.h"

class EmulatorBackend final : public HidBackend {
 public:
  explicit EmulatorBackend(std::shared_ptr<SimulatedBus> bus,
                           std::shared_ptr<HidBackend> real = nullptr);

  std::vector<HidDeviceInfo> Enumerate() override;
  std::unique_ptr<HidDevice> Open(const std::string& path) override;
  std::unique_ptr<HidDevice> OpenReportingError(const std::string& path, int* error) override;

  SimulatedBus& Bus() const { return *bus_; }
  const std::shared_ptr<HidBackend>& Real() const { return real_; }

 private:
  std::shared_ptr<SimulatedBus> bus_;
  std::shared_ptr<HidBackend> real_;
};
