/*
 * Keeps the registered identities and the opened interfaces, and carries reports to the interface
 * chosen for sending. list_lock_ guards interfaces_ and spare_: it is held shared by sends and
 * reads and exclusively by list changes. state_lock_ guards the small state, and wherever both
 * locks are taken, list_lock_ comes first. current_ caches the chosen index, and each change that
 * could alter the choice sets it to -1 so that ChooseCurrentLocked picks again on next use. Each
 * send goes through SendTargetLocked, which needs initialised_ and a chosen interface; Send maps
 * an OutgoingReport's op onto one transport method and shapes the reply.
 */
#include "device/keyboard_hid.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "device/hid_backend_hidapi.h"

namespace {

// Status reports start with this signature; byte 6 is the link state.
constexpr uint8_t kStatusSignature[4] = {0xAA, 0x55, 0xCC, 0x33};
// This offset is counted from the start of the 64-byte frame that ReadLocked returns.
constexpr size_t kLinkStateOffset = 6;

// The request bytes of the slot table read: feature report 7, FB 01.
constexpr uint8_t kFeatureGetRequest[3] = {0x07, 0xFB, 0x01};

}  // namespace

// A null back end or clock falls back to hidapi or the steady clock.
KeyboardHid::KeyboardHid(std::shared_ptr<HidBackend> backend, Clock* clock)
    : backend_(backend ? std::move(backend) : std::make_shared<HidapiBackend>()),
      clock_(clock ? clock : &SteadyClock::Instance()) {}

// The exclusive lock waits for any send or read in progress before the handles close.
KeyboardHid::~KeyboardHid() {
  std::unique_lock<std::shared_mutex> list(list_lock_);
  CloseEverythingLocked();
}

KeyboardHid& KeyboardHid::Instance() {
  static KeyboardHid instance;
  return instance;
}

void KeyboardHid::SetBackend(std::shared_ptr<HidBackend> backend) {
  std::unique_lock<std::shared_mutex> list(list_lock_);
  // Open devices are closed before the back end is swapped. Clearing initialised_ makes sends fail
  // until discovery has run and SetInitialised(true) is called.
  CloseEverythingLocked();
  std::lock_guard<std::mutex> state(state_lock_);
  initialised_ = false;
  backend_ = backend ? std::move(backend) : std::make_shared<HidapiBackend>();
}

std::shared_ptr<HidBackend> KeyboardHid::Backend() const {
  std::shared_lock<std::shared_mutex> list(list_lock_);
  return backend_;
}

void KeyboardHid::SetClock(Clock* clock) {
  std::unique_lock<std::shared_mutex> list(list_lock_);
  // The exclusive lock waits for transfers that hold the list before the clock pointer changes.
  clock_ = clock ? clock : &SteadyClock::Instance();
}

// ---------------------------------------------------------------------------------------
// Identities and the interface list

void KeyboardHid::AddInterfaceFilter(uint16_t vid, uint16_t pid, uint16_t rev,
                                     const std::wstring& productName, int deviceType, int mode,
                                     const std::wstring& hidInterface) {
  std::lock_guard<std::mutex> state(state_lock_);
  // Filters are appended in order, and duplicates are kept.
  filters_.push_back({vid, pid, rev, productName, deviceType, mode, hidInterface});
}

std::vector<HidInterfaceFilter> KeyboardHid::Filters() const {
  std::lock_guard<std::mutex> state(state_lock_);
  return filters_;
}

bool KeyboardHid::Initialised() const {
  std::lock_guard<std::mutex> state(state_lock_);
  return initialised_;
}

void KeyboardHid::SetInitialised(bool initialised) {
  std::lock_guard<std::mutex> state(state_lock_);
  initialised_ = initialised;
}

int KeyboardHid::DeviceTypeFilter() const {
  std::lock_guard<std::mutex> state(state_lock_);
  return device_type_filter_;
}

void KeyboardHid::SetDeviceTypeFilter(int deviceType) {
  std::lock_guard<std::mutex> state(state_lock_);
  device_type_filter_ = deviceType;
  // Changing the filter can change which interface qualifies, so the cached choice is dropped.
  current_ = -1;
}

int KeyboardHid::AppendInterface(HidInterfaceEntry entry) {
  std::unique_lock<std::shared_mutex> list(list_lock_);
  std::lock_guard<std::mutex> state(state_lock_);
  // Entries are only appended or cleared all at once, so each index equals its position;
  // ChooseCurrentLocked's callers and ReadInput index interfaces_ with it.
  entry.index = static_cast<int>(interfaces_.size());
  interfaces_.push_back(std::move(entry));
  current_ = -1;
  return interfaces_.back().index;
}

void KeyboardHid::SetSpareInterface(std::unique_ptr<HidDevice> device) {
  std::unique_lock<std::shared_mutex> list(list_lock_);
  spare_ = std::move(device);
}

bool KeyboardHid::HasSpareInterface() const {
  std::shared_lock<std::shared_mutex> list(list_lock_);
  return spare_ != nullptr;
}

// A shared list lock is enough because the flag itself changes under state_lock_. An index outside
// the list is ignored.
void KeyboardHid::SetConnected(int index, bool connected) {
  std::shared_lock<std::shared_mutex> list(list_lock_);
  std::lock_guard<std::mutex> state(state_lock_);
  if (index < 0 || index >= static_cast<int>(interfaces_.size())) return;
  interfaces_[index].connected = connected;
  current_ = -1;
}

// The handle is a unique_ptr, so each entry is copied field by field without it.
std::vector<HidInterfaceEntry> KeyboardHid::Interfaces(int deviceType) const {
  std::shared_lock<std::shared_mutex> list(list_lock_);
  std::lock_guard<std::mutex> state(state_lock_);
  std::vector<HidInterfaceEntry> result;
  for (const HidInterfaceEntry& e : interfaces_) {
    if (deviceType != 0 && e.deviceType != deviceType) continue;
    HidInterfaceEntry copy;
    copy.index = e.index;
    copy.vid = e.vid;
    copy.pid = e.pid;
    copy.path = e.path;
    copy.product = e.product;
    copy.extra = e.extra;
    copy.version = e.version;
    copy.deviceType = e.deviceType;
    copy.mode = e.mode;
    copy.connected = e.connected;
    copy.usagePage = e.usagePage;
    copy.usage = e.usage;
    copy.interfaceNumber = e.interfaceNumber;
    result.push_back(std::move(copy));
  }
  return result;
}

size_t KeyboardHid::InterfaceCount() const {
  std::shared_lock<std::shared_mutex> list(list_lock_);
  return interfaces_.size();
}

void KeyboardHid::CloseAll() {
  std::unique_lock<std::shared_mutex> list(list_lock_);
  {
    std::lock_guard<std::mutex> state(state_lock_);
    // Does nothing when not initialised, so interfaces that a Rescan listed before
    // SetInitialised(true) stay open.
    if (!initialised_) return;
    initialised_ = false;
  }
  CloseEverythingLocked();
}

void KeyboardHid::CloseEverythingLocked() {
  // Destroying the entries closes their devices.
  interfaces_.clear();
  // The spare interface is closed along with the listed ones.
  spare_.reset();
  std::lock_guard<std::mutex> state(state_lock_);
  current_ = -1;
}

// ---------------------------------------------------------------------------------------
// Choices over the list (list_lock_ held by the caller for the *Locked ones)

int KeyboardHid::ChooseCurrentLocked() const {
  std::lock_guard<std::mutex> state(state_lock_);
  // A cached index is reused while it is in range; the changes that affect the choice reset it to
  // -1.
  if (current_ >= 0 && current_ < static_cast<int>(interfaces_.size())) return current_;
  current_ = -1;
  // Cable beats receiver across the whole list. Example: a connected receiver at 0 and a connected
  // cable at 1 make the choice 1.
  for (int wanted : {kModeCable, kModeReceiver}) {
    for (const HidInterfaceEntry& e : interfaces_) {
      if (device_type_filter_ != 0 && e.deviceType != device_type_filter_) continue;
      // An entry without an open handle can never be chosen, even when it is connected.
      if (e.mode == wanted && e.connected && e.handle) {
        current_ = e.index;
        return current_;
      }
    }
  }
  return -1;
}

int KeyboardHid::CurrentInterface() const {
  std::shared_lock<std::shared_mutex> list(list_lock_);
  return ChooseCurrentLocked();
}

// Uses the same order as ChooseCurrentLocked, but it needs no open handle and caches nothing.
int KeyboardHid::ConnectionMode() const {
  std::shared_lock<std::shared_mutex> list(list_lock_);
  std::lock_guard<std::mutex> state(state_lock_);
  for (int wanted : {kModeCable, kModeReceiver}) {
    for (const HidInterfaceEntry& e : interfaces_) {
      if (device_type_filter_ != 0 && e.deviceType != device_type_filter_) continue;
      if (e.mode == wanted && e.connected) return wanted;
    }
  }
  return -1;
}

bool KeyboardHid::KeyboardVersion(uint16_t& version) const {
  std::shared_lock<std::shared_mutex> list(list_lock_);
  std::lock_guard<std::mutex> state(state_lock_);
  // Modes are tried in the order 0, 1, 2, and the connected flag is not consulted; the first entry
  // of the filtered device_type in the first mode found supplies the version.
  for (int wanted : {0, 1, 2}) {
    for (const HidInterfaceEntry& e : interfaces_) {
      if (device_type_filter_ != 0 && e.deviceType != device_type_filter_) continue;
      if (e.mode == wanted) {
        version = e.version;
        return true;
      }
    }
  }
  return false;
}

bool KeyboardHid::ReceiverVersion(uint16_t& version) const {
  std::shared_lock<std::shared_mutex> list(list_lock_);
  // Ignores the device_type filter and the connected flag, and takes the first receiver entry.
  for (const HidInterfaceEntry& e : interfaces_) {
    if (e.mode == kModeReceiver) {
      version = e.version;
      return true;
    }
  }
  return false;
}

int KeyboardHid::FindConnected(uint16_t vid, uint16_t pid, const std::wstring& productName,
                               int mode) const {
  std::shared_lock<std::shared_mutex> list(list_lock_);
  std::lock_guard<std::mutex> state(state_lock_);
  // Ignores the device_type filter. The first matching entry wins.
  for (const HidInterfaceEntry& e : interfaces_) {
    if (e.vid != vid || e.pid != pid || e.mode != mode || !e.connected) continue;
    if (!productName.empty() && e.product != productName) continue;
    return e.index;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------
// Transport

HidDevice* KeyboardHid::SendTargetLocked() const {
  {
    std::lock_guard<std::mutex> state(state_lock_);
    // Without initialisation nothing is sent, even when entries are listed.
    if (!initialised_) return nullptr;
  }
  int index = ChooseCurrentLocked();
  return index < 0 ? nullptr : interfaces_[index].handle.get();
}

void KeyboardHid::NoteError(HidDevice* device) {
  std::wstring text = device->LastError();
  std::lock_guard<std::mutex> state(state_lock_);
  // Falls back to a generic text when the back end reports none.
  last_error_ = text.empty() ? L"HID transfer failed" : text;
}

int KeyboardHid::WriteLocked(HidDevice* device, const uint8_t* report, size_t length) {
  int written = device->Write(report, length);
  // A write of zero bytes counts as a failure, as does a negative result.
  if (written <= 0) NoteError(device);
  return written;
}

int KeyboardHid::ReadLocked(HidDevice* device, uint8_t* data64, int timeoutMs) {
  // One spare byte beyond the frame in case the device prefixes a numbered report's ID.
  std::array<uint8_t, kHidFrameDataSize + 1> buffer{};
  int got = device->Read(buffer.data(), buffer.size(), timeoutMs);
  if (got < 0) {
    NoteError(device);
    return got;
  }
  // On a time-out, data64 is left untouched and 0 is returned.
  if (got == 0) return 0;
  // Like a fresh read buffer: a short report leaves the rest of the frame zero.
  size_t copied = std::min(static_cast<size_t>(got), kHidFrameDataSize);
  std::memcpy(data64, buffer.data(), copied);
  std::memset(data64 + copied, 0, kHidFrameDataSize - copied);
  return got;
}

bool KeyboardHid::WriteFrame(uint8_t* data64, bool expectReply) {
  std::shared_lock<std::shared_mutex> list(list_lock_);
  HidDevice* device = SendTargetLocked();
  if (!device) return false;
  std::array<uint8_t, kHidOutputReportSize> report{};
  // Byte 0 stays zero and serves as report ID 0.
  std::memcpy(report.data() + 1, data64, kHidFrameDataSize);
  if (WriteLocked(device, report.data(), report.size()) <= 0) {
    clock_->SleepMs(kHidWriteRetryPauseMs);
    // When the retry also fails, no read is attempted.
    if (WriteLocked(device, report.data(), report.size()) <= 0) return false;
  }
  if (!expectReply) return true;
  clock_->SleepMs(kHidReplyPauseMs);
  // The reply overwrites data64 in place.
  return ReadLocked(device, data64, kHidReplyTimeoutMs) > 0;
}

bool KeyboardHid::WriteFrameQuickRead(uint8_t* data64) {
  std::shared_lock<std::shared_mutex> list(list_lock_);
  HidDevice* device = SendTargetLocked();
  if (!device) return false;
  std::array<uint8_t, kHidOutputReportSize> report{};
  std::memcpy(report.data() + 1, data64, kHidFrameDataSize);
  if (WriteLocked(device, report.data(), report.size()) <= 0) {
    clock_->SleepMs(kHidWriteRetryPauseMs);
    // The retry's result is ignored, and the read follows regardless.
    WriteLocked(device, report.data(), report.size());
  }
  return ReadLocked(device, data64, kHidQuickReadTimeoutMs) > 0;
}

bool KeyboardHid::WriteFrameSlowRetry(const uint8_t* data64) {
  std::shared_lock<std::shared_mutex> list(list_lock_);
  HidDevice* device = SendTargetLocked();
  if (!device) return false;
  std::array<uint8_t, kHidOutputReportSize> report{};
  std::memcpy(report.data() + 1, data64, kHidFrameDataSize);
  if (WriteLocked(device, report.data(), report.size()) > 0) return true;
  clock_->SleepMs(kHidSlowRetryPauseMs);
  return WriteLocked(device, report.data(), report.size()) > 0;
}

bool KeyboardHid::WriteReport(const uint8_t* report65) {
  std::shared_lock<std::shared_mutex> list(list_lock_);
  HidDevice* device = SendTargetLocked();
  if (!device) return false;
  // The caller's byte 0 is sent as the report ID.
  if (WriteLocked(device, report65, kHidOutputReportSize) > 0) return true;
  clock_->SleepMs(kHidWriteRetryPauseMs);
  return WriteLocked(device, report65, kHidOutputReportSize) > 0;
}

bool KeyboardHid::SendFeature(const uint8_t* report65) {
  std::shared_lock<std::shared_mutex> list(list_lock_);
  HidDevice* device = SendTargetLocked();
  if (!device) return false;
  // The pause comes before every feature send, including the first.
  clock_->SleepMs(kHidFeaturePauseMs);
  if (device->SendFeatureReport(report65, kHidFeatureReportSize) > 0) return true;
  NoteError(device);
  return false;
}

bool KeyboardHid::FeatureExchange8(uint8_t* buf28, size_t* fullBytes) {
  // Reset first, so every early false return leaves 0.
  if (fullBytes) *fullBytes = 0;
  std::shared_lock<std::shared_mutex> list(list_lock_);
  HidDevice* device = SendTargetLocked();
  if (!device) return false;
  std::array<uint8_t, kHidFeatureReport8Size> request{};
  // Only the first 8 bytes of buf28 are sent; the answers overwrite the buffer afterwards.
  std::memcpy(request.data(), buf28, kHidFeatureReport8Size);
  if (device->SendFeatureReport(request.data(), request.size()) <= 0) {
    // Nothing was asked, so there is nothing to collect.
    NoteError(device);
    return false;
  }
  bool allAnswered = true;
  bool allFull = true;
  for (size_t i = 0; i < 4; ++i) {
    clock_->SleepMs(kHidFeaturePauseMs);
    std::array<uint8_t, kHidFeatureReport8Size> answer{};
    // Each get starts from the request bytes, because the device fills the same buffer.
    std::memcpy(answer.data(), kFeatureGetRequest, sizeof kFeatureGetRequest);
    int got = device->GetFeatureReport(answer.data(), answer.size());
    if (got <= 0) {
      NoteError(device);
      allAnswered = false;
      continue;
    }
    // A short answer fills only its own bytes; the request bytes behind them are no table
    // content.
    const size_t filled = std::min(static_cast<size_t>(got), answer.size());
    std::fill(answer.begin() + filled, answer.end(), 0);
    // Byte 0 of each answer is dropped, and bytes 1-7 go to slot i.
    std::memcpy(buf28 + 7 * i, answer.data() + 1, 7);
    // Example: answers of 8, 8, 5 and 8 bytes give fullBytes 7, then 14, and it stays 14. The
    // third slot holds 4 answer bytes followed by zeros.
    allFull = allFull && filled == answer.size();
    if (fullBytes && allFull) *fullBytes = 7 * (i + 1);
  }
  return allAnswered;
}

bool KeyboardHid::ReadInput(uint8_t* data64, int timeoutMs) {
  std::shared_lock<std::shared_mutex> list(list_lock_);
  // Initialised() takes state_lock_ itself, so it is called before any state lock is held here.
  if (!Initialised()) return false;
  int current = ChooseCurrentLocked();
  if (current >= 0) {
    return ReadLocked(interfaces_[current].handle.get(), data64, timeoutMs) > 0;
  }
  // Without a current interface, each open handle is read in turn, and the first one that returns
  // data ends the search.
  for (HidInterfaceEntry& e : interfaces_) {
    if (!e.handle) continue;
    if (ReadLocked(e.handle.get(), data64, timeoutMs) <= 0) continue;
    // Only a report that starts with the status signature updates connected; any other report is
    // still returned as true.
    if (std::memcmp(data64, kStatusSignature, sizeof kStatusSignature) == 0) {
      std::lock_guard<std::mutex> state(state_lock_);
      e.connected = data64[kLinkStateOffset] != 0;
      // Dropping the cached choice lets the next send see the new link state.
      current_ = -1;
    }
    return true;
  }
  return false;
}

std::wstring KeyboardHid::LastError() const {
  std::lock_guard<std::mutex> state(state_lock_);
  return last_error_;
}

// ---------------------------------------------------------------------------------------
// Command reports

bool KeyboardHid::CanSend() const {
  std::shared_lock<std::shared_mutex> list(list_lock_);
  return SendTargetLocked() != nullptr;
}

bool KeyboardHid::Send(const OutgoingReport& report, std::vector<uint8_t>* reply) {
  // Checked first, so with no device neither pause happens.
  if (!CanSend()) return false;
  if (report.pauseBeforeMs > 0) clock_->SleepMs(report.pauseBeforeMs);

  // The operations take fixed-size buffers; shorter builder output (even none) is
  // zero-padded.
  std::array<uint8_t, kHidOutputReportSize> buffer{};
  // Output longer than 65 bytes is cut to 65.
  std::copy_n(report.bytes.begin(), std::min(report.bytes.size(), buffer.size()), buffer.begin());
  bool ok = false;
  size_t replyLength = 0;
  bool reads = report.op == TransportOp::FeatureExchange8;  // its reply may be cut to nothing
  switch (report.op) {
    case TransportOp::WriteFrame: ok = WriteFrame(buffer.data(), false); break;
    case TransportOp::WriteFrameAndRead:
      ok = WriteFrame(buffer.data(), true);
      replyLength = kHidFrameDataSize;
      break;
    case TransportOp::WriteFrameQuickRead:
      ok = WriteFrameQuickRead(buffer.data());
      replyLength = kHidFrameDataSize;
      break;
    case TransportOp::WriteFrameSlowRetry: ok = WriteFrameSlowRetry(buffer.data()); break;
    case TransportOp::WriteReport: ok = WriteReport(buffer.data()); break;
    case TransportOp::SendFeature: ok = SendFeature(buffer.data()); break;
    case TransportOp::FeatureExchange8: {
      std::array<uint8_t, kHidExchange8ResultSize> exchange{};
      std::memcpy(exchange.data(), buffer.data(), kHidFeatureReport8Size);
      size_t fullBytes = 0;
      ok = FeatureExchange8(exchange.data(), &fullBytes);
      // The 28 result bytes go back to the start of buffer, where the reply is taken from.
      std::memcpy(buffer.data(), exchange.data(), exchange.size());
      // The reply ends where the answers stopped coming back whole.
      replyLength = fullBytes;
      break;
    }
  }
  // A FeatureExchange8 whose first answer was short assigns an empty reply, which clears the
  // caller's bytes. Write-only operations leave reply as it was.
  if (ok && reply && (replyLength > 0 || reads)) reply->assign(buffer.begin(), buffer.begin() + replyLength);
  // The pause after runs even when the operation failed.
  if (report.pauseAfterMs > 0) clock_->SleepMs(report.pauseAfterMs);
  return ok;
}

bool KeyboardHid::SendSequence(const ReportSequence& reports, std::vector<uint8_t>* reply) {
  bool all = true;
  for (const OutgoingReport& report : reports) {
    // Each reading report overwrites reply, so the last reading report that succeeded decides its
    // content.
    if (Send(report, reply)) continue;
    all = false;
    // The sequence also stops once no device is left to send to, whatever stopOnFailure says.
    if (report.stopOnFailure || !CanSend()) break;
  }
  return all;
}
