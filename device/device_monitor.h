#pragma once
// DeviceMonitor keeps the connection state up to date: device-change notifications ask for a
// refresh, the refresh (run by the worker) rediscovers every interface and updates the
// connection display, and the status poll notices link and battery changes of the keyboard.
//
// What needs doing next (a refresh, the work after a connection, an updater) goes to a sink
// as a MonitorFollowUp; the program turns those into worker tasks.
//
// Threads: OnDeviceChange comes from the notification thread (udev monitor or the simulated
// bus, possibly from inside a send that pulled the cable) and only reports a follow-up;
// everything else runs on the worker. The state is guarded by one lock that is never held
// while calling KeyboardHid, the view or the follow-up sink.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/clock.h"
#include "device/connection_state.h"
#include "device/connection_view.h"
#include "device/device_mode_entry.h"
#include "device/hotplug_monitor.h"
#include "device/keyboard_hid.h"
#include "device/monitor_follow_up.h"
#include "device/update_drives.h"

// The status request goes out at most this often.
inline constexpr int kStatusPollIntervalMs = 5000;

class DeviceMonitor {
 public:
  // Hears what needs doing next; called on the thread that found it, never under the
  // monitor's lock.
  using FollowUpSink = std::function<void(MonitorFollowUp followUp)>;
  // The update-mode drives present now (ListUpdateDrives unless a test injects a list).
  using DriveLister = std::function<std::vector<UpdateDrive>()>;

  // hid, view and clock must outlive the monitor.
  DeviceMonitor(KeyboardHid& hid, ConnectionView& view, FollowUpSink followUp,
                Clock* clock = &SteadyClock::Instance());
  DeviceMonitor(const DeviceMonitor&) = delete;
  DeviceMonitor& operator=(const DeviceMonitor&) = delete;

  void SetDriveLister(DriveLister lister);

  // A USB identity of a model (from the description files); also registered as an
  // interface filter of the HID layer. Called at start-up, before notifications arrive.
  void AddIdentity(const DeviceModeEntry& entry);
  std::vector<DeviceModeEntry> Identities() const;

  // The selected model's device_type (the family the status poll speaks, the interfaces
  // sends go to); 0 until the program selects one (the model LoadDeviceList chose).
  void SetDeviceType(int deviceType);
  int DeviceType() const;
  // When the last rescan found no connected identity of the selected model but one of
  // another: that model's device_type (the first in config.xml order); else 0. Reported as
  // the follow-up kOtherModelConnected.
  int OtherConnectedModel() const;

  ConnectionState State() const;
  // The last battery level shown, nothing before the first one.
  std::optional<int> BatteryLevel() const;

  // A HID interface arrived or left; path is its interface path text.
  void OnDeviceChange(DeviceChange event, const std::wstring& path);
  // Whether the interface path belongs to a configured identity (Bluetooth LE keyboards
  // never do).
  bool IsConfiguredInterface(const std::wstring& path) const;

  // The refresh that arrivals and removals ask for (and the start-up's discovery): the
  // rescan, then the connection update.
  void RefreshDevice();
  // Closes and rediscovers every interface, marks the models present, looks for
  // update-mode drives.
  void RescanTask();
  // Shows the connection kind and reports a connection as a follow-up.
  void ConnectionUpdate();
  // How many of the keyboard's buffered input reports one status poll reads.
  enum class InputReads {
    kOne,          // one per idle cycle, as the worker cycles every 16 ms
    kAllBuffered,  // all of them: the worker slept, and a full buffer drops the newest
  };
  // The idle check of the keyboard's link and battery; runs on every idle worker cycle, or
  // when NextStatusRequestMs() comes while the worker sleeps out of sight.
  void StatusPoll(InputReads reads = InputReads::kOne);
  // When the status poll next asks the keyboard (on the monitor's clock, milliseconds).
  int64_t NextStatusRequestMs() const;

 private:
  void MarkModelsPresent();
  // A status report's effect: the link state, the battery, and whether presence or mode
  // changed. `polled` answers set presence from the link state; unsolicited ones only clear it.
  bool ApplyStatus(int linkState, int battery, bool polled);
  void ShowDisconnected(ConnectionKind kind);
  void ShowConnected(ConnectionKind kind);
  bool ReceiverListed() const;

  KeyboardHid& hid_;
  ConnectionView& view_;
  FollowUpSink follow_up_;
  Clock* clock_;
  DriveLister list_drives_;

  mutable std::mutex lock_;
  std::vector<DeviceModeEntry> identities_;
  ConnectionState state_;
  int device_type_ = 0;
  int other_connected_model_ = 0;
  std::optional<int> battery_;
  // Poll-thread only.
  std::optional<int64_t> last_status_request_ms_;
};
