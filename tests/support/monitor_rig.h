#pragma once
// The device monitor against the simulated keyboard: a FakeClock, the simulated bus behind a
// back end that records which interfaces are opened and still open, KeyboardHid, a view that
// records what is shown, and the shipped identities of data/config.xml.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/text_utf.h"
#include "device/description_loader.h"
#include "device/device_monitor.h"
#include "device/keyboard_hid.h"
#include "emulator/emulator_backend.h"
#include "emulator/shipped_identity.h"
#include "emulator/simulated_bus.h"
#include "support/recording_view.h"

// An emulator back end that counts every open and knows which handles are still open.
class TrackingBackend : public HidBackend {
 public:
  explicit TrackingBackend(std::shared_ptr<SimulatedBus> bus) : inner_(std::move(bus)) {}
  std::vector<HidDeviceInfo> Enumerate() override { return inner_.Enumerate(); }
  std::unique_ptr<HidDevice> Open(const std::string& path) override {
    int error = 0;
    return OpenReportingError(path, &error);
  }
  std::unique_ptr<HidDevice> OpenReportingError(const std::string& path, int* error) override {
    std::unique_ptr<HidDevice> device = inner_.OpenReportingError(path, error);
    if (!device) return nullptr;
    std::lock_guard guard(lock_);
    ++opened_[path];
    ++open_[path];
    return std::make_unique<Tracked>(std::move(device), this, path);
  }
  int Opened(const std::string& path) const {
    std::lock_guard guard(lock_);
    auto it = opened_.find(path);
    return it == opened_.end() ? 0 : it->second;
  }
  int StillOpen(const std::string& path) const {
    std::lock_guard guard(lock_);
    auto it = open_.find(path);
    return it == open_.end() ? 0 : it->second;
  }

 private:
  class Tracked : public HidDevice {
   public:
    Tracked(std::unique_ptr<HidDevice> inner, TrackingBackend* owner, std::string path)
        : inner_(std::move(inner)), owner_(owner), path_(std::move(path)) {}
    ~Tracked() override {
      std::lock_guard guard(owner_->lock_);
      --owner_->open_[path_];
    }
    int Write(const uint8_t* d, size_t n) override { return inner_->Write(d, n); }
    int Read(uint8_t* d, size_t n, int t) override { return inner_->Read(d, n, t); }
    int SendFeatureReport(const uint8_t* d, size_t n) override {
      return inner_->SendFeatureReport(d, n);
    }
    int GetFeatureReport(uint8_t* d, size_t n) override { return inner_->GetFeatureReport(d, n); }
    std::wstring LastError() const override { return inner_->LastError(); }

   private:
    std::unique_ptr<HidDevice> inner_;
    TrackingBackend* owner_;
    std::string path_;
  };

  EmulatorBackend inner_;
  mutable std::mutex lock_;
  std::map<std::string, int> opened_;
  std::map<std::string, int> open_;
};

// The shipped config.xml as the loader reads it.
inline KeyboardModel ShippedDescription() {
  KeyboardModel model;
  DescriptionLoader(model, WideFromUtf8(VANTOR_SOURCE_DIR "/data"), nullptr).LoadDeviceList();
  return model;
}
// The identities of the shipped config.xml.
inline std::vector<DeviceModeEntry> ShippedModes() { return ShippedDescription().deviceModes; }

struct MonitorRig {
  FakeClock clock;
  std::shared_ptr<SimulatedBus> bus = std::make_shared<SimulatedBus>(&clock);
  std::shared_ptr<TrackingBackend> backend = std::make_shared<TrackingBackend>(bus);
  KeyboardHid hid{backend, &clock};
  RecordingView view;
  std::vector<UpdateDrive> drives;
  mutable std::mutex queuedLock;
  std::vector<MonitorFollowUp> queued;
  DeviceMonitor monitor{hid, view, [this](MonitorFollowUp followUp) { Queue(followUp); }, &clock};

  explicit MonitorRig(bool withIdentities = true) {
    monitor.SetDriveLister([this] { return drives; });
    if (withIdentities) {
      const KeyboardModel shipped = ShippedDescription();
      for (const DeviceModeEntry& entry : shipped.deviceModes) monitor.AddIdentity(entry);
      monitor.SetDeviceType(shipped.device_type);  // the model selected at start-up
    }
  }
  virtual ~MonitorRig() = default;

  virtual void Queue(MonitorFollowUp followUp) {
    std::lock_guard guard(queuedLock);
    queued.push_back(followUp);
  }
  std::vector<MonitorFollowUp> TakeQueued() {
    std::lock_guard guard(queuedLock);
    std::vector<MonitorFollowUp> taken;
    taken.swap(queued);
    return taken;
  }

  std::shared_ptr<SimulatedDevice> Plug(int deviceType, SimConnection connection) {
    return PlugShipped(*bus, deviceType, connection);
  }
  // The vendor collection's path of a plugged device.
  static std::string VendorPath(const SimulatedDevice& device) { return device.PathOf(1); }

  // Accepted output reports that reached one interface.
  std::vector<SimJournalEntry> OutputsTo(const std::string& path) const {
    std::vector<SimJournalEntry> result;
    for (const SimJournalEntry& e : bus->Journal().OfKind(SimReportKind::Output)) {
      if (e.path == path) result.push_back(e);
    }
    return result;
  }
};
