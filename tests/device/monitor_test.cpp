// The device monitor against the simulated keyboard: device-change notifications, the
// refresh (rescan and connection update), the status poll and update-mode drives, with the
// follow-ups each reports.
#include <gtest/gtest.h>

#include <algorithm>

#include "emulator/bus_hotplug.h"
#include "support/monitor_rig.h"

namespace {

using FollowUps = std::vector<MonitorFollowUp>;

// Upper-case interface path of the cable keyboard's MI_01 interface. The notification cases and
// the repeated removal below use it as the path that a configured identity matches.
const std::wstring kCablePath = L"VID_3A5C&PID_0301&MI_01#/DEV/HIDRAW3";
const std::wstring kReceiverPath = L"VID_3A5C&PID_0311&MI_01#/DEV/HIDRAW4";

// Counts the status requests the simulated keyboard has received. A test can then tell whether a
// poll actually wrote a request or only read a pending report.
int StatusRequests(const SimulatedDevice& device) {
  return device.Keyboard()->State().statusRequests;
}

// One rig serves every case, and each case checks only what OnDeviceChange queues. The cases
// expect the MI_01 interface of pids 0301 and 0311 to match in either letter case. MI_00, an
// unknown pid and a path carrying the BLE service GUID should queue nothing.
TEST(DeviceMonitor, NotificationsQueueARefreshOnlyForConfiguredIdentities) {
  MonitorRig rig;
  struct Case {
    const char* name;
    DeviceChange event;
    std::wstring path;
    FollowUps queued;
  };
  const Case cases[] = {
      {"arrival", DeviceChange::kArrival, kCablePath, {MonitorFollowUp::kInterfaceArrived}},
      {"lower case",
       DeviceChange::kArrival,
       L"vid_3a5c&pid_0311&mi_01#/dev/hidraw9",
       {MonitorFollowUp::kInterfaceArrived}},
      {"other interface", DeviceChange::kArrival, L"VID_3A5C&PID_0301&MI_00#/DEV/HIDRAW2", {}},
      {"other product", DeviceChange::kArrival, L"VID_3A5C&PID_0999&MI_01#/DEV/HIDRAW5", {}},
      {"BLE",
       DeviceChange::kArrival,
       L"VID_3A5C&PID_0301&MI_01#{00001812-0000-1000-8000-00805f9b34fb}#/DEV/HIDRAW6",
       {}},
      {"removal of a device never present", DeviceChange::kRemoveComplete, kCablePath, {}},
  };
  // TakeQueued drains the queue, so a follow-up from one case cannot show up in the next case's
  // comparison.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.monitor.OnDeviceChange(c.event, c.path);
    EXPECT_EQ(rig.TakeQueued(), c.queued);
  }
}

// The identity added here has a vid, a pid and a device type but no interface text. An arrival on
// the cable path, which carries that vid and pid, must still queue nothing.
TEST(DeviceMonitor, AnIdentityWithoutInterfaceTextMatchesNoPath) {
  MonitorRig rig(false);
  DeviceModeEntry entry;
  entry.vid = 0x3A5C;
  entry.pid = 0x0301;
  entry.device_type = 301;
  rig.monitor.AddIdentity(entry);
  rig.monitor.OnDeviceChange(DeviceChange::kArrival, kCablePath);
  EXPECT_TRUE(rig.TakeQueued().empty());
}

// The hot-plug source forwards the simulated bus's plug and unplug events to OnDeviceChange.
// Plugging a keyboard therefore takes the same notification path as a real device.
TEST(DeviceMonitor, PlugAndUnplugOnTheBusDriveTheConnectionDisplay) {
  MonitorRig rig;
  BusHotplugSource hotplug(rig.bus);
  ASSERT_TRUE(hotplug.Start([&](DeviceChange event, const std::wstring& path) {
    rig.monitor.OnDeviceChange(event, path);
  }));

  auto cable = rig.Plug(301, SimConnection::Cable);
  // One of its three interfaces is a configured identity.
  EXPECT_EQ(rig.TakeQueued(), FollowUps{MonitorFollowUp::kInterfaceArrived});
  // The notification only queues kInterfaceArrived. RefreshDevice does the rescan and connection
  // update that fill State and the view, and it is the refresh that queues kConnectedByCable.
  rig.monitor.RefreshDevice();
  ConnectionState state = rig.monitor.State();
  EXPECT_TRUE(state.interfaceFound && state.keyboardPresent);
  EXPECT_EQ(state.connectionMode, kModeCable);
  EXPECT_EQ(rig.view.connection, ConnectionKind::kCable);
  EXPECT_EQ(rig.view.titleConnected, true);
  EXPECT_TRUE(rig.view.pages);
  EXPECT_EQ(rig.view.layout, 301);
  EXPECT_EQ(rig.view.presentTypes, std::vector<int>{301});
  EXPECT_EQ(rig.TakeQueued(), FollowUps{MonitorFollowUp::kConnectedByCable});
  // After the refresh, the HID layer is filtered to the selected device type, 301.
  EXPECT_EQ(rig.hid.DeviceTypeFilter(), 301);

  // The unplug alone queues kInterfaceRemoved and clears the identity's present flag, before any
  // refresh runs.
  rig.bus->Unplug(cable);
  EXPECT_EQ(rig.TakeQueued(), FollowUps{MonitorFollowUp::kInterfaceRemoved});
  EXPECT_EQ(rig.monitor.Identities()[0].present, 0);
  // After this refresh every flag is cleared and connectionMode is -1, meaning no connection. A
  // disconnect queues no follow-up of its own.
  rig.monitor.RefreshDevice();
  state = rig.monitor.State();
  EXPECT_FALSE(state.interfaceFound || state.keyboardPresent);
  EXPECT_EQ(state.connectionMode, -1);
  EXPECT_EQ(rig.view.titleConnected, false);
  EXPECT_EQ(rig.view.connection, ConnectionKind::kNone);
  EXPECT_FALSE(rig.view.pages);
  EXPECT_TRUE(rig.view.presentTypes.empty());
  EXPECT_TRUE(rig.TakeQueued().empty());

  // Unplugged a second time: already marked absent, nothing is queued.
  rig.monitor.OnDeviceChange(DeviceChange::kRemoveComplete, kCablePath);
  EXPECT_TRUE(rig.TakeQueued().empty());
  // Once the source is stopped, a plug on the bus no longer reaches the monitor, so nothing is
  // queued.
  hotplug.Stop();
  rig.Plug(301, SimConnection::Cable);
  EXPECT_TRUE(rig.TakeQueued().empty());
}

// The steps build on one another, because each plugged keyboard stays plugged. After 101 is
// plugged, 101 is named. With 201 also plugged, 201 is named because it comes earlier in config
// order. Once 301, the selected model, is plugged, nothing is named and no kOtherModelConnected is
// queued.
TEST(DeviceMonitor, OnlyAnotherModelConnectedNamesTheFirstOfConfigOrder) {
  MonitorRig rig;  // 301 selected
  struct Step {
    int plug;   // a cable keyboard plugged before the rescan, 0 for none
    int other;  // OtherConnectedModel afterwards
  };
  // config.xml lists 301, 201, 101: with 101 and 201 answering, 201 comes first.
  const Step steps[] = {{0, 0}, {101, 101}, {201, 201}, {301, 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.plug);
    if (step.plug != 0) rig.Plug(step.plug, SimConnection::Cable);
    // Drops the arrival follow-ups from the plug, so only the rescan's own follow-ups are counted
    // below.
    rig.TakeQueued();
    rig.monitor.RescanTask();
    EXPECT_EQ(rig.monitor.OtherConnectedModel(), step.other);
    const FollowUps queued = rig.TakeQueued();
    EXPECT_EQ(std::count(queued.begin(), queued.end(), MonitorFollowUp::kOtherModelConnected),
              step.other != 0 ? 1 : 0);
  }
  // Selecting the other model: its keyboard answers, nothing more to report.
  rig.monitor.SetDeviceType(201);
  rig.monitor.RescanTask();
  EXPECT_EQ(rig.monitor.OtherConnectedModel(), 0);
}

// The receiver is plugged first and the cable second. The refresh is still expected to choose
// cable mode for both the state and the view.
TEST(DeviceMonitor, CableIsPreferredWhenTheReceiverIsAlsoPlugged) {
  MonitorRig rig;
  rig.Plug(301, SimConnection::Receiver);
  rig.Plug(301, SimConnection::Cable);
  rig.monitor.RefreshDevice();
  EXPECT_EQ(rig.monitor.State().connectionMode, kModeCable);
  EXPECT_EQ(rig.view.connection, ConnectionKind::kCable);
}

// With the keyboard unlinked, the receiver's interface is found but no keyboard is present.
// connectionMode is then -1, yet the view still shows a receiver connection, with the title
// disconnected and the pages hidden.
TEST(DeviceMonitor, KeyboardSwitchedOnBehindTheReceiverIsNoticedByItsStatusReport) {
  MonitorRig rig;
  auto receiver = rig.Plug(301, SimConnection::Receiver);
  receiver->SetKeyboardLinked(false);
  rig.monitor.RefreshDevice();
  ConnectionState state = rig.monitor.State();
  EXPECT_TRUE(state.interfaceFound);
  EXPECT_FALSE(state.keyboardPresent);
  EXPECT_EQ(state.connectionMode, -1);
  EXPECT_EQ(rig.view.connection, ConnectionKind::kReceiver);
  EXPECT_EQ(rig.view.titleConnected, false);
  EXPECT_FALSE(rig.view.pages);
  EXPECT_TRUE(rig.TakeQueued().empty());

  rig.monitor.StatusPoll();  // nothing pending, the poll period starts
  EXPECT_FALSE(rig.monitor.State().keyboardPresent);

  receiver->SetKeyboardLinked(true);  // the receiver reports the link by itself
  // This poll reads the unsolicited report: the keyboard is marked present in receiver mode and
  // kConnectedByReceiver is queued.
  rig.monitor.StatusPoll();
  state = rig.monitor.State();
  EXPECT_TRUE(state.keyboardPresent);
  EXPECT_EQ(state.connectionMode, kModeReceiver);
  EXPECT_EQ(rig.view.connection, ConnectionKind::kReceiver);
  EXPECT_EQ(rig.view.titleConnected, true);
  EXPECT_TRUE(rig.view.pages);
  EXPECT_EQ(rig.TakeQueued(), FollowUps{MonitorFollowUp::kConnectedByReceiver});
}

// The 201 family does not read unsolicited status reports. A newly linked keyboard is found only
// when the five-second request falls due.
TEST(DeviceMonitor, FamiliesWithoutStatusReportsNoticeTheKeyboardAtTheNextPoll) {
  MonitorRig rig;
  rig.monitor.SetDeviceType(201);
  auto receiver = rig.Plug(201, SimConnection::Receiver);
  receiver->SetKeyboardLinked(false);
  rig.monitor.RefreshDevice();
  rig.monitor.StatusPoll();
  receiver->SetKeyboardLinked(true);
  // Advances to 4.999 s after the first poll, one millisecond short of the period, so this poll
  // sends nothing.
  rig.clock.AdvanceUs(4999'000);
  rig.monitor.StatusPoll();
  EXPECT_FALSE(rig.monitor.State().keyboardPresent);  // not read: only the framed family
  // Advances to exactly 5.000 s, so the request falls due on this poll.
  rig.clock.AdvanceUs(1000);
  rig.monitor.StatusPoll();  // no keyboard to ask: the failed request rescans
  EXPECT_TRUE(rig.monitor.State().keyboardPresent);
  EXPECT_EQ(rig.monitor.State().connectionMode, kModeReceiver);
}

// The first poll starts the period. At 4.9 s no request is written. At 5.0 s exactly one is
// written, and its reply carries the battery level of 64.
TEST(DeviceMonitor, StatusIsRequestedEveryFiveSecondsAndItsBatteryShown) {
  MonitorRig rig;
  auto cable = rig.Plug(301, SimConnection::Cable);
  rig.monitor.RefreshDevice();
  const int probes = StatusRequests(*cable);
  cable->Keyboard()->SetBattery(64);

  rig.monitor.StatusPoll();
  rig.clock.AdvanceUs(4900'000);
  rig.monitor.StatusPoll();
  EXPECT_EQ(StatusRequests(*cable), probes);
  rig.clock.AdvanceUs(100'000);
  rig.monitor.StatusPoll();
  EXPECT_EQ(StatusRequests(*cable), probes + 1);
  EXPECT_EQ(rig.view.battery, 64);
  EXPECT_EQ(rig.monitor.BatteryLevel(), 64);
  // A layout update is counted once, from the initial refresh. A poll that leaves the link
  // unchanged does not refresh again.
  EXPECT_EQ(rig.view.Count("layout"), 1);  // unchanged link: no refresh
}

// Levels 0 and 100 are shown as reported. Levels 101 and 255 leave the battery at -1, yet the
// keyboard still counts as present.
TEST(DeviceMonitor, BatteryAbove100IsIgnored) {
  struct Case {
    int battery;
    int shown;
  };
  for (const Case& c : {Case{100, 100}, Case{0, 0}, Case{101, -1}, Case{255, -1}}) {
    SCOPED_TRACE(c.battery);
    MonitorRig rig;
    auto cable = rig.Plug(301, SimConnection::Cable);
    rig.monitor.RefreshDevice();
    cable->Keyboard()->SetBattery(c.battery);
    // Pushes an unsolicited report for the next poll to read, without waiting for the five-second
    // period.
    cable->SendStatusReport();
    rig.monitor.StatusPoll();
    EXPECT_EQ(rig.view.battery, c.shown);
    EXPECT_TRUE(rig.monitor.State().keyboardPresent);
  }
}

TEST(DeviceMonitor, LinkStateZeroMarksTheLinkDownRescansAndKeepsTheBattery) {
  MonitorRig rig;
  auto receiver = rig.Plug(301, SimConnection::Receiver);
  receiver->Keyboard()->SetBattery(80);
  rig.monitor.RefreshDevice();
  receiver->SendStatusReport();
  rig.monitor.StatusPoll();
  ASSERT_EQ(rig.view.battery, 80);
  ASSERT_TRUE(rig.monitor.State().keyboardPresent);
  // Records how often the receiver's vendor interface has been opened. The rescan that link state
  // 0 triggers should add exactly one open.
  const int rescans = rig.backend->Opened(MonitorRig::VendorPath(*receiver));
  rig.TakeQueued();

  receiver->Keyboard()->SetBattery(20);
  receiver->SetKeyboardLinked(false);  // link state 0 in an unsolicited report
  rig.monitor.StatusPoll();
  ConnectionState state = rig.monitor.State();
  EXPECT_FALSE(state.keyboardPresent);
  EXPECT_EQ(state.connectionMode, -1);
  EXPECT_EQ(rig.backend->Opened(MonitorRig::VendorPath(*receiver)), rescans + 1);
  // The report with link state 0 carries the new level of 20, yet both the view and BatteryLevel
  // keep the last level, 80.
  EXPECT_EQ(rig.view.battery, 80);
  EXPECT_EQ(rig.monitor.BatteryLevel(), 80);
  EXPECT_FALSE(rig.view.pages);
  EXPECT_TRUE(rig.TakeQueued().empty());
}

// The first poll starts the period. At 5.0 s the request write fails, which triggers a rescan. The
// vendor interface is then opened a second time: once for the first refresh, once for the rescan.
TEST(DeviceMonitor, FailedStatusRequestRescans) {
  MonitorRig rig;
  auto cable = rig.Plug(301, SimConnection::Cable);
  rig.monitor.RefreshDevice();
  rig.monitor.StatusPoll();
  cable->SetWritesFail(true);
  rig.clock.AdvanceUs(5000'000);
  rig.monitor.StatusPoll();
  EXPECT_EQ(rig.backend->Opened(MonitorRig::VendorPath(*cable)), 2);
  ConnectionState state = rig.monitor.State();
  EXPECT_TRUE(state.interfaceFound);
  EXPECT_FALSE(state.keyboardPresent);  // its probe failed too
}

// Two keyboard-update drives with the update-mode vendor queue one kKeyboardUpdateDrive, not two.
// The drive with vendor 0x1234 is ignored. Each rescan reports from the current drive list, so an
// empty list queues nothing.
TEST(DeviceMonitor, UpdateModeDrivesQueueTheirUpdaterOncePerRescan) {
  MonitorRig rig;
  rig.drives = {{"/dev/sdb", kUpdateModeVendor, kKeyboardUpdateProduct, 1},
                {"/dev/sdc", kUpdateModeVendor, kKeyboardUpdateProduct, 1},
                {"/dev/sdd", 0x1234, kReceiverUpdateProduct, 1}};
  rig.monitor.RescanTask();
  EXPECT_EQ(rig.TakeQueued(), FollowUps{MonitorFollowUp::kKeyboardUpdateDrive});
  rig.drives.push_back({"/dev/sde", kUpdateModeVendor, kReceiverUpdateProduct, 1});
  rig.monitor.RescanTask();
  EXPECT_EQ(rig.TakeQueued(), (FollowUps{MonitorFollowUp::kKeyboardUpdateDrive,
                                         MonitorFollowUp::kReceiverUpdateDrive}));
  rig.drives.clear();
  rig.monitor.RescanTask();
  EXPECT_TRUE(rig.TakeQueued().empty());
}

}  // namespace
