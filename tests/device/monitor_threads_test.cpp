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

  constexpr int kPulls = 20;
  std::atomic<bool> stop{false};
  std::atomic<int> pulled{0};
  // The settings thread: plugs a cable keyboard that vanishes on its first accepted write,
  // and sends to it until the write pulls it (once the worker's rescan has listed it).
  std::thread settings([&] {
    while (!stop.load() && pulled.load() < kPulls) {
      auto cable = rig.Plug(301, SimConnection::Cable);
      cable->VanishAfterWrites(1);
      while (!stop.load() && cable->Plugged()) {
        rig.hid.Send(FrSetSleepTime(3));
        std::this_thread::yield();
      }
      if (!cable->Plugged()) ++pulled;
    }
  });
  // The worker: the refresh that the arrivals and removals queue.
  for (int round = 0; round < 100000 && pulled.load() < kPulls; ++round) {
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
