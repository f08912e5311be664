// Hot-plug delivery of the simulated bus: once Stop() returns, the listener is neither
// running nor called again, whichever thread plugs and whichever thread stops.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "emulator/bus_hotplug.h"
#include "support/sim_rig.h"

namespace {

// What a listener owns and its callback touches.
struct Listener {
  std::atomic<bool> inside{false};
  std::vector<int> heard = std::vector<int>(8);
};

TEST(BusHotplugSource, StopWaitsForADeliveryInProgressSoTheListenerCanBeFreed) {
  SimRig rig;
  std::atomic<bool> done{false};
  std::thread plugger([&] {
    while (!done) rig.bus->Unplug(rig.bus->PlugNew(301, SimConnection::Cable));
  });
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    auto listener = std::make_unique<Listener>();
    Listener* owned = listener.get();
    std::atomic<bool> entered{false};
    BusHotplugSource source(rig.bus);
    ASSERT_TRUE(source.Start([owned, &entered](DeviceChange, const std::wstring&) {
      owned->inside = true;
      entered = true;
      // A listener that takes a moment: the stop arrives while it runs.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ++owned->heard[0];
      owned->inside = false;
    }));
    while (!entered) std::this_thread::yield();
    source.Stop();
    EXPECT_FALSE(owned->inside.load());
    listener.reset();  // a later call would touch freed memory (AddressSanitizer reports it)
  }
  done = true;
  plugger.join();
}

TEST(BusHotplugSource, ACallbackThatStopsItsOwnSourceDoesNotWaitForItself) {
  SimRig rig;
  BusHotplugSource source(rig.bus);
  int calls = 0;
  ASSERT_TRUE(source.Start([&](DeviceChange, const std::wstring&) {
    ++calls;
    source.Stop();
  }));
  rig.bus->PlugNew(301, SimConnection::Cable);  // three interfaces arrive
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(source.Running());
  // Started again, it hears the next device.
  ASSERT_TRUE(source.Start([&](DeviceChange, const std::wstring&) { ++calls; }));
  rig.bus->PlugNew(301, SimConnection::Cable);
  EXPECT_EQ(calls, 4);
}

}  // namespace
