/*
 * Plugs a simulated keyboard into a SimulatedBus and unplugs it again, switching the store between
 * the simulated and the real database folders around each change. The first Start wraps the HID
 * layer's back end in an EmulatorBackend and starts the bus's hot-plug source, whose arrivals
 * reach the device monitor through `deliver`. Both stay in place after Stop. Start and Stop run
 * under lock_, and the caption change reaches the view on the UI thread through the poster.
 */
#include "app/simulated_keyboard_offer.h"

#include "device/hid_interface_entry.h"
#include "emulator/emulate_request.h"

SimulatedKeyboardOffer::SimulatedKeyboardOffer(KeyboardHid& hid, DeviceMonitor& monitor,
                                               DataStore& store, ReopenDatabase reopen,
                                               SimulatedKeyboardView& view, UiTaskPoster& poster,
                                               DeviceChangeCallback deliver)
    : hid_(hid),
      monitor_(monitor),
      store_(store),
      reopen_(std::move(reopen)),
      view_(view),
      poster_(poster),
      deliver_(std::move(deliver)),
      bus_(std::make_shared<SimulatedBus>(&hid.GetClock(), kOfferedKeyboardNode)),
      hotplug_(bus_) {}

// The bus's hot-plug source is stopped before the members it uses are destroyed.
SimulatedKeyboardOffer::~SimulatedKeyboardOffer() { hotplug_.Stop(); }

bool SimulatedKeyboardOffer::Start() {
  std::lock_guard guard(lock_);
  if (device_) return true;
  const int type = monitor_.DeviceType();
  std::optional<DeviceModeEntry> identity;
  for (const DeviceModeEntry& entry : monitor_.Identities()) {
    if (entry.device_type != type) continue;
    // The first identity of the selected type is kept unless a later one comes by cable and the
    // kept one does not, so a cable identity wins whatever the order.
    if (!identity || (entry.mode == kModeCable && identity->mode != kModeCable)) identity = entry;
  }
  // Type 0 or no matching identity leaves nothing to simulate, and nothing has been changed yet at
  // this point.
  if (type == 0 || !identity) return false;

  // The simulated bus joins the HID layer once, beside the back end in use.
  if (!backend_) {
    backend_ = std::make_shared<EmulatorBackend>(bus_, hid_.Backend());
    hid_.SetBackend(backend_);
  }
  if (!hotplug_.Running()) hotplug_.Start(deliver_);

  // The data first: the page loading that the arrival starts must read the simulated ones.
  store_.SetDatabaseFolder(DatabaseFolder::kSimulated);
  if (reopen_) reopen_();
  EmulateRequest request;
  request.deviceType = type;
  device_ = PlugRequested(*bus_, request, DescribedIdentity(*identity));
  Show(true);
  return true;
}

void SimulatedKeyboardOffer::Stop() {
  std::lock_guard guard(lock_);
  if (!device_) return;
  bus_->Unplug(device_);
  device_.reset();
  // The database returns to the real keyboards' folder only after the simulated device has left
  // the bus.
  store_.SetDatabaseFolder(DatabaseFolder::kKeyboards);
  if (reopen_) reopen_();
  Show(false);
}

bool SimulatedKeyboardOffer::Running() const {
  std::lock_guard guard(lock_);
  return device_ != nullptr;
}

void SimulatedKeyboardOffer::OnRealDeviceChange(DeviceChange event, const std::wstring& path) {
  if (event != DeviceChange::kArrival || !Running()) return;
  // Running and Stop each take the lock on their own, so the lock is not held between the check
  // and the stop.
  if (monitor_.IsConfiguredInterface(path)) Stop();
}

void SimulatedKeyboardOffer::Show(bool simulated) {
  if (poster_.OnUiThread()) {
    view_.ShowSimulated(simulated);
  } else {
    // From another thread, only the view's address is captured; the constructor's contract keeps
    // it valid.
    SimulatedKeyboardView* view = &view_;
    poster_.Post([view, simulated] { view->ShowSimulated(simulated); });
  }
}
