// Fuzz target for what the program makes of the keyboard's answers: discovery's status
// probe, the status poll and unsolicited input reports (DeviceMonitor over KeyboardHid),
// the report-7 slot table, and interface path texts from hot-plug notifications.
//
// The keyboard is the simulated one on a simulated bus with a virtual clock, so nothing
// waits and nothing depends on real time. The input is a script: each step either makes
// the keyboard misbehave (arbitrary input reports queued ahead of its replies, short,
// garbled or missing replies, odd link states, unplugging) or runs one of the host's
// operations over it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/device_monitor.h"
#include "device/interface_path.h"
#include "device/keyboard_hid.h"
#include "emulator/emulator_backend.h"
#include "emulator/simulated_bus.h"
#include "protocol/commands_framed.h"
#include "protocol/commands_report7.h"
#include "tests/support/recording_view.h"

namespace {

constexpr int kDeviceTypes[] = {101, 201, 301};
constexpr size_t kMaxSteps = 64;
constexpr size_t kMaxReportBytes = 80;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

std::vector<uint8_t> Bytes(FuzzedDataProvider& in) {
  return in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, kMaxReportBytes));
}

void CheckSlotTable(const Report7SlotTable& table, int keyCode) {
  const int macroSlot = table.MacroSlotFor(keyCode);
  const int keySlot = table.KeySlotFor(keyCode);
  Check(macroSlot >= 0 && macroSlot <= R7_MACRO_SLOTS);
  Check(keySlot >= 0 && keySlot <= R7_KEY_SLOTS);
  if (macroSlot > 0) {
    const int owner = table.MacroSlotOwner(macroSlot);
    Check(owner == keyCode || owner == 0);
  }
  if (keySlot > 0) {
    const int owner = table.KeySlotOwner(keySlot);
    Check(owner == keyCode || owner == 0);
  }
  Check(table.HeldKeyCodes().size() <= static_cast<size_t>(R7_MACRO_SLOTS + R7_KEY_SLOTS));
}

void CheckStatus(const std::vector<uint8_t>& data) {
  const auto status = ParseFrStatusReport(data.data(), data.size());
  if (!status) return;
  Check(data.size() > FR_STATUS_LINK_OFFSET && HasFrameMagic(data.data(), data.size()));
  Check(status->battery == data[FR_STATUS_BATTERY_OFFSET]);
  Check(status->linkState == data[FR_STATUS_LINK_OFFSET]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  FakeClock clock;
  auto bus = std::make_shared<SimulatedBus>(&clock);
  const int deviceType = in.PickValueInArray(kDeviceTypes);
  const bool receiver = in.ConsumeBool();
  const auto device =
      bus->PlugNew(deviceType, receiver ? SimConnection::Receiver : SimConnection::Cable);

  KeyboardHid hid(std::make_shared<EmulatorBackend>(bus), &clock);
  RecordingView view;
  int tasks = 0;
  DeviceMonitor monitor(
      hid, view, [&tasks](MonitorFollowUp) { ++tasks; }, &clock);
  monitor.SetDriveLister([] { return std::vector<UpdateDrive>{}; });

  const SimIdentity& identity = device->Identity();
  DeviceModeEntry entry;
  entry.device_type = deviceType;
  entry.mode = receiver ? kModeReceiver : kModeCable;
  entry.vid = identity.vid;
  entry.pid = identity.pid;
  entry.hidInterface = BuildInterfacePath({identity.vid, identity.pid, 1, ""});
  entry.hidInterface.resize(entry.hidInterface.find(L'#'));
  monitor.AddIdentity(entry);
  monitor.SetDeviceType(deviceType);

  for (size_t step = 0; step < kMaxSteps && in.remaining_bytes() > 0; ++step) {
    switch (in.ConsumeIntegralInRange<int>(0, 14)) {
      case 0: device->PushInput(Bytes(in), in.ConsumeIntegralInRange<int>(0, 200)); break;
      case 1:
        device->SetReplyFault(static_cast<SimReplyFault>(in.ConsumeIntegralInRange<int>(0, 3)),
                              in.ConsumeIntegralInRange<size_t>(0, 70));
        break;
      case 2:
        if (in.ConsumeBool()) {
          device->OverrideLinkState(in.ConsumeIntegral<uint8_t>());
        } else {
          device->OverrideLinkState(std::nullopt);
        }
        break;
      case 3: device->SetKeyboardLinked(in.ConsumeBool()); break;
      case 4:
        device->Keyboard()->SetBattery(in.ConsumeIntegralInRange<int>(0, 255));
        device->SendStatusReport();
        break;
      case 5: clock.AdvanceUs(in.ConsumeIntegralInRange<int64_t>(0, 10'000'000)); break;
      case 6: monitor.StatusPoll(); break;
      case 7:
        monitor.RefreshDevice();
        Check(hid.InterfaceCount() <= identity.interfaces.size());
        break;
      case 8: {
        uint8_t input[kHidFrameDataSize] = {};
        if (hid.ReadInput(input)) CheckStatus(std::vector<uint8_t>(input, input + sizeof input));
        break;
      }
      case 9: {
        std::vector<uint8_t> reply;
        if (hid.Send(R7ReadSlots(), &reply)) {
          // A read the keyboard cut short comes back short: only a whole table is one.
          Check(reply.size() <= kHidExchange8ResultSize);
          const auto table = Report7SlotTable::Parse(reply.data(), reply.size());
          Check(table.has_value() == (reply.size() >= R7_SLOT_TABLE_SIZE));
          if (table) CheckSlotTable(*table, in.ConsumeIntegral<uint8_t>());
        }
        break;
      }
      case 10: {
        const std::vector<uint8_t> bytes = Bytes(in);
        CheckStatus(bytes);
        const auto table = Report7SlotTable::Parse(bytes.data(), bytes.size());
        Check(table.has_value() == (bytes.size() >= R7_SLOT_TABLE_SIZE));
        if (table) CheckSlotTable(*table, in.ConsumeIntegral<int>());
        break;
      }
      case 11: {
        // Any report the host might send, through the transport to the keyboard.
        OutgoingReport report;
        report.op = static_cast<TransportOp>(in.ConsumeIntegralInRange<int>(0, 6));
        report.bytes = Bytes(in);
        std::vector<uint8_t> reply;
        hid.Send(report, &reply);
        break;
      }
      case 12: {
        const auto event =
            in.ConsumeBool() ? DeviceChange::kArrival : DeviceChange::kRemoveComplete;
        const std::string text = in.ConsumeRandomLengthString(120);
        monitor.OnDeviceChange(event, std::wstring(text.begin(), text.end()));
        break;
      }
      case 13:
        if (device->Plugged()) {
          bus->Unplug(device);
        } else {
          bus->Plug(device);
        }
        break;
      case 14: hid.SetDeviceTypeFilter(in.ConsumeBool() ? deviceType : 0); break;
    }
    const ConnectionState state = monitor.State();
    Check(state.connectionMode >= -1 && state.connectionMode <= kModeReceiver);
    if (const auto battery = monitor.BatteryLevel()) {
      Check(*battery >= 0 && *battery <= FR_BATTERY_MAX && view.battery == *battery);
    }
  }
  return 0;
}
