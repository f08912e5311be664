#include "device/device_monitor.h"

#include <algorithm>
#include <cwctype>

#include "device/interface_path.h"
#include "protocol/command_family.h"
#include "protocol/commands_framed.h"

namespace {

constexpr int kLinkNone = FR_LINK_NONE;
constexpr int kLinkReceiver = FR_LINK_RECEIVER;
constexpr int kLinkCable = FR_LINK_CABLE;

std::wstring UpperCase(const std::wstring& text) {
  std::wstring upper = text;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
  return upper;
}

// The path belongs to the identity: its hid_interface text occurs in the upper-cased path.
// An identity without one matches nothing (an empty text would match every path).
bool PathMatches(const std::wstring& upperPath, const DeviceModeEntry& entry) {
  return !entry.hidInterface.empty() && upperPath.find(entry.hidInterface) != std::wstring::npos;
}

// 1 (an older receiver value) counts as the receiver.
int NormalisedMode(int mode) { return mode == 1 ? kModeReceiver : mode; }

}  // namespace

DeviceMonitor::DeviceMonitor(KeyboardHid& hid, ConnectionView& view, FollowUpSink followUp,
                             Clock* clock)
    : hid_(hid),
      view_(view),
      follow_up_(std::move(followUp)),
      clock_(clock ? clock : &SteadyClock::Instance()),
      list_drives_(ListUpdateDrives) {}

void DeviceMonitor::SetDriveLister(DriveLister lister) {
  list_drives_ = lister ? std::move(lister) : DriveLister(ListUpdateDrives);
}

void DeviceMonitor::AddIdentity(const DeviceModeEntry& entry) {
  {
    std::lock_guard guard(lock_);
    identities_.push_back(entry);
    identities_.back().present = 0;
  }
  hid_.AddInterfaceFilter(static_cast<uint16_t>(entry.vid), static_cast<uint16_t>(entry.pid),
                          static_cast<uint16_t>(entry.rev), entry.productName, entry.device_type,
                          entry.mode, entry.hidInterface);
}

std::vector<DeviceModeEntry> DeviceMonitor::Identities() const {
  std::lock_guard guard(lock_);
  return identities_;
}

void DeviceMonitor::SetDeviceType(int deviceType) {
  std::lock_guard guard(lock_);
  device_type_ = deviceType;
}

int DeviceMonitor::DeviceType() const {
  std::lock_guard guard(lock_);
  return device_type_;
}

int DeviceMonitor::OtherConnectedModel() const {
  std::lock_guard guard(lock_);
  return other_connected_model_;
}

ConnectionState DeviceMonitor::State() const {
  std::lock_guard guard(lock_);
  return state_;
}

std::optional<int> DeviceMonitor::BatteryLevel() const {
  std::lock_guard guard(lock_);
  return battery_;
}

// ---------------------------------------------------------------------------------------
// Notifications

bool DeviceMonitor::IsConfiguredInterface(const std::wstring& path) const {
  const std::wstring upper = UpperCase(path);
  if (upper.find(kHidOverGattServiceId) != std::wstring::npos) return false;
  std::lock_guard guard(lock_);
  return std::any_of(identities_.begin(), identities_.end(),
                     [&](const DeviceModeEntry& entry) { return PathMatches(upper, entry); });
}

void DeviceMonitor::OnDeviceChange(DeviceChange event, const std::wstring& path) {
  const std::wstring upper = UpperCase(path);
  // Bluetooth LE keyboards (HID over GATT) are not ours to configure.
  if (upper.find(kHidOverGattServiceId) != std::wstring::npos) return;
  std::optional<MonitorFollowUp> followUp;
  {
    std::lock_guard guard(lock_);
    for (DeviceModeEntry& entry : identities_) {
      if (!PathMatches(upper, entry)) continue;
      if (event == DeviceChange::kArrival) {
        followUp = MonitorFollowUp::kInterfaceArrived;
        break;
      }
      if (event == DeviceChange::kRemoveComplete && entry.present) {
        entry.present = 0;
        followUp = MonitorFollowUp::kInterfaceRemoved;
        break;
      }
    }
  }
  if (followUp) follow_up_(*followUp);
}

// ---------------------------------------------------------------------------------------
// Rescan and connection update

void DeviceMonitor::RefreshDevice() {
  RescanTask();
  ConnectionUpdate();
}

void DeviceMonitor::RescanTask() {
  {
    std::lock_guard guard(lock_);
    state_.keyboardPresent = false;
  }
  hid_.CloseAll();
  hid_.Rescan();
  view_.ShowDeniedInterfaces(hid_.DeniedPaths());
  hid_.SetInitialised(true);
  hid_.SetDeviceTypeFilter(0);
  MarkModelsPresent();
  const bool interfaceFound = hid_.InterfaceCount() > 0;
  {
    std::lock_guard guard(lock_);
    state_.interfaceFound = interfaceFound;
  }
  // A keyboard or receiver waiting in update mode gets its updater, once per rescan however
  // many drives of the kind are present.
  const std::vector<UpdateDrive> drives = list_drives_();
  if (CountUpdateDrives(drives, kKeyboardUpdateProduct) > 0) {
    follow_up_(MonitorFollowUp::kKeyboardUpdateDrive);
  }
  if (CountUpdateDrives(drives, kReceiverUpdateProduct) > 0) {
    follow_up_(MonitorFollowUp::kReceiverUpdateDrive);
  }
}

void DeviceMonitor::MarkModelsPresent() {
  // KeyboardHid is asked without the monitor's lock: a send holds the interface list's lock
  // while a pulled cable reaches OnDeviceChange, which takes the monitor's lock.
  const std::vector<DeviceModeEntry> identities = Identities();
  std::vector<size_t> found;
  for (size_t i = 0; i < identities.size(); ++i) {
    const DeviceModeEntry& entry = identities[i];
    if (hid_.FindConnected(static_cast<uint16_t>(entry.vid), static_cast<uint16_t>(entry.pid),
                           entry.productName, entry.mode) >= 0) {
      found.push_back(i);
    }
  }
  std::vector<int> presentTypes;
  int otherModel = 0;
  {
    std::lock_guard guard(lock_);
    // Identities are only ever appended, so the indices still name the same entries.
    for (size_t i : found) {
      identities_[i].present = 1;
      state_.keyboardPresent = true;
      presentTypes.push_back(identities_[i].device_type);
    }
    // Only keyboards of other models answer: the first of them (identities keep the order
    // of config.xml) is the one to switch to.
    const bool selectedFound =
        std::find(presentTypes.begin(), presentTypes.end(), device_type_) != presentTypes.end();
    if (!selectedFound && !presentTypes.empty()) otherModel = presentTypes.front();
    other_connected_model_ = otherModel;
  }
  view_.ShowPresentModels(presentTypes);
  if (otherModel != 0) follow_up_(MonitorFollowUp::kOtherModelConnected);
}

bool DeviceMonitor::ReceiverListed() const {
  const int deviceType = DeviceType();
  for (const HidInterfaceEntry& e : hid_.Interfaces(deviceType)) {
    if (NormalisedMode(e.mode) == kModeReceiver) return true;
  }
  return false;
}

void DeviceMonitor::ShowConnected(ConnectionKind kind) {
  view_.ShowConnection(kind);
  view_.ShowPages(true);
}

void DeviceMonitor::ShowDisconnected(ConnectionKind kind) {
  view_.ShowConnection(kind);
  view_.ShowDeviceTitle(false);
  view_.ShowPages(false);
}

void DeviceMonitor::ConnectionUpdate() {
  const ConnectionState state = State();
  const int deviceType = DeviceType();
  if (!state.interfaceFound) {
    {
      std::lock_guard guard(lock_);
      state_.connectionMode = -1;  // not left at the kind of a device that is gone
    }
    ShowDisconnected(ConnectionKind::kNone);
    return;
  }
  hid_.SetDeviceTypeFilter(deviceType);
  const int mode = hid_.ConnectionMode();
  {
    std::lock_guard guard(lock_);
    state_.connectionMode = mode;
  }
  view_.ShowDeviceTitle(true);
  view_.LayOutPagesFor(deviceType);
  switch (NormalisedMode(mode)) {
    case kModeCable:
      ShowConnected(ConnectionKind::kCable);
      follow_up_(MonitorFollowUp::kConnectedByCable);
      break;
    case kModeReceiver:
      if (state.keyboardPresent) {
        ShowConnected(ConnectionKind::kReceiver);
        follow_up_(MonitorFollowUp::kConnectedByReceiver);
      } else {
        ShowDisconnected(ConnectionKind::kReceiver);
      }
      break;
    default:
      // Interfaces are open but no keyboard answers (a receiver whose keyboard is off, or a
      // cable keyboard whose link is down): nothing can be configured, so the pages go.
      ShowDisconnected(ReceiverListed() ? ConnectionKind::kReceiver : ConnectionKind::kNone);
      break;
  }
}

// ---------------------------------------------------------------------------------------
// Status poll

bool DeviceMonitor::ApplyStatus(int linkState, int battery, bool polled) {
  bool showBattery = linkState != kLinkNone && battery <= FR_BATTERY_MAX;
  bool changed;
  {
    std::lock_guard guard(lock_);
    bool present = state_.keyboardPresent;
    if (polled) {
      present = linkState == kLinkReceiver || linkState == kLinkCable;
    } else if (linkState == kLinkNone) {
      present = false;
    }
    int mode = NormalisedMode(state_.connectionMode);
    if (linkState == kLinkCable) mode = kModeCable;
    if (linkState == kLinkReceiver) mode = kModeReceiver;
    changed = present != state_.keyboardPresent || mode != NormalisedMode(state_.connectionMode);
    state_.keyboardPresent = present;
    if (showBattery) battery_ = battery;
  }
  if (showBattery) view_.ShowBattery(battery);
  return changed;
}

int64_t DeviceMonitor::NextStatusRequestMs() const {
  if (!last_status_request_ms_) return clock_->NowMs();
  return *last_status_request_ms_ + kStatusPollIntervalMs;
}

void DeviceMonitor::StatusPoll(InputReads reads) {
  const int deviceType = DeviceType();
  if (FamilyOf(deviceType).reads_status_input) {
    // The kernel keeps this many reports per open interface; more than that were dropped.
    constexpr int kBufferedReportsMax = 64;
    const bool buffered = reads == InputReads::kAllBuffered;
    const int limit = buffered ? kBufferedReportsMax : 1;
    // What was buffered is there already: no need to wait for more.
    const int timeoutMs = buffered ? 0 : kHidQuickReadTimeoutMs;
    uint8_t input[kHidFrameDataSize] = {};
    for (int i = 0; i < limit && hid_.ReadInput(input, timeoutMs); ++i) {
      if (auto status = ParseFrStatusReport(input, sizeof input)) {
        if (ApplyStatus(status->linkState, status->battery, false)) {
          RefreshDevice();
          return;
        }
      }
    }
  }

  const int64_t now = clock_->NowMs();
  if (!last_status_request_ms_) last_status_request_ms_ = now;
  if (now - *last_status_request_ms_ < kStatusPollIntervalMs) return;
  last_status_request_ms_ = now;

  const ReportSequence request = StatusRequest(deviceType);
  if (request.empty()) return;  // a family that has no status to ask for
  std::vector<uint8_t> reply;
  if (!hid_.SendSequence(request, &reply)) {
    RefreshDevice();
    return;
  }
  if (!HasFrameMagic(reply.data(), reply.size()) || reply.size() <= FR_STATUS_LINK_OFFSET) return;
  if (ApplyStatus(reply[FR_STATUS_LINK_OFFSET], reply[FR_STATUS_BATTERY_OFFSET], true)) {
    RefreshDevice();
  }
}
