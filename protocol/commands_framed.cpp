/*
 * Builds the reports of the framed family, where each frame is 64 data bytes holding the magic, a
 * command byte and a payload from data offset 5. Each report also carries its transport operation,
 * pauses and stop-on-failure flag. Single-command builders fill a few payload bytes. The sequence
 * builders chain those reports for macro chunks, colour chunks, the light command and the full key
 * upload, placing the pauses between the steps. HasFrameMagic and ParseFrStatusReport check input
 * reports in the other direction.
 */
#include "protocol/commands_framed.h"

#include <algorithm>
#include <cstring>

#include "protocol/macro_block.h"
#include "protocol/shortcuts.h"

namespace {

// Keeps the low 8 bits, so -1 becomes 0xFF and 256 becomes 0.
uint8_t Byte(int value) { return static_cast<uint8_t>(value & 0xFF); }

OutgoingReport Frame(uint8_t command, TransportOp op = TransportOp::WriteFrame) {
  return OutgoingReport{op, FrameData(command)};
}

// One colour chunk as a 65-byte report: report ID 0, then the frame data.
OutgoingReport ColourChunk(uint8_t command, const ColourTable& table, int chunk) {
  // Unlike Frame's 64 data bytes, a colour chunk is the full 65-byte report, so the frame data
  // starts at index 1 behind report ID 0 and the payload at 1 + 5 = 6.
  std::vector<uint8_t> bytes(REPORT_SIZE, 0);
  const std::vector<uint8_t> data = FrameData(command);
  std::copy(data.begin(), data.end(), bytes.begin() + 1);
  // Chunk 5 reads table bytes 270-323; six chunks of 54 cover 324 bytes of the table.
  const auto from = table.Bytes().begin() + FR_COLOUR_CHUNK_BYTES * chunk;
  std::copy(from, from + FR_COLOUR_CHUNK_BYTES, bytes.begin() + 1 + FR_PAYLOAD_OFFSET);
  OutgoingReport report{TransportOp::WriteReport, std::move(bytes)};
  report.stopOnFailure = true;
  return report;
}

ReportSequence ColourChunks(uint8_t firstCommand, const ColourTable& table, int pauseBeforeMs) {
  ReportSequence reports;
  for (int chunk = 0; chunk < FR_COLOUR_CHUNKS; ++chunk) {
    // The command climbs with the chunk: 0xF0-0xF5 for live colours, 0xF6-0xFB for stored ones.
    reports.push_back(ColourChunk(static_cast<uint8_t>(firstCommand + chunk), table, chunk));
    // Every chunk, the first included, waits the same pause before it.
    reports.back().pauseBeforeMs = pauseBeforeMs;
  }
  return reports;
}

}  // namespace

std::vector<uint8_t> FrameData(uint8_t command) {
  std::vector<uint8_t> data(FRAME_DATA_SIZE, 0);
  std::copy(std::begin(FRAME_MAGIC), std::end(FRAME_MAGIC), data.begin());
  data[FR_CMD_OFFSET] = command;
  return data;
}

ReportSequence FrMacroData(const std::vector<uint8_t>& framedBlock) {
  std::vector<uint8_t> block = framedBlock;
  // Pads a short block with zeros so that all three 54-byte chunks can be read; bytes past 162 are
  // dropped.
  block.resize(FR_MACRO_BLOCK_SIZE, 0);
  ReportSequence reports;
  for (int chunk = 0; chunk < FR_MACRO_CHUNKS; ++chunk) {
    OutgoingReport report = Frame(static_cast<uint8_t>(FR_MACRO_DATA + chunk));
    const auto from = block.begin() + FR_MACRO_CHUNK_BYTES * chunk;
    std::copy(from, from + FR_MACRO_CHUNK_BYTES, report.bytes.begin() + FR_PAYLOAD_OFFSET);
    report.pauseAfterMs = PAUSE_FR_MACRO_CHUNK_MS;
    reports.push_back(std::move(report));
  }
  // The third chunk thus waits 20 + 170 = 190 ms after it.
  reports.back().pauseAfterMs += PAUSE_FR_MACRO_END_MS;
  return reports;
}

bool SendsAsSetKey(int macroType, int macroValue) {
  const bool blockType =
      macroType == ASSIGN_DEFAULT || macroType == ASSIGN_MACRO || macroType == ASSIGN_SHORTCUT;
  // Type 3 with value 0 is still sent as a set-key with byte 7 = 0, while type 3 with value 5 is
  // refused and travels as macro data instead.
  return !(blockType && macroValue > 0);
}

std::optional<OutgoingReport> FrSetKey(int fnLayer, int keyCode, int macroType, int macroValue) {
  if (!SendsAsSetKey(macroType, macroValue)) return std::nullopt;
  OutgoingReport report = Frame(FR_SET_KEY);
  // Layers 0 and 1 go out as 1 and 2.
  report.bytes[5] = Byte(fnLayer + 1);
  report.bytes[6] = Byte(keyCode);
  report.bytes[7] = macroValue > 0 ? Byte(macroValue) : 0;
  report.pauseAfterMs = PAUSE_FR_SET_KEY_MS;
  return report;
}

OutgoingReport FrSetLight(const LightParams& light) {
  OutgoingReport report = Frame(FR_SET_LIGHT);
  // Byte arithmetic: a value of 0 becomes 0xFF.
  report.bytes[5] = Byte(light.mode - 1);
  report.bytes[6] = Byte(light.brightness - 1);
  report.bytes[7] = Byte(light.speed - 1);
  // Direction and colour index are sent as they are, without the decrement.
  report.bytes[8] = Byte(light.direction);
  report.bytes[9] = Byte(light.colorindex);
  return report;
}

OutgoingReport FrFactoryReset() {
  OutgoingReport report = Frame(FR_FACTORY_RESET);
  report.pauseAfterMs = PAUSE_RESET_MS;
  return report;
}

OutgoingReport FrBeginColours() { return Frame(FR_BEGIN_COLOURS, TransportOp::WriteFrameAndRead); }

OutgoingReport FrApply() { return Frame(FR_APPLY, TransportOp::WriteFrameSlowRetry); }

OutgoingReport FrCustomLight() {
  OutgoingReport report = Frame(FR_CUSTOM_LIGHT);
  report.pauseAfterMs = PAUSE_FR_CUSTOM_LIGHT_MS;
  return report;
}

OutgoingReport FrSetSleepTime(int value) {
  OutgoingReport report = Frame(FR_SET_SLEEP_TIME);
  report.bytes[5] = Byte(value);
  return report;
}

OutgoingReport FrSetResponseTime(int value) {
  OutgoingReport report = Frame(FR_SET_RESPONSE_TIME);
  report.bytes[5] = Byte(value);
  return report;
}

OutgoingReport FrResetKeys() {
  OutgoingReport report = Frame(FR_RESET_KEYS);
  report.pauseAfterMs = PAUSE_RESET_MS;
  return report;
}

OutgoingReport FrSetFnSwitch(bool on) {
  OutgoingReport report = Frame(FR_SET_FN_SWITCH);
  report.bytes[5] = on ? 1 : 0;
  return report;
}

OutgoingReport FrGetStatus(TransportOp op) { return Frame(FR_GET_STATUS, op); }

ReportSequence FrLiveColours(const ColourTable& table) {
  return ColourChunks(FR_LIVE_COLOURS, table, 0);
}

ReportSequence FrStoredColours(const ColourTable& table) {
  return ColourChunks(FR_STORED_COLOURS, table, PAUSE_FR_STORED_COLOURS_MS);
}

ReportSequence FrColourFrame(const ColourTable& table, bool stored, bool beginColours) {
  ReportSequence reports;
  if (beginColours) reports.push_back(FrBeginColours());
  Append(reports, stored ? FrStoredColours(table) : FrLiveColours(table));
  return reports;
}

ReportSequence FrLightSequence(const LightParams& light, const ColourTable& storedColours,
                               bool beginColours) {
  ReportSequence reports{FrSetLight(light)};
  // The test uses the wrapped mode byte, so mode 24 matches (24 - 1 = 0x17).
  if (Byte(light.mode - 1) == FR_CUSTOM_MODE_BYTE) {
    reports.push_back(FrCustomLight());
    // The custom mode always sends the stored colour chunks, not the live ones.
    Append(reports, FrColourFrame(storedColours, true, beginColours));
  }
  return reports;
}

ReportSequence FrKeyAssignment(const AssignmentToSend& key, const MacroLookup& lookup) {
  const bool blockType = key.macroType == ASSIGN_MACRO || key.macroType == ASSIGN_SHORTCUT;
  if (blockType && key.macroValue > 0) {
    // A macro that ContentToPlay cannot supply is passed to FramedMacroBlock as a null pointer.
    const std::optional<MacroContent> macro = ContentToPlay(key, lookup, SHORTCUT_DELAY_BLOCK_MS);
    return FrMacroData(FramedMacroBlock(key.fnLayer, key.keyCode, macro ? &*macro : nullptr));
  }
  const std::optional<OutgoingReport> setKey =
      FrSetKey(key.fnLayer, key.keyCode, key.macroType, key.macroValue);
  // Empty only when SendsAsSetKey refuses, which here leaves a type 0 assignment with a positive
  // value.
  if (!setKey) return {};
  return {*setKey};
}

ReportSequence FrFullKeyUpload(const std::vector<AssignmentToSend>& profileKeys,
                               const MacroLookup& lookup) {
  ReportSequence reports{FrResetKeys()};
  for (int layer = 0; layer <= 1; ++layer) {
    for (const AssignmentToSend& key : profileKeys) {
      // Keys whose fnLayer is neither 0 nor 1 are never sent.
      if (key.fnLayer != layer || key.macroType == ASSIGN_DEFAULT) continue;
      ReportSequence keyReports = FrKeyAssignment(key, lookup);
      if (keyReports.empty()) continue;
      // Only the first report of a key gets the extra 16 ms; for a macro this is its first chunk.
      keyReports.front().pauseBeforeMs += PAUSE_FULL_UPLOAD_KEY_MS;
      Append(reports, keyReports);
    }
  }
  return reports;
}

bool HasFrameMagic(const uint8_t* data, size_t length) {
  // False for a null pointer or fewer than 4 bytes.
  return data && length >= sizeof(FRAME_MAGIC) &&
         std::memcmp(data, FRAME_MAGIC, sizeof(FRAME_MAGIC)) == 0;
}

std::optional<FramedStatus> ParseFrStatusReport(const uint8_t* data, size_t length) {
  // At least 7 bytes are needed so that the link byte at offset 6 exists.
  if (!HasFrameMagic(data, length) || length <= FR_STATUS_LINK_OFFSET) return std::nullopt;
  if (data[FR_CMD_OFFSET] != FR_STATUS_REPORT) return std::nullopt;
  // The two bytes widen to int; a battery byte above 100 reports as not known.
  return FramedStatus{data[FR_STATUS_BATTERY_OFFSET], data[FR_STATUS_LINK_OFFSET]};
}
