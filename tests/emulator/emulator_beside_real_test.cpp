// The emulator back end over a real one: the real interfaces are listed first and opened by
// the real back end, the simulated ones by the bus; a simulated keyboard plugged in and out
// leaves the real devices as they were.
#include <gtest/gtest.h>

#include "support/sim_rig.h"

namespace {

TEST(EmulatorBackend, ListsAndOpensTheRealInterfacesBesideTheSimulatedOnes) {
  SimRig real;  // its bus stands for the real devices
  auto realKeyboard = real.bus->PlugNew(201, SimConnection::Cable);
  auto simulatedBus = std::make_shared<SimulatedBus>(&real.clock, "simkbd");
  EmulatorBackend both(simulatedBus, real.backend);
  EXPECT_EQ(both.Real(), real.backend);

  auto simulatedKeyboard = simulatedBus->PlugNew(301, SimConnection::Cable);
  const std::vector<HidDeviceInfo> listed = both.Enumerate();
  const size_t realCount = real.backend->Enumerate().size();
  ASSERT_EQ(listed.size(), realCount + simulatedBus->Enumerate().size());
  EXPECT_EQ(listed.front().path, realKeyboard->PathOf(0));  // the real ones first
  EXPECT_EQ(listed.back().path, simulatedKeyboard->PathOf(2));

  // Each path opens the device it names, and a write reaches only that device.
  const uint8_t report[65] = {0, 0x42};
  for (const auto& device : {realKeyboard, simulatedKeyboard}) {
    auto handle = both.Open(device->PathOf(1));
    ASSERT_TRUE(handle);
    EXPECT_GT(handle->Write(report, sizeof report), 0);
  }
  EXPECT_EQ(real.bus->Journal().OfKind(SimReportKind::Output).size(), 1u);
  EXPECT_EQ(simulatedBus->Journal().OfKind(SimReportKind::Output).size(), 1u);
  EXPECT_EQ(both.Open("/dev/simkbd99"), nullptr);
  EXPECT_EQ(both.Open("/dev/nothing"), nullptr);

  simulatedBus->Unplug(simulatedKeyboard);
  EXPECT_EQ(both.Enumerate().size(), realCount);
  EXPECT_TRUE(both.Open(realKeyboard->PathOf(1)));
}

}  // namespace
