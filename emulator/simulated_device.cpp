/*
 * Carries the state of one simulated device between the bus and the back end's handles. The bus
 * calls AttachLocked on plug, which bumps the generation, and DetachLocked on unplug. Every
 * traffic call takes the generation its handle was opened with, and fails with -1 once that no
 * longer matches or the device is out. Writes and feature sets pass the fault switches and are
 * journaled as accepted or refused. Vendor-interface traffic goes to the SimulatedKeyboard, whose
 * replies are queued per interface by arrival time for Read to pick up. Shared state is guarded by
 * lock_, which AfterAcceptedWrite drops before asking the bus to unplug.
 */
#include "emulator/simulated_device.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "emulator/simulated_bus.h"

namespace {

// True for an output report whose data, after the report ID byte, starts with the frame magic and
// carries the get-status command; the length test keeps the command byte inside the report.
bool IsStatusRequest(const uint8_t* report, size_t length) {
  return length > FR_CMD_OFFSET + 1 && std::memcmp(report + 1, FRAME_MAGIC, 4) == 0 &&
         report[1 + FR_CMD_OFFSET] == FR_GET_STATUS;
}

}  // namespace

// Without a keyboard given, a fresh SimulatedKeyboard of device type 301 sits behind the device.
SimulatedDevice::SimulatedDevice(SimIdentity identity, SimConnection connection,
                                 std::shared_ptr<SimulatedKeyboard> keyboard)
    : identity_(std::move(identity)),
      connection_(connection),
      keyboard_(keyboard ? std::move(keyboard) : std::make_shared<SimulatedKeyboard>(301)) {}

SimIdentity SimulatedDevice::DefaultIdentity(int deviceType, SimConnection connection) {
  SimIdentity id;
  id.vid = kSimVendorId;
  // Receivers take the upper half of the pid range: the low twelve bits of the device type plus
  // 0x8000. So type 301 gives 0x812D through a receiver and 0x012D on a cable.
  id.pid = static_cast<uint16_t>((connection == SimConnection::Receiver ? 0x8000 : 0) +
                                 (deviceType & 0x0FFF));
  id.release = 0x0100;
  // Like a real one, the device names itself in its USB product string.
  id.product =
      (connection == SimConnection::Receiver ? L"Simulated receiver " : L"Simulated keyboard ") +
      std::to_wstring(deviceType);
  // Interface 1 takes its usage page and usage from the family's command collection, which is what
  // SimInterfaceSpec::Vendor tests for, so configuration traffic runs on it.
  const CommandFamilyRecord& family = FamilyOf(deviceType);
  id.interfaces = {
      {0, 0x0001, 0x0006},                                   // boot keyboard
      {1, family.command_usage_page, family.command_usage},  // vendor
      {2, 0x000C, 0x0001},                                   // consumer keys
  };
  return id;
}

bool SimulatedDevice::Plugged() const {
  std::lock_guard<std::mutex> guard(lock_);
  return plugged_;
}

// ---------------------------------------------------------------------------------------
// Bus attachment

void SimulatedDevice::AttachLocked(SimulatedBus* bus, std::shared_ptr<SimJournal> journal,
                                   Clock* clock, std::vector<std::string> paths) {
  std::lock_guard<std::mutex> guard(lock_);
  bus_ = bus;
  journal_ = std::move(journal);
  clock_ = clock;
  paths_ = std::move(paths);
  // A new generation makes every handle opened on an earlier plug fail, even if the device comes
  // straight back; reports queued for the old plug are dropped below.
  ++generation_;
  plugged_ = true;
  inputs_.clear();
}

void SimulatedDevice::DetachLocked() {
  bool forget;
  {
    std::lock_guard<std::mutex> guard(lock_);
    plugged_ = false;
    bus_ = nullptr;
    inputs_.clear();
    // Wakes readers blocked in Read so they see plugged_ false and return -1 instead of waiting
    // out their time-out.
    arrived_.notify_all();
    forget = forgets_on_unplug_;
  }
  // The keyboard is reset only after lock_ is released; the keyboard guards its state with its own
  // lock.
  if (forget) keyboard_->Reset();
}

std::vector<std::string> SimulatedDevice::Paths() const {
  std::lock_guard<std::mutex> guard(lock_);
  return paths_;
}

std::string SimulatedDevice::PathOf(int interfaceNumber) const {
  std::lock_guard<std::mutex> guard(lock_);
  // Interfaces and paths pair up by position; before the first plug paths_ is empty and every
  // lookup gives an empty string.
  for (size_t i = 0; i < identity_.interfaces.size() && i < paths_.size(); ++i) {
    if (identity_.interfaces[i].number == interfaceNumber) return paths_[i];
  }
  return {};
}

uint64_t SimulatedDevice::Generation() const {
  std::lock_guard<std::mutex> guard(lock_);
  return generation_;
}

bool SimulatedDevice::Alive(uint64_t generation) const {
  std::lock_guard<std::mutex> guard(lock_);
  // A handle stays usable only while the device is plugged and no replug has happened since the
  // handle took its generation.
  return plugged_ && generation == generation_;
}

const SimInterfaceSpec* SimulatedDevice::SpecOf(int interfaceNumber) const {
  for (const SimInterfaceSpec& spec : identity_.interfaces) {
    if (spec.number == interfaceNumber) return &spec;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// State set by tests

void SimulatedDevice::SetKeyboardLinked(bool linked) {
  std::lock_guard<std::mutex> guard(lock_);
  // Cable devices ignore this, and setting the current value again sends nothing. While unplugged
  // the flag still changes, but no report is queued.
  if (connection_ != SimConnection::Receiver || keyboard_linked_ == linked) return;
  keyboard_linked_ = linked;
  if (!plugged_) return;
  for (const SimInterfaceSpec& spec : identity_.interfaces) {
    // The status report goes out on each vendor interface at once and bypasses the reply faults,
    // carrying the new link state unless it is overridden.
    if (spec.Vendor()) QueueLocked(spec.number, keyboard_->StatusReport(LinkStateLocked()), 0);
  }
}

bool SimulatedDevice::KeyboardLinked() const {
  std::lock_guard<std::mutex> guard(lock_);
  return keyboard_linked_;
}

uint8_t SimulatedDevice::LinkState() const {
  std::lock_guard<std::mutex> guard(lock_);
  return LinkStateLocked();
}

uint8_t SimulatedDevice::LinkStateLocked() const {
  // An override wins over both the connection and the link flag, so a test can report any byte.
  if (link_override_) return *link_override_;
  if (connection_ == SimConnection::Cable) return FR_LINK_CABLE;
  return keyboard_linked_ ? FR_LINK_RECEIVER : FR_LINK_NONE;
}

void SimulatedDevice::OverrideLinkState(std::optional<uint8_t> linkState) {
  std::lock_guard<std::mutex> guard(lock_);
  link_override_ = linkState;
}

void SimulatedDevice::SendStatusReport() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!plugged_) return;
  for (const SimInterfaceSpec& spec : identity_.interfaces) {
    if (spec.Vendor()) QueueLocked(spec.number, keyboard_->StatusReport(LinkStateLocked()), 0);
  }
}

void SimulatedDevice::PushInput(std::vector<uint8_t> data, int delayMs) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!plugged_) return;
  for (const SimInterfaceSpec& spec : identity_.interfaces) {
    // The delay becomes microseconds on the bus clock; a negative delay gives an arrival time
    // already past, so the report is readable at once.
    if (spec.Vendor()) QueueLocked(spec.number, data, int64_t{delayMs} * 1000);
  }
}

void SimulatedDevice::SetReplyDelayMs(int delayMs) {
  std::lock_guard<std::mutex> guard(lock_);
  // Negative delays are clamped to zero.
  reply_delay_us_ = int64_t{std::max(delayMs, 0)} * 1000;
}

void SimulatedDevice::FailNextWrites(int count) {
  std::lock_guard<std::mutex> guard(lock_);
  fail_next_writes_ = std::max(count, 0);
}

void SimulatedDevice::SetWritesFail(bool always) {
  std::lock_guard<std::mutex> guard(lock_);
  writes_fail_ = always;
}

void SimulatedDevice::SetFeatureGetsFail(bool always) {
  std::lock_guard<std::mutex> guard(lock_);
  feature_gets_fail_ = always;
}

void SimulatedDevice::SetReplyFault(SimReplyFault fault, size_t shortReplyLength) {
  std::lock_guard<std::mutex> guard(lock_);
  reply_fault_ = fault;
  short_reply_length_ = shortReplyLength;
}

void SimulatedDevice::SetOpenDenied(bool denied) {
  std::lock_guard<std::mutex> lock(lock_);
  open_denied_ = denied;
}

void SimulatedDevice::SetForgetsOnUnplug(bool forgets) {
  std::lock_guard<std::mutex> lock(lock_);
  forgets_on_unplug_ = forgets;
}

bool SimulatedDevice::OpenDenied() const {
  std::lock_guard<std::mutex> lock(lock_);
  return open_denied_;
}

void SimulatedDevice::VanishAfterWrites(int count) {
  std::unique_lock<std::mutex> lock(lock_);
  vanish_after_ = count;
  // Zero means vanish now: the count is set to one and run through AfterAcceptedWrite, which
  // counts it down to zero and unplugs at once.
  if (count == 0) {
    vanish_after_ = 1;
    AfterAcceptedWrite(lock);
  }
}

// ---------------------------------------------------------------------------------------
// Traffic

bool SimulatedDevice::TakeWriteFault() {
  // A permanent failure does not use up the countdown set by FailNextWrites.
  if (writes_fail_) return true;
  if (fail_next_writes_ > 0) {
    --fail_next_writes_;
    return true;
  }
  return false;
}

bool SimulatedDevice::ReachesKeyboard() const {
  // Through a receiver, traffic reaches the keyboard only while it is linked; on a cable it always
  // does.
  return connection_ == SimConnection::Cable || keyboard_linked_;
}

void SimulatedDevice::QueueLocked(int interfaceNumber, std::vector<uint8_t> data, int64_t delayUs) {
  Pending pending{clock_->NowUs() + delayUs, std::move(data)};
  std::deque<Pending>& queue = inputs_[interfaceNumber];
  // upper_bound on arrival time keeps each queue sorted and puts a report after all others with
  // the same time, so reports due at one instant come out in queue order. E.g. with arrivals 5,
  // 10, 10 queued, a new 10 goes last and a new 7 goes second.
  auto at = std::upper_bound(queue.begin(), queue.end(), pending.arrivalUs,
                             [](int64_t t, const Pending& p) { return t < p.arrivalUs; });
  queue.insert(at, std::move(pending));
  // Wakes every reader; each rechecks the queue of its own interface.
  arrived_.notify_all();
}

void SimulatedDevice::QueueReplyLocked(int interfaceNumber, std::vector<uint8_t> data) {
  switch (reply_fault_) {
    case SimReplyFault::None: break;
    // Short truncates to the set length but never grows a reply; with length 4, a 64-byte reply
    // keeps bytes 0 to 3.
    case SimReplyFault::Short: data.resize(std::min(data.size(), short_reply_length_)); break;
    case SimReplyFault::Garbled:
      // Garbled inverts at most the first four bytes, e.g. 0xAA becomes 0x55.
      for (size_t i = 0; i < data.size() && i < 4; ++i) data[i] = static_cast<uint8_t>(~data[i]);
      break;
    // Silent drops the reply, so a reader waiting for it times out.
    case SimReplyFault::Silent: return;
  }
  // Replies wait reply_delay_us_, 1 ms unless a test changes it.
  QueueLocked(interfaceNumber, std::move(data), reply_delay_us_);
}

void SimulatedDevice::Journal(SimReportKind kind, int interfaceNumber, const uint8_t* data,
                              size_t length, bool accepted) {
  // Nothing is recorded before the first plug gives the device a journal.
  if (!journal_) return;
  SimJournalEntry entry;
  entry.timeUs = clock_->NowUs();
  entry.kind = kind;
  // The entry takes the interface's path from the latest plug; an unknown interface number leaves
  // the path empty.
  for (size_t i = 0; i < identity_.interfaces.size() && i < paths_.size(); ++i) {
    if (identity_.interfaces[i].number == interfaceNumber) entry.path = paths_[i];
  }
  entry.interfaceNumber = interfaceNumber;
  entry.bytes.assign(data, data + length);
  entry.accepted = accepted;
  journal_->Record(std::move(entry));
}

void SimulatedDevice::AfterAcceptedWrite(std::unique_lock<std::mutex>& lock) {
  // Zero or below means no countdown is running. Otherwise the count drops by one, and on reaching
  // zero it is set to -1 so the unplug fires once.
  if (vanish_after_ <= 0 || --vanish_after_ > 0) return;
  vanish_after_ = -1;
  SimulatedBus* bus = bus_;
  // shared_from_this needs the device to be owned by a shared_ptr. lock_ is released before
  // calling into the bus because detaching takes lock_ itself; the caller's unique_lock is left
  // unlocked.
  std::shared_ptr<SimulatedDevice> self = shared_from_this();
  lock.unlock();
  if (bus) bus->Unplug(self);
}

void SimulatedDevice::OpenInterface(int interfaceNumber) {
  std::lock_guard<std::mutex> guard(lock_);
  // Drops reports queued before the handle opened, so a new handle never reads a stale reply.
  inputs_[interfaceNumber].clear();
}

int SimulatedDevice::Write(uint64_t generation, int interfaceNumber, const uint8_t* data,
                           size_t length) {
  std::unique_lock<std::mutex> lock(lock_);
  // Refusals are journaled as not accepted, and an empty report counts as refused. A
  // FailNextWrites count is used up only when the device is present, the generation matches and
  // the report is not empty.
  if (!plugged_ || generation != generation_ || length == 0 || TakeWriteFault()) {
    Journal(SimReportKind::Output, interfaceNumber, data, length, false);
    return -1;
  }
  Journal(SimReportKind::Output, interfaceNumber, data, length, true);
  // Writes to other interfaces are accepted and journaled, but go nowhere.
  const SimInterfaceSpec* spec = SpecOf(interfaceNumber);
  if (spec && spec->Vendor()) {
    std::optional<std::vector<uint8_t>> reply;
    // Only traffic that reaches the keyboard gets a protocol reply. The device answers the status
    // request itself, even while the keyboard is unlinked, with the link state it knows; that
    // reply still passes the reply faults.
    if (ReachesKeyboard())
      reply = keyboard_->HandleOutput(data, length, connection_ == SimConnection::Receiver);
    if (IsStatusRequest(data, length)) reply = keyboard_->StatusReport(LinkStateLocked());
    if (reply) QueueReplyLocked(interfaceNumber, std::move(*reply));
  }
  // Runs after the reply is queued, so the write that triggers a vanish still counts as accepted
  // and returns its length.
  AfterAcceptedWrite(lock);
  return static_cast<int>(length);
}

int SimulatedDevice::Read(uint64_t generation, int interfaceNumber, uint8_t* data, size_t length,
                          int timeoutMs) {
  std::unique_lock<std::mutex> lock(lock_);
  // A negative time-out sets a deadline so far off that only a report or an unplug ends the wait.
  const int64_t deadline = timeoutMs < 0 ? std::numeric_limits<int64_t>::max() / 2
                                         : clock_->NowUs() + int64_t{timeoutMs} * 1000;
  for (;;) {
    // Checked on every wake, so an unplug or replug during the wait ends it with -1.
    if (!plugged_ || generation != generation_) return -1;
    std::deque<Pending>& queue = inputs_[interfaceNumber];
    const int64_t now = clock_->NowUs();
    // Only the front can be due, since the queue is sorted by arrival.
    if (!queue.empty() && queue.front().arrivalUs <= now) {
      std::vector<uint8_t> report = std::move(queue.front().data);
      queue.pop_front();
      // A report longer than the buffer is cut to fit and the rest is lost; the journal still
      // records the whole report.
      size_t copied = std::min(length, report.size());
      std::copy_n(report.begin(), copied, data);  // an empty report copies nothing
      Journal(SimReportKind::Input, interfaceNumber, report.data(), report.size(), true);
      return static_cast<int>(copied);
    }
    // Zero means the time-out passed with nothing due.
    if (now >= deadline) return 0;
    int64_t wake = deadline;
    // Sleeps until the deadline or the front report's arrival, whichever comes first, so a delayed
    // reply is picked up on time without a notify.
    if (!queue.empty()) wake = std::min(wake, queue.front().arrivalUs);
    clock_->WaitUntil(arrived_, lock, wake);
  }
}

int SimulatedDevice::SendFeature(uint64_t generation, int interfaceNumber, const uint8_t* data,
                                 size_t length) {
  std::unique_lock<std::mutex> lock(lock_);
  // Refused under the same rules as Write.
  if (!plugged_ || generation != generation_ || length == 0 || TakeWriteFault()) {
    Journal(SimReportKind::FeatureSet, interfaceNumber, data, length, false);
    return -1;
  }
  Journal(SimReportKind::FeatureSet, interfaceNumber, data, length, true);
  const SimInterfaceSpec* spec = SpecOf(interfaceNumber);
  // Feature sets give no reply.
  if (spec && spec->Vendor() && ReachesKeyboard()) keyboard_->HandleFeatureSet(data, length);
  AfterAcceptedWrite(lock);
  return static_cast<int>(length);
}

int SimulatedDevice::GetFeature(uint64_t generation, int interfaceNumber, uint8_t* data,
                                size_t length) {
  std::lock_guard<std::mutex> guard(lock_);
  const SimInterfaceSpec* spec = SpecOf(interfaceNumber);
  // A get is answered only on the current plug, on a vendor interface that reaches the keyboard,
  // with gets not failing and replies not silenced. Otherwise it returns -1 and leaves the buffer
  // untouched.
  bool answers = plugged_ && generation == generation_ && length > 0 && !feature_gets_fail_ &&
                 spec && spec->Vendor() && ReachesKeyboard() &&
                 reply_fault_ != SimReplyFault::Silent;
  if (!answers) {
    Journal(SimReportKind::FeatureGet, interfaceNumber, data, length, false);
    return -1;
  }
  // A short answer, as the kernel hands it over, fills only its own bytes: the rest of the
  // caller's buffer keeps what was there before the get.
  const std::vector<uint8_t> before(data, data + length);
  // The keyboard zeroes the buffer past the report ID byte, fills it and returns the full length.
  int got = keyboard_->HandleFeatureGet(data, length);
  if (reply_fault_ == SimReplyFault::Short) {
    // E.g. a 65-byte get with a short length of 4 keeps the keyboard's bytes 0 to 3 and restores
    // bytes 4 to 64 from before.
    got = static_cast<int>(std::min<size_t>(got, short_reply_length_));
    std::memcpy(data + got, before.data() + got, length - got);
  } else if (reply_fault_ == SimReplyFault::Garbled) {
    // Garbled inverts every byte after the report ID here, unlike queued replies, where only the
    // first four bytes change.
    for (size_t i = 1; i < length; ++i) data[i] = static_cast<uint8_t>(~data[i]);
  }
  // The journal holds only the bytes counted as received.
  Journal(SimReportKind::FeatureGet, interfaceNumber, data, got, true);
  return got;
}
