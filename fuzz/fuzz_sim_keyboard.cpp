// Fuzz target for the simulated keyboard's decoders: arbitrary output reports, feature
// sets and feature gets of any length, in any order, for a keyboard of each command
// family. The keyboard must keep its tables inside their bounds whatever arrives.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "emulator/simulated_keyboard.h"

namespace {

constexpr int kDeviceTypes[] = {101, 201, 301, 450};
constexpr size_t kMaxSteps = 128;
constexpr size_t kMaxReportBytes = 80;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Report bytes starting with one of the families' signatures more often than chance would.
std::vector<uint8_t> Report(FuzzedDataProvider& in) {
  static constexpr uint8_t kPrefixes[][5] = {
      {0x00, 0xAA, 0x55, 0xCC, 0x33},  // framed frame after report ID 0
      {0x00, 0xBB, 0xAA, 0x99, 0x88},  // wireless report-7 frame
      {0x07, 0xF1, 0x00, 0x00, 0x00},  // report-7 feature
      {0xAA, 0x55, 0xCC, 0x0F, 0x00},  // report-7 key reset
  };
  std::vector<uint8_t> bytes;
  const int prefix = in.ConsumeIntegralInRange<int>(-1, 3);
  if (prefix >= 0) {
    const size_t length = in.ConsumeIntegralInRange<size_t>(1, 5);
    bytes.assign(kPrefixes[prefix], kPrefixes[prefix] + length);
  }
  const std::vector<uint8_t> tail =
      in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, kMaxReportBytes));
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

void CheckState(const SimKeyboardState& state) {
  for (const auto& [slot, macro] : state.macroSlots) {
    Check(slot >= 1 && slot <= R7_MACRO_SLOTS);
    Check(macro.events.size() <= static_cast<size_t>(R7_MACRO_MAX_EVENTS));
  }
  for (const auto& [slot, key] : state.keySlots) Check(slot >= 1 && slot <= R7_KEY_SLOTS);
  for (const auto& [id, macro] : state.macros) {
    Check(macro.events.size() <= static_cast<size_t>(FR_MACRO_MAX_EVENTS));
  }
  for (const auto& [slot, macro] : state.opcodeMacros) {
    Check(slot >= 0 && slot < OP_MAX_SLOTS);
    Check(macro.events.size() <= static_cast<size_t>(OP_MACRO_MAX_EVENTS));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  SimulatedKeyboard keyboard(in.PickValueInArray(kDeviceTypes));

  for (size_t step = 0; step < kMaxSteps && in.remaining_bytes() > 0; ++step) {
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
      case 0: {
        const std::vector<uint8_t> report = Report(in);
        const auto answer = keyboard.HandleOutput(report.data(), report.size(), in.ConsumeBool());
        if (answer) Check(answer->size() == FRAME_DATA_SIZE);
        break;
      }
      case 1: {
        const std::vector<uint8_t> report = Report(in);
        keyboard.HandleFeatureSet(report.data(), report.size());
        break;
      }
      case 2: {
        std::vector<uint8_t> buffer(in.ConsumeIntegralInRange<size_t>(0, kMaxReportBytes));
        if (!buffer.empty())
          buffer[0] = in.ConsumeBool() ? R7_REPORT_ID : in.ConsumeIntegral<uint8_t>();
        const int got = keyboard.HandleFeatureGet(buffer.data(), buffer.size());
        Check(got >= 0 && static_cast<size_t>(got) <= buffer.size());
        break;
      }
      case 3:
        keyboard.SetBattery(in.ConsumeIntegral<uint8_t>());
        Check(keyboard.StatusReport(in.ConsumeIntegral<uint8_t>()).size() == FRAME_DATA_SIZE);
        break;
      case 4:
        if (in.ConsumeIntegralInRange<int>(0, 15) == 0) keyboard.Reset();
        CheckState(keyboard.State());
        break;
    }
  }
  CheckState(keyboard.State());
  return 0;
}
