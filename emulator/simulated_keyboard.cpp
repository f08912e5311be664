/*
 * Keeps the state of a simulated keyboard and decodes the configuration commands its device passes
 * on. HandleOutput sends output reports to the framed, wireless report-7 or opcode decoder, chosen
 * by the receiver family's command form. HandleFeatureSet and HandleFeatureGet serve the wired
 * report-7 feature reports. The public handlers take lock_, and the Store, Commit and Decode
 * helpers run while it is held. Multi-report blocks such as macros and colour tables are gathered
 * in members across calls and written into state_ once complete. Anything not understood counts in
 * state_.unrecognised, and tests read the result through State().
 */
#include "emulator/simulated_keyboard.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kReportSize = REPORT_SIZE;

bool StartsWith(const uint8_t* data, const uint8_t (&magic)[4]) {
  return std::memcmp(data, magic, 4) == 0;
}

bool AllBytes(const uint8_t* data, size_t count, uint8_t value) {
  return std::all_of(data, data + count, [value](uint8_t b) { return b == value; });
}

// The (usage, delay byte) events of a framed or report-7 block, from `offset` on.
std::vector<SimMacroEvent> TwoByteEvents(const uint8_t* block, size_t size, size_t offset,
                                         size_t count) {
  std::vector<SimMacroEvent> events;
  // Stops early when a pair would run past the block, so a count larger than the block can hold
  // yields fewer events.
  for (size_t i = 0; i < count && offset + 2 * i + 1 < size; ++i) {
    events.push_back(DecodeMacroDelayByte(block[offset + 2 * i], block[offset + 2 * i + 1]));
  }
  return events;
}

}  // namespace

// Bit 7 clear means pressed; bits 5 and 6 choose a unit of 10, 50, 100 or 1000 ms, and the low
// five bits count units. E.g. 0x45 is a press after 5 × 100 = 500 ms; 0xA3 is a release after 3 ×
// 50 = 150 ms.
SimMacroEvent DecodeMacroDelayByte(uint8_t usage, uint8_t delayByte) {
  static constexpr int kUnitMs[4] = {10, 50, 100, 1000};
  SimMacroEvent event;
  event.usage = usage;
  event.delayByte = delayByte;
  event.pressed = (delayByte & 0x80) == 0;
  event.delayMs = (delayByte & 0x1F) * kUnitMs[(delayByte >> 5) & 0x03];
  return event;
}

// Both family records are looked up once. HandleOutput dispatches on the receiver's command form,
// and HandleFeatureSet requires the cable's form to be report-7 features.
SimulatedKeyboard::SimulatedKeyboard(int deviceType)
    : device_type_(deviceType),
      cable_(FamilyOf(deviceType, CONNECTION_CABLE)),
      receiver_(FamilyOf(deviceType, CONNECTION_RECEIVER)) {}

int SimulatedKeyboard::Battery() const {
  std::lock_guard<std::mutex> guard(lock_);
  return battery_;
}

void SimulatedKeyboard::SetBattery(int percent) {
  std::lock_guard<std::mutex> guard(lock_);
  battery_ = percent;
}

SimKeyboardState SimulatedKeyboard::State() const {
  std::lock_guard<std::mutex> guard(lock_);
  return state_;
}

// Unlike a factory reset, this also clears the counters tests read, disarms the wireless reset and
// rewinds the slot-table read position.
void SimulatedKeyboard::Reset() {
  std::lock_guard<std::mutex> guard(lock_);
  state_ = SimKeyboardState{};
  framed_chunks_ = live_mask_ = stored_mask_ = 0;
  r7_reports_ = -1;
  r7_get_index_ = 0;
  wireless_reset_armed_ = false;
  opcode_blocks_.clear();
}

std::vector<uint8_t> SimulatedKeyboard::StatusReport(uint8_t linkState) const {
  std::vector<uint8_t> report(FRAME_DATA_SIZE, 0);
  std::memcpy(report.data(), FRAME_MAGIC, 4);
  report[FR_CMD_OFFSET] = FR_STATUS_REPORT;
  // The percentage is cast to one byte, so a value such as 300 is sent as 44.
  report[FR_STATUS_BATTERY_OFFSET] = static_cast<uint8_t>(Battery());
  report[FR_STATUS_LINK_OFFSET] = linkState;
  return report;
}

// The factory-reset count is raised by one and the status-request count is kept. All other state,
// lighting and keys included, returns to defaults, and partial blocks are dropped.
void SimulatedKeyboard::FactoryResetLocked() {
  int resets = state_.factoryResets + 1;
  int requests = state_.statusRequests;
  state_ = SimKeyboardState{};
  state_.factoryResets = resets;
  state_.statusRequests = requests;
  framed_chunks_ = live_mask_ = stored_mask_ = 0;
  r7_reports_ = -1;
  opcode_blocks_.clear();
}

// ---------------------------------------------------------------------------------------
// Output reports

std::optional<std::vector<uint8_t>> SimulatedKeyboard::HandleOutput(const uint8_t* report,
                                                                    size_t length, bool wireless) {
  // Work on a full-size copy: a short (even empty) report reads as zero-padded.
  uint8_t r[kReportSize] = {};
  // Longer reports are cut to the report size. Byte 0 is the report ID, so framed and wireless
  // commands are matched from byte 1.
  std::copy_n(report, std::min(length, kReportSize), r);
  const uint8_t* d = r + 1;  // data bytes after the report ID

  std::lock_guard<std::mutex> guard(lock_);
  // Every family answers the status request of the framed format.
  if (StartsWith(d, FRAME_MAGIC) && d[FR_CMD_OFFSET] == FR_GET_STATUS) {
    ++state_.statusRequests;
    return std::nullopt;  // SimulatedDevice answers it: the link state is its business
  }
  // The receiver record's command form picks the decoder.
  switch (receiver_.command_form) {
    case CommandForm::Frames:
      if (!StartsWith(d, FRAME_MAGIC)) break;
      HandleFramed(d);
      // Begin-colours is the only framed command with an answer: the magic and that command byte,
      // the rest zero.
      if (d[FR_CMD_OFFSET] == FR_BEGIN_COLOURS) {
        std::vector<uint8_t> answer(FRAME_DATA_SIZE, 0);
        std::memcpy(answer.data(), FRAME_MAGIC, 4);
        answer[FR_CMD_OFFSET] = FR_BEGIN_COLOURS;
        return answer;
      }
      return std::nullopt;
    case CommandForm::Wireless7Frames:
      if (!StartsWith(d, W7_MAGIC)) break;
      HandleWireless7(d);
      return std::nullopt;
    // The opcode decoder gets every report, with no magic check, and reads from the report ID byte
    // on.
    case CommandForm::OpcodeReports: HandleOpcode(r); return std::nullopt;
    case CommandForm::Report7Features:
    case CommandForm::None: break;
  }
  // A report without its form's magic, or any report for a form with no output commands, counts as
  // unrecognised.
  ++state_.unrecognised;
  return std::nullopt;
}

// One chunk of a six-chunk colour table; chunk 0 starts a new table and a complete set of
// chunks counts as one frame.
void SimulatedKeyboard::StoreColourChunk(int chunk, const uint8_t* payload,
                                         std::array<uint8_t, COLOUR_TABLE_SIZE>& table, int& chunks,
                                         unsigned& mask, int& frames) {
  // Chunk 0 restarts the mask but not the table, so bytes from a partial earlier table stay until
  // they are overwritten. A frame is counted once bits 0 to 5 are all set; a missing chunk holds
  // it back, and a repeated chunk does no harm.
  if (chunk == 0) mask = 0;
  std::memcpy(table.data() + chunk * FR_COLOUR_CHUNK_BYTES, payload, FR_COLOUR_CHUNK_BYTES);
  ++chunks;
  mask |= 1u << chunk;
  if (mask == 0x3F) {
    ++frames;
    mask = 0;
  }
}

void SimulatedKeyboard::HandleFramed(const uint8_t* d) {
  const uint8_t cmd = d[FR_CMD_OFFSET];
  const uint8_t* payload = d + FR_PAYLOAD_OFFSET;
  // Commands below the end of the macro range are macro chunks, each placed by the command byte
  // itself. Chunk 0 restarts the block. The macro commits when the last chunk arrives with mask
  // 0x7, i.e. after chunks 0, 1 and 2, so a last chunk without the earlier ones commits nothing.
  if (cmd < FR_MACRO_DATA + FR_MACRO_CHUNKS) {
    if (cmd == 0) framed_chunks_ = 0;  // chunk 0 starts a new block
    std::memcpy(framed_block_.data() + cmd * FR_MACRO_CHUNK_BYTES, payload, FR_MACRO_CHUNK_BYTES);
    framed_chunks_ |= 1u << cmd;
    if (cmd == FR_MACRO_CHUNKS - 1 && framed_chunks_ == 0x7) CommitFramedMacro();
    return;
  }
  if (cmd >= FR_LIVE_COLOURS && cmd < FR_LIVE_COLOURS + FR_COLOUR_CHUNKS) {
    StoreColourChunk(cmd - FR_LIVE_COLOURS, payload, state_.liveColours, state_.liveChunks,
                     live_mask_, state_.liveFrames);
    return;
  }
  if (cmd >= FR_STORED_COLOURS && cmd < FR_STORED_COLOURS + FR_COLOUR_CHUNKS) {
    StoreColourChunk(cmd - FR_STORED_COLOURS, payload, state_.storedColours, state_.storedChunks,
                     stored_mask_, state_.storedFrames);
    return;
  }
  switch (cmd) {
    case FR_SET_KEY:
      // A key has one function: the value replaces a macro the key played.
      state_.keyValues[{payload[0] - 1, payload[1]}] = payload[2];
      state_.macros.erase({payload[0] - 1, payload[1]});
      break;
    case FR_SET_LIGHT: {
      SimLighting& l = state_.lighting;
      ++l.commands;
      // Mode, brightness and speed arrive zero-based and are stored one-based, so a brightness
      // byte of 2 reads as 3.
      l.mode = static_cast<uint8_t>(payload[0] + 1);
      l.brightness = static_cast<uint8_t>(payload[1] + 1);
      l.speed = static_cast<uint8_t>(payload[2] + 1);
      l.direction = payload[3];
      l.colorIndex = payload[4];
      l.raw.assign(d, d + FRAME_DATA_SIZE);
      break;
    }
    case FR_FACTORY_RESET: FactoryResetLocked(); break;
    case FR_BEGIN_COLOURS: ++state_.beginColours; break;
    case FR_APPLY: ++state_.applies; break;
    case FR_CUSTOM_LIGHT: ++state_.customLights; break;
    case FR_SET_SLEEP_TIME: state_.sleepTime = payload[0]; break;
    case FR_SET_RESPONSE_TIME: state_.responseTime = payload[0]; break;
    case FR_RESET_KEYS:
      ++state_.keyResets;
      state_.keyValues.clear();
      state_.macros.clear();
      break;
    case FR_SET_FN_SWITCH: state_.fnSwitch = payload[0]; break;
    default: ++state_.unrecognised; break;
  }
}

void SimulatedKeyboard::CommitFramedMacro() {
  const uint8_t* b = framed_block_.data();
  SimMacro macro;
  // Block layout: layer (one-based), key code, play count, event count, then event pairs from byte
  // 4.
  macro.layer = b[0] - 1;
  macro.keyCode = b[1];
  macro.playCount = b[2];
  macro.eventCount = b[3];
  macro.events = TwoByteEvents(b, framed_block_.size(), 4, b[3]);
  macro.block.assign(framed_block_.begin(), framed_block_.end());
  state_.keyValues.erase({macro.layer, macro.keyCode});  // the macro replaces a value
  state_.macros[{macro.layer, macro.keyCode}] = std::move(macro);
  // Clearing the mask means the next macro needs all its chunks again.
  framed_chunks_ = 0;
}

// The light settings of the report-7 family, wired or wireless: mode, colour, direction,
// speed, brightness and per-key slot, in that order from `fields`; the r, g, b of a custom
// colour share the direction, speed and slot bytes.
void SimulatedKeyboard::StoreReport7Light(const uint8_t* fields, const uint8_t* raw,
                                          size_t rawSize) {
  // E.g. fields 2, 0, 255, 128, 3, 0 give mode 3, speed 129 and brightness 4, and as a custom
  // colour r 255, g 128, b 0.
  SimLighting& l = state_.lighting;
  ++l.commands;
  l.mode = fields[0] + 1;
  l.colorIndex = fields[1];
  l.direction = fields[2];
  l.speed = fields[3] + 1;
  l.brightness = fields[4] + 1;
  l.perKeySlot = fields[5];
  l.r = fields[2];
  l.g = fields[3];
  l.b = fields[5];
  l.raw.assign(raw, raw + rawSize);
}

void SimulatedKeyboard::HandleWireless7(const uint8_t* d) {
  const uint8_t* p = d + 4;  // the six bytes after the magic
  // A frame whose six bytes are all the reset fill only arms the reset, and the next all-zero
  // frame carries it out. Only an all-zero frame disarms it, so a light command in between leaves
  // it armed.
  if (AllBytes(p, 6, W7_FACTORY_RESET_FILL)) {
    wireless_reset_armed_ = true;
    return;
  }
  if (AllBytes(p, 6, 0)) {
    if (wireless_reset_armed_) FactoryResetLocked();
    wireless_reset_armed_ = false;
    return;
  }
  if (p[0] != W7_SET_LIGHT) {
    ++state_.unrecognised;
    return;
  }
  // The light fields follow the command byte, and the whole frame is kept as raw.
  StoreReport7Light(p + 1, d, FRAME_DATA_SIZE);
}

void SimulatedKeyboard::HandleOpcode(const uint8_t* r) {
  // The factory-reset pattern is matched on the four bytes after the report ID, before any opcode
  // is looked at.
  if (std::memcmp(r + 1, OP_FACTORY_RESET_BYTES, 4) == 0) {
    FactoryResetLocked();
    return;
  }
  switch (r[1]) {
    case OP_SELECT_LIGHT_MODE: {
      SimLighting& l = state_.lighting;
      ++l.commands;
      l.mode = r[3];
      l.raw.assign(r, r + kReportSize);
      break;
    }
    case OP_SET_LIGHT_PARAMS: {
      SimLighting& l = state_.lighting;
      ++l.commands;
      // One byte packs three fields: bit 7 colourful, bits 4 and 5 direction, low four bits speed.
      // E.g. 0xA5 gives colourful, direction 2, speed 5.
      l.colorful = (r[3] & 0x80) != 0;
      l.direction = (r[3] >> 4) & 0x03;
      l.speed = r[3] & 0x0F;
      l.r = r[4];
      l.g = r[5];
      l.b = r[6];
      l.brightness = r[7];
      l.raw.assign(r, r + kReportSize);
      break;
    }
    case OP_KEY_TABLE: {
      // The length byte is capped at one chunk, the offset is little-endian in bytes 3 and 4, and
      // the copy is clipped at the table's end. An offset past the end copies nothing, but the
      // report still counts.
      size_t length = std::min<size_t>(r[2], OP_KEY_TABLE_CHUNK_BYTES);
      size_t offset = r[3] | (r[4] << 8);
      if (offset < OP_KEY_TABLE_SIZE) {
        length = std::min(length, OP_KEY_TABLE_SIZE - offset);
        std::memcpy(state_.keyTable.data() + offset, r + 5, length);
      }
      ++state_.keyTableReports;
      break;
    }
    case OP_MACRO_DATA: {
      // Offset 0 starts a new block for the slot, and the block grows to hold each chunk. The
      // macro is decoded again after every chunk, so a partial block shows in state_ until the
      // rest arrives.
      size_t offset = r[3] | (r[4] << 8);
      int slot = r[5];
      std::vector<uint8_t>& block = opcode_blocks_[slot];
      if (offset == 0) block.clear();
      if (block.size() < offset + OP_MACRO_CHUNK_BYTES) block.resize(offset + OP_MACRO_CHUNK_BYTES);
      std::memcpy(block.data() + offset, r + 6, OP_MACRO_CHUNK_BYTES);
      DecodeOpcodeMacro(slot);
      break;
    }
    default: ++state_.unrecognised; break;
  }
}

void SimulatedKeyboard::DecodeOpcodeMacro(int slot) {
  const std::vector<uint8_t>& b = opcode_blocks_[slot];
  SimMacro macro;
  macro.slot = slot;
  macro.playCount = b[0];
  macro.eventCount = b[1];
  // Three bytes per event: the usage, then a 15-bit little-endian delay whose top bit marks a
  // press, the reverse of the two-byte format. E.g. 04 2C 81 is usage 4 pressed after 300 ms.
  for (size_t i = 0; i < b[1] && 2 + 3 * i + 2 < b.size(); ++i) {
    const uint8_t* e = b.data() + 2 + 3 * i;
    SimMacroEvent event;
    event.usage = e[0];
    event.pressed = (e[2] & 0x80) != 0;
    event.delayMs = e[1] | ((e[2] & 0x7F) << 8);
    macro.events.push_back(event);
  }
  macro.block = b;
  state_.opcodeMacros[slot] = std::move(macro);
}

// ---------------------------------------------------------------------------------------
// Feature reports (report-7 family, wired)

void SimulatedKeyboard::HandleFeatureSet(const uint8_t* report, size_t length) {
  uint8_t r[kReportSize] = {};
  std::copy_n(report, std::min(length, kReportSize), r);
  std::lock_guard<std::mutex> guard(lock_);
  // The reset-keys pattern is matched on the raw first four bytes before the report ID and family
  // checks, so it clears key and macro slots on any family.
  if (std::memcmp(r, R7_RESET_KEYS_BYTES, 4) == 0) {
    ++state_.keyResets;
    state_.keySlots.clear();
    state_.macroSlots.clear();
    state_.slotTable.fill(0);
    r7_get_index_ = 0;
    return;
  }
  // Every other feature set needs the report-7 report ID and a cable family of the report-7 form.
  if (r[0] != R7_REPORT_ID || cable_.command_form != CommandForm::Report7Features) {
    ++state_.unrecognised;
    return;
  }
  const uint8_t sub = r[1];
  // A short read-slots request rewinds HandleFeatureGet to the first quarter of the slot table.
  if (length <= FEATURE8_SIZE && sub == R7_READ_SLOTS && r[2] == R7_SUBCOMMAND_ARG) {
    r7_get_index_ = 0;  // the next four gets hand out the slot table
    return;
  }
  if (sub == R7_FACTORY_RESET && r[2] == R7_FACTORY_RESET_ARG) {
    FactoryResetLocked();
    state_.slotTable.fill(0);
    return;
  }
  // r7_reports_ is -1 while no block is open, so a continuation without a start is not taken as
  // macro data. A start clears the block, each report adds one chunk, and the block commits after
  // R7_MACRO_REPORTS reports.
  if (sub == R7_MACRO_DATA || (sub == R7_MACRO_DATA_NEXT && r7_reports_ >= 0)) {
    if (sub == R7_MACRO_DATA) {
      r7_block_.fill(0);
      r7_reports_ = 0;
    }
    std::memcpy(r7_block_.data() + R7_MACRO_CHUNK_BYTES * r7_reports_, r + 2, R7_MACRO_CHUNK_BYTES);
    if (++r7_reports_ == R7_MACRO_REPORTS) CommitReport7Macro();
    return;
  }
  if (sub == R7_SET_LIGHT) {
    StoreReport7Light(r + 2, r, kReportSize);
    return;
  }
  if (sub == R7_SET_KEY && r[2] == R7_SUBCOMMAND_ARG) {
    int slot = r[3];
    // Key slots 1 to R7_KEY_SLOTS sit after the macro slots in the slot table. A key value of 0
    // frees the slot but is still written there.
    if (slot >= 1 && slot <= R7_KEY_SLOTS) {
      if (r[4] == 0) {
        state_.keySlots.erase(slot);
      } else {
        state_.keySlots[slot] = {r[4], r[6]};
      }
      state_.slotTable[R7_MACRO_SLOTS + slot] = r[4];
    } else {
      ++state_.unrecognised;
    }
    return;
  }
  ++state_.unrecognised;
}

void SimulatedKeyboard::CommitReport7Macro() {
  // The block is closed first, so a later continuation needs a fresh start even when the slot
  // turns out to be out of range.
  r7_reports_ = -1;
  const uint8_t* b = r7_block_.data();
  int slot = b[1];
  if (slot < 1 || slot > R7_MACRO_SLOTS) {
    ++state_.unrecognised;
    return;
  }
  state_.slotTable[slot] = b[2];
  if (b[2] == 0) {  // key code 0 frees the slot
    state_.macroSlots.erase(slot);
    return;
  }
  SimMacro macro;
  macro.slot = slot;
  macro.keyCode = b[2];
  macro.playCount = b[3];
  // No event count: events run up to the first all-zero pair.
  size_t count = 0;
  while (4 + 2 * count + 1 < r7_block_.size() && (b[4 + 2 * count] || b[5 + 2 * count])) ++count;
  // E.g. pairs 04 05, 04 85, 00 00 end after two events.
  macro.eventCount = static_cast<int>(count);
  macro.events = TwoByteEvents(b, r7_block_.size(), 4, count);
  macro.block.assign(r7_block_.begin(), r7_block_.end());
  state_.macroSlots[slot] = std::move(macro);
}

int SimulatedKeyboard::HandleFeatureGet(uint8_t* data, size_t length) {
  if (length == 0) return 0;
  std::lock_guard<std::mutex> guard(lock_);
  // The caller's report ID in byte 0 is kept and the rest is zeroed; for any other ID the answer
  // is all zeros after it.
  const uint8_t id = data[0];
  std::memset(data, 0, length);
  data[0] = id;
  if (id != R7_REPORT_ID) return static_cast<int>(length);
  // Four answers of seven table bytes each, then round again.
  size_t part = static_cast<size_t>(r7_get_index_ % 4);
  ++r7_get_index_;
  // E.g. the third get after a rewind has part 2 and copies table bytes 14 to 20; a buffer shorter
  // than eight bytes gets fewer.
  for (size_t i = 0; i < 7 && 1 + i < length; ++i) data[1 + i] = state_.slotTable[7 * part + i];
  return static_cast<int>(length);
}
