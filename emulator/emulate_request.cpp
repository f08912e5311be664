/*
 * Turns emulation request text into a device_type and a connection kind, builds a simulated
 * identity from one mode of a model's description, and plugs a simulated device carrying that
 * identity into the bus. ParseEmulateRequest gives the device_type and kind that PlugRequested
 * then uses alongside an identity such as DescribedIdentity returns.
 */
#include "emulator/emulate_request.h"

#include <cctype>

#include "device/hid_interface_entry.h"

namespace {

std::string Trimmed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

}  // namespace

// Splits at the first comma: " 201 , receiver " trims to number "201" and kind "receiver". Without
// a comma the whole trimmed text is the number and kind stays empty, which counts as cable.
std::optional<EmulateRequest> ParseEmulateRequest(const std::string& text) {
  std::string number = Trimmed(text);
  std::string kind;
  size_t comma = number.find(',');
  if (comma != std::string::npos) {
    kind = Trimmed(number.substr(comma + 1));
    number = Trimmed(number.substr(0, comma));
  }
  // A sign or any other non-digit fails below; four digits at most keep std::stoi far from int
  // overflow.
  if (number.empty() || number.size() > 4) return std::nullopt;
  for (char c : number) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  EmulateRequest request;
  request.deviceType = std::stoi(number);
  // All-zero numbers such as "0000" are refused too.
  if (request.deviceType == 0) return std::nullopt;  // digits only: never negative
  if (kind == "receiver") {
    request.receiver = true;
  } else if (!kind.empty() && kind != "cable") {
    return std::nullopt;
  }
  return request;
}

SimIdentity DescribedIdentity(const DeviceModeEntry& mode) {
  // Every mode other than kModeCable is treated as a receiver.
  const bool receiver = mode.mode != kModeCable;
  SimIdentity id = SimulatedDevice::DefaultIdentity(
      mode.device_type, receiver ? SimConnection::Receiver : SimConnection::Cable);
  id.vid = static_cast<uint16_t>(mode.vid);
  id.pid = static_cast<uint16_t>(mode.pid);
  id.release = static_cast<uint16_t>(mode.rev);
  // An empty product name keeps the product of DefaultIdentity.
  if (!mode.productName.empty()) id.product = mode.productName;
  return id;
}

std::shared_ptr<SimulatedDevice> PlugRequested(SimulatedBus& bus, const EmulateRequest& request,
                                               const SimIdentity& identity) {
  // The connection comes from the request, not from the identity, and the keyboard is a fresh one
  // of the requested device_type.
  auto device = std::make_shared<SimulatedDevice>(
      identity, request.receiver ? SimConnection::Receiver : SimConnection::Cable,
      std::make_shared<SimulatedKeyboard>(request.deviceType));
  bus.Plug(device);
  return device;
}
