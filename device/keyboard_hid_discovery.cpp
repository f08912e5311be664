// KeyboardHid::Rescan: finds the keyboard and its receiver among the HID interfaces the back
// end enumerates, keeps the vendor collections of the registered identities open and probes
// each for the keyboard behind it.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "device/interface_path.h"
#include "device/keyboard_hid.h"
#include "protocol/commands_framed.h"
#include "protocol/family_table.h"

namespace {

// The probe: the status request, a short pause, one read with a short time-out.
constexpr int kProbePauseMs = 10;
constexpr int kProbeReadTimeoutMs = 10;
// The interface of this number is held open but never used.
constexpr wchar_t kSpareInterfaceTag[] = L"&MI_03";

// The collections that carry the configuration protocol.
bool IsVendorCollection(const HidDeviceInfo& info) {
  return IsCommandCollection(info.usagePage, info.usage);
}

// The first filter with the interface's vid and pid whose product name is empty or the one
// the interface reports; it gives the entry its device_type and mode. An interface that
// no filter matches is not ours.
const HidInterfaceFilter* MatchingFilter(const std::vector<HidInterfaceFilter>& filters,
                                         const HidDeviceInfo& info) {
  for (const HidInterfaceFilter& f : filters) {
    if (f.vid == info.vendorId && f.pid == info.productId &&
        (f.productName.empty() || f.productName == info.product))
      return &f;
  }
  return nullptr;
}

std::wstring PathText(const HidDeviceInfo& info) {
  InterfacePathParts parts;
  parts.vendorId = info.vendorId;
  parts.productId = info.productId;
  parts.interfaceNumber = info.interfaceNumber;
  parts.deviceNode = info.path;
  return BuildInterfacePath(parts);
}

// Asks the interface for its status; true when a status report says the keyboard is
// linked (link state, byte 6, non-zero). An answer without the status signature is not
// taken as a link: it may be any other pending report or a garbled one.
bool ProbeLinked(HidDevice& device, Clock& clock) {
  std::array<uint8_t, kHidOutputReportSize> request{};
  const OutgoingReport status = FrGetStatus(TransportOp::WriteFrame);
  std::memcpy(request.data() + 1, status.bytes.data(),
              std::min(status.bytes.size(), kHidFrameDataSize));
  if (device.Write(request.data(), request.size()) < 2) return false;
  clock.SleepMs(kProbePauseMs);
  std::array<uint8_t, kHidFrameDataSize + 1> answer{};
  int got = device.Read(answer.data(), answer.size(), kProbeReadTimeoutMs);
  if (got <= static_cast<int>(FR_STATUS_LINK_OFFSET)) return false;
  return HasFrameMagic(answer.data(), static_cast<size_t>(got)) &&
         answer[FR_STATUS_LINK_OFFSET] != 0;
}

}  // namespace

void KeyboardHid::NoteDenied(const std::string& path) {
  std::lock_guard<std::mutex> state(state_lock_);
  if (std::find(denied_paths_.begin(), denied_paths_.end(), path) == denied_paths_.end())
    denied_paths_.push_back(path);
}

std::vector<std::string> KeyboardHid::DeniedPaths() const {
  std::lock_guard<std::mutex> state(state_lock_);
  return denied_paths_;
}

int KeyboardHid::Rescan() {
  {
    std::unique_lock<std::shared_mutex> list(list_lock_);
    CloseEverythingLocked();
  }
  {
    std::lock_guard<std::mutex> state(state_lock_);
    denied_paths_.clear();
  }
  const std::vector<HidInterfaceFilter> filters = Filters();
  const std::shared_ptr<HidBackend> backend = Backend();
  Clock& clock = GetClock();

  int listed = 0;
  for (const HidDeviceInfo& info : backend->Enumerate()) {
    const HidInterfaceFilter* filter = MatchingFilter(filters, info);
    if (!filter) continue;
    int error = 0;
    std::unique_ptr<HidDevice> device = backend->OpenReportingError(info.path, &error);
    if (!device) {
      // A keyboard this user may not open is there all the same: the window says so and how
      // to give access, instead of claiming that none is connected.
      if (error == EACCES && IsVendorCollection(info)) NoteDenied(info.path);
      continue;
    }
    // Other collections of the keyboard (boot keyboard, consumer keys) are closed again.
    if (!IsVendorCollection(info)) continue;
    if (PathText(info).find(kSpareInterfaceTag) != std::wstring::npos) {
      SetSpareInterface(std::move(device));
      continue;
    }
    HidInterfaceEntry entry;
    entry.vid = info.vendorId;
    entry.pid = info.productId;
    entry.path = info.path;
    // Moved from a copy: a plain copy here trips a false maybe-uninitialized warning of GCC 12.
    entry.product = std::wstring(info.product);
    entry.version = info.releaseNumber;
    entry.deviceType = filter->deviceType;
    entry.mode = filter->mode;
    entry.usagePage = info.usagePage;
    entry.usage = info.usage;
    entry.interfaceNumber = info.interfaceNumber;
    entry.connected = ProbeLinked(*device, clock);
    entry.handle = std::move(device);
    AppendInterface(std::move(entry));
    ++listed;
  }
  return listed;
}
