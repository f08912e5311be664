// The device monitor while another thread talks to the keyboard. A send holds the interface
// list's lock while it writes; a cable pulled by that write reaches the monitor's
// OnDeviceChange from inside the send. The monitor must therefore never hold its own lock
// while it calls into KeyboardHid: under ThreadSanitizer such a call is reported as a
// lock-order inversion (a potential deadlock) even when the two threads never block.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "emulator/bus_hotplug.h"
#include "protocol/commands_framed.h"
#include "support/monitor_rig.h"

namespace {

TEST(DeviceMonitorThreads, CablePulledDuringASendWhileTheWorkerRefreshes) {
  MonitorRig rig;
  BusHotplugSource hotplug(rig.bus);
  ASSERT_TRUE(hotplug.Start([&](DeviceChange event, const std::wstring& path) {
    rig.monitor.OnDeviceChange(event, path);
  }));

  // Cables pulled by a send; the worker's discovery probe writes too, and a cable it pulls
  // does not count.
  constexpr int kPulls = 5;
  std::atomic<bool> stop{false};
  std::atomic<int> pulled{0};
  // The settings thread: plugs a cable keyboard, waits until the worker's rescan lists it,
  // then sends to it; the first write accepted from then on pulls the cable.
  std::thread settings([&] {
    while (!stop.load() && pulled.load() < kPulls) {
      auto cable = rig.Plug(301, SimConnection::Cable);
      while (!stop.load() && !rig.hid.CanSend()) std::this_thread::yield();
      cable->VanishAfterWrites(1);
      while (!stop.load() && cable->Plugged()) {
        if (rig.hid.Send(FrSetSleepTime(3)) && !cable->Plugged()) ++pulled;
        std::this_thread::yield();
      }
      if (cable->Plugged()) rig.bus->Unplug(cable);  // stopped before a send pulled it
    }
  });
  // The worker: the refresh that the arrivals and removals ask for.
  for (int round = 0; round < 200000 && pulled.load() < kPulls; ++round) {
    rig.monitor.RefreshDevice();
  }
  stop = true;
  settings.join();
  hotplug.Stop();

  EXPECT_EQ(pulled.load(), kPulls);
  rig.monitor.RefreshDevice();
  EXPECT_FALSE(rig.monitor.State().interfaceFound);  // every cable is gone
}

}  // namespace
