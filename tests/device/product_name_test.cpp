// Models told apart by the product string alone: a description whose modes give a
// product_name, the simulated keyboard reporting a product string, and the device monitor
// marking present only the model whose name the keyboard reports.
#include <gtest/gtest.h>

#include "description_test_support.h"
#include "emulator/emulate_request.h"
#include "support/monitor_rig.h"

namespace {

// Two models under one vid and pid; only their product names differ.
const char kConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <device.info>
    <keyboard name="Alpha" device_type="301" device_info="alpha">
      <mode value="0" vid="0x3A5C" pid="0x0777" rev="0x0105" product_name="Vantor Alpha"
            hid_interface="VID_3A5C&amp;PID_0777&amp;MI_01"/>
    </keyboard>
    <keyboard name="Beta" device_type="201" device_info="beta">
      <mode value="0" vid="0x3A5C" pid="0x0777" rev="0x0102" product_name="Vantor Beta"
            hid_interface="VID_3A5C&amp;PID_0777&amp;MI_01"/>
    </keyboard>
  </device.info>
</config>
)";

std::vector<DeviceModeEntry> DescribedModes() {
  TempProgramFolder folder;
  folder.Write("config.xml", kConfig);
  KeyboardModel model;
  DescriptionLoader(model, folder.Path(), nullptr).LoadDeviceList();
  return model.deviceModes;
}

TEST(ProductName, OnlyTheModelWhoseNameTheKeyboardReportsIsPresent) {
  const std::vector<DeviceModeEntry> modes = DescribedModes();
  ASSERT_EQ(modes.size(), 2u);
  ASSERT_EQ(modes[0].productName, L"Vantor Alpha");
  struct Case {
    const wchar_t* reported;
    int keyboardType;  // the family of the simulated keyboard
    int presentType;   // 0: no model present
  };
  const Case cases[] = {{L"Vantor Alpha", 301, 301},
                        {L"Vantor Beta", 201, 201},
                        {L"Vantor Gamma", 301, 0},
                        {L"", 301, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8FromWide(c.reported));
    MonitorRig rig(false);
    for (const DeviceModeEntry& mode : modes) rig.monitor.AddIdentity(mode);
    SimIdentity identity = DescribedIdentity(modes[0]);
    identity.product = c.reported;
    PlugRequested(*rig.bus, {c.keyboardType, false}, identity);
    rig.monitor.SetDeviceType(c.keyboardType);

    rig.monitor.RefreshDevice();

    const ConnectionState state = rig.monitor.State();
    if (c.presentType == 0) {
      // Not ours: the keyboard is not even opened.
      EXPECT_FALSE(state.interfaceFound);
      EXPECT_FALSE(state.keyboardPresent);
      EXPECT_TRUE(rig.view.presentTypes.empty());
      EXPECT_TRUE(rig.hid.Interfaces().empty());
      continue;
    }
    EXPECT_TRUE(state.interfaceFound && state.keyboardPresent);
    EXPECT_EQ(state.connectionMode, kModeCable);
    EXPECT_EQ(rig.view.presentTypes, std::vector<int>{c.presentType});
    const std::vector<HidInterfaceEntry> listed = rig.hid.Interfaces();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].product, c.reported);
    EXPECT_EQ(listed[0].deviceType, c.presentType);
    for (const DeviceModeEntry& entry : rig.monitor.Identities())
      EXPECT_EQ(entry.present, entry.device_type == c.presentType ? 1 : 0) << entry.device_type;
  }
}

TEST(ProductName, ADescribedIdentityCarriesTheNameOrTheSimulatedOne) {
  const std::vector<DeviceModeEntry> modes = DescribedModes();
  ASSERT_EQ(modes.size(), 2u);
  const SimIdentity beta = DescribedIdentity(modes[1]);
  EXPECT_EQ(beta.product, L"Vantor Beta");
  EXPECT_EQ(beta.pid, 0x0777);
  EXPECT_EQ(beta.release, 0x0102);
  // config.xml names no product: the simulated keyboard still reports one of its own.
  for (const DeviceModeEntry& shipped : ShippedModes())
    EXPECT_FALSE(DescribedIdentity(shipped).product.empty()) << shipped.device_type;
}

}  // namespace
