#pragma once
// "Try a simulated keyboard": with no keyboard connected, the no-device page offers to plug a
// simulated keyboard of the selected model into the running program. It joins the HID layer
// beside the real devices (which are still watched), its data live in db-simulated/ so that
// trying the program never changes a real keyboard's data, and the caption says "simulated"
// with a "Stop" button until the user stops it or a real keyboard of a configured model
// arrives - which ends the simulation at once, before the program turns to the real one.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "app/ui_task_poster.h"
#include "device/device_monitor.h"
#include "device/hotplug_monitor.h"
#include "device/keyboard_hid.h"
#include "emulator/bus_hotplug.h"
#include "emulator/emulator_backend.h"
#include "emulator/simulated_bus.h"
#include "store/data_store.h"

// The device nodes of the offered keyboard's interfaces ("/dev/simkbd0", ...).
inline constexpr char kOfferedKeyboardNode[] = "simkbd";

// Texts of the offer (language file ids).
inline constexpr int kTextSimulated = 1011;             // the caption's mark
inline constexpr int kTextStopSimulation = 1012;        // the caption's button

class SimulatedKeyboardView {
 public:
  virtual ~SimulatedKeyboardView() = default;
  // The caption marks the keyboard as simulated, with the "Stop" button (true), or no
  // longer (false). UI thread.
  virtual void ShowSimulated(bool simulated) = 0;
};

class SimulatedKeyboardOffer {
 public:
  // Reopens the selected model's database in the store's chosen folder (the window's
  // ModelDatabase::Open); called on the thread that starts or stops the simulation.
  using ReopenDatabase = std::function<void()>;

  // Everything must outlive the offer. `deliver` hears the simulated keyboard's arrival and
  // removal (the device monitor's OnDeviceChange, as from the real hot-plug source); view
  // calls reach the UI thread through `poster`.
  SimulatedKeyboardOffer(KeyboardHid& hid, DeviceMonitor& monitor, DataStore& store,
                         ReopenDatabase reopen, SimulatedKeyboardView& view, UiTaskPoster& poster,
                         DeviceChangeCallback deliver);
  ~SimulatedKeyboardOffer();
  SimulatedKeyboardOffer(const SimulatedKeyboardOffer&) = delete;
  SimulatedKeyboardOffer& operator=(const SimulatedKeyboardOffer&) = delete;

  // Plugs a simulated keyboard of the selected model (by cable, under the model's identity
  // from config.xml) after switching the database to db-simulated/. False when no model with
  // an identity is selected. Plugging while one runs changes nothing (true).
  bool Start();
  // Unplugs it and returns to the real keyboards' databases. Nothing when none runs.
  void Stop();
  bool Running() const;

  // The real hot-plug source's notifications pass here before the device monitor: a real
  // interface of a configured model arriving ends the simulation first.
  void OnRealDeviceChange(DeviceChange event, const std::wstring& path);

  SimulatedBus& Bus() const { return *bus_; }

 private:
  void Show(bool simulated);

  KeyboardHid& hid_;
  DeviceMonitor& monitor_;
  DataStore& store_;
  ReopenDatabase reopen_;
  SimulatedKeyboardView& view_;
  UiTaskPoster& poster_;
  DeviceChangeCallback deliver_;
  std::shared_ptr<SimulatedBus> bus_;
  BusHotplugSource hotplug_;

  mutable std::mutex lock_;                   // held through Start and Stop
  std::shared_ptr<EmulatorBackend> backend_;  // installed on the first Start
  std::shared_ptr<SimulatedDevice> device_;   // the plugged keyboard, null when none
};
