// Switching the keyboard model against the simulated keyboard and real databases: a click
// in the device list, the automatic switch when only another model answers, the last of
// quick requests winning, a switch waiting for a running send, and a broken layout refused
// before anything changes.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <thread>

#include "emulator/emulate_request.h"
#include "switch_rig.h"

namespace {

const std::wstring kK3 = L"Vantor K3 Full";     // 301
const std::wstring kK2 = L"Vantor K2 TKL";      // 201
const std::wstring kK1 = L"Vantor K1 Compact";  // 101

TEST(ModelSwitch, AClickSwitchesDatabaseFilterPollFamilyAndPages) {
  SwitchRig rig;
  auto k3 = rig.Plug(301, SimConnection::Cable);
  auto k2 = rig.Plug(201, SimConnection::Cable);
  rig.queue.Append(TASK_STARTUP);
  rig.Drain();
  ASSERT_EQ(rig.model.device_type, 301);
  ASSERT_EQ(rig.LastPageLoad(), rig.DatabaseOf(kK3));
  ASSERT_EQ(rig.hid.DeviceTypeFilter(), 301);

  EXPECT_EQ(rig.modelSwitch.OnDeviceListClick(201), DeviceListClick::kSwitchQueued);
  rig.Drain();

  EXPECT_EQ(rig.model.device_type, 201);
  EXPECT_EQ(rig.model.modelName, kK2);
  EXPECT_EQ(rig.model.layoutName, L"vantor_k2_87");
  EXPECT_EQ(rig.store.Path(), rig.DatabaseOf(kK2));
  EXPECT_TRUE(rig.store.IsOpen());
  EXPECT_EQ(rig.monitor.DeviceType(), 201);
  EXPECT_EQ(rig.hid.DeviceTypeFilter(), 201);
  EXPECT_EQ(rig.switchView.Log(),
            (std::vector<std::string>{"stop preview", "pages 1/0", "layout 201"}));
  EXPECT_EQ(rig.view.layout, 201);
  // The connection update of the new model loaded its pages from its own database.
  EXPECT_EQ(rig.LastPageLoad(), rig.DatabaseOf(kK2));
  EXPECT_TRUE(rig.monitor.State().keyboardPresent);

  // The status poll now speaks to the K2, and the K3 hears nothing more.
  rig.worker.Cycle();  // the first idle cycle starts the poll period
  rig.bus->Journal().Clear();
  rig.clock.AdvanceUs(int64_t{kStatusPollIntervalMs} * 1000);
  rig.worker.Cycle();
  EXPECT_FALSE(rig.OutputsTo(MonitorRig::VendorPath(*k2)).empty());
  EXPECT_TRUE(rig.OutputsTo(MonitorRig::VendorPath(*k3)).empty());

  // The model already selected, and a row without a model, queue nothing.
  EXPECT_EQ(rig.modelSwitch.OnDeviceListClick(201), DeviceListClick::kSameModel);
  EXPECT_EQ(rig.modelSwitch.OnDeviceListClick(0), DeviceListClick::kIgnored);
  EXPECT_TRUE(rig.queue.Empty());
  EXPECT_FALSE(rig.modelSwitch.Requested());

  // And back: the K3's database and interfaces again.
  rig.modelSwitch.OnDeviceListClick(301);
  rig.Drain();
  EXPECT_EQ(rig.store.Path(), rig.DatabaseOf(kK3));
  EXPECT_EQ(rig.hid.DeviceTypeFilter(), 301);
  EXPECT_EQ(rig.LastPageLoad(), rig.DatabaseOf(kK3));
}

TEST(ModelSwitch, ASwitchRunsWithoutAKeyboard) {
  SwitchRig rig;
  rig.queue.Append(TASK_STARTUP);
  rig.Drain();
  ASSERT_FALSE(rig.monitor.State().interfaceFound);
  rig.modelSwitch.OnDeviceListClick(101);
  rig.Drain();
  EXPECT_EQ(rig.model.device_type, 101);
  EXPECT_EQ(rig.monitor.DeviceType(), 101);
  EXPECT_EQ(rig.store.Path(), rig.DatabaseOf(kK1));
  EXPECT_TRUE(rig.pageLoads.empty());  // nothing to load pages from
}

TEST(ModelSwitch, OnlyAnotherModelAnsweringSwitchesToTheFirstOfConfigOrder) {
  struct Case {
    std::vector<int> plugged;
    int selected;
    std::wstring database;
  };
  const Case cases[] = {{{201}, 201, kK2}, {{101, 201}, 201, kK2}, {{101}, 101, kK1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    SwitchRig rig;
    for (int type : c.plugged) rig.Plug(type, SimConnection::Cable);
    rig.queue.Append(TASK_STARTUP);
    rig.Drain();
    EXPECT_EQ(rig.model.device_type, c.selected);
    EXPECT_EQ(rig.monitor.DeviceType(), c.selected);
    EXPECT_EQ(rig.hid.DeviceTypeFilter(), c.selected);
    EXPECT_EQ(rig.store.Path(), rig.DatabaseOf(c.database));
    EXPECT_EQ(rig.LastPageLoad(), rig.DatabaseOf(c.database));
    EXPECT_TRUE(rig.view.pages);
  }
}

TEST(ModelSwitch, FourQuickRequestsDuringASendRunTheLastOnceTheSendHasEnded) {
  SwitchRig rig;
  for (int type : {301, 201, 101}) rig.Plug(type, SimConnection::Cable);
  rig.queue.Append(TASK_STARTUP);
  rig.Drain();
  ASSERT_EQ(rig.monitor.DeviceType(), 301);

  std::mutex lock;
  std::condition_variable changed;
  bool sending = false, release = false;
  std::string sendDatabase, sendFilter;
  rig.tasks.Register(TASK_SEND_LIGHT, [&] {
    std::unique_lock guard(lock);
    sending = true;
    changed.notify_all();
    changed.wait(guard, [&] { return release; });
    // Still the model the send was asked for.
    sendDatabase = rig.store.Path();
    sendFilter = std::to_string(rig.hid.DeviceTypeFilter());
  });
  rig.queue.Append(TASK_SEND_LIGHT);
  ASSERT_TRUE(rig.worker.Start());
  {
    std::unique_lock guard(lock);
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return sending; }));
  }
  for (int type : {201, 101, 201, 101}) {
    EXPECT_EQ(rig.modelSwitch.OnDeviceListClick(type), DeviceListClick::kSwitchQueued);
  }
  EXPECT_EQ(rig.queue.Waiting(TASK_SWITCH_DEVICE), 1u);
  EXPECT_EQ(rig.modelSwitch.Requested(), 101);
  EXPECT_TRUE(rig.switchView.Log().empty());  // waits behind the send
  {
    std::lock_guard guard(lock);
    release = true;
  }
  changed.notify_all();
  ASSERT_TRUE(Eventually([&] { return rig.monitor.DeviceType() == 101 && rig.queue.Empty(); }));
  ASSERT_TRUE(rig.worker.Stop());

  EXPECT_EQ(sendDatabase, rig.DatabaseOf(kK3));
  EXPECT_EQ(sendFilter, "301");
  // One switch, straight to the last model asked for.
  EXPECT_EQ(rig.switchView.Log(),
            (std::vector<std::string>{"stop preview", "pages 1/0", "layout 101"}));
  EXPECT_EQ(rig.store.Path(), rig.DatabaseOf(kK1));
  EXPECT_EQ(rig.LastPageLoad(), rig.DatabaseOf(kK1));
}

TEST(ModelSwitch, TheSimulatedKeyboardAskedForAtStartIsSelectedItself) {
  const std::optional<EmulateRequest> request = ParseEmulateRequest("201");
  ASSERT_TRUE(request);
  SwitchRig rig(VANTOR_SOURCE_DIR "/data", request->deviceType);
  EXPECT_EQ(rig.model.device_type, 201);
  EXPECT_EQ(rig.store.Path(), rig.DatabaseOf(kK2));
  rig.Plug(301, SimConnection::Cable);
  rig.Plug(request->deviceType, SimConnection::Cable);
  rig.queue.Append(TASK_STARTUP);
  rig.Drain();
  // Not a switch: the K2 was selected from the start, and answers.
  EXPECT_TRUE(rig.switchView.Log().empty());
  EXPECT_EQ(rig.hid.DeviceTypeFilter(), 201);
  EXPECT_EQ(rig.pageLoads, std::vector<std::string>{rig.DatabaseOf(kK2)});
}

TEST(ModelSwitch, AClickBackToTheSelectedModelCancelsAWaitingSwitch) {
  SwitchRig rig;
  rig.modelSwitch.OnDeviceListClick(201);
  EXPECT_EQ(rig.modelSwitch.OnDeviceListClick(301), DeviceListClick::kSameModel);
  rig.Drain();
  EXPECT_EQ(rig.model.device_type, 301);
  EXPECT_EQ(rig.store.Path(), rig.DatabaseOf(kK3));
  EXPECT_TRUE(rig.switchView.Log().empty());
}

// A copy of the shipped description files whose K2 layout is malformed.
struct SpoiltProgramFolder {
  TempFolder folder;
  SpoiltProgramFolder() {
    namespace fs = std::filesystem;
    fs::copy(VANTOR_SOURCE_DIR "/data/config.xml", folder / "config.xml");
    fs::create_directories(folder / "layouts");
    for (const char* name : {"vantor_k3_104.xml", "vantor_k1_68.xml"})
      fs::copy(std::string(VANTOR_SOURCE_DIR "/data/layouts/") + name,
               folder / (std::string("layouts/") + name));
    WriteTextFile(folder / "layouts/vantor_k2_87.xml", "<device.info><menu macro=\"1\">");
  }
};

TEST(ModelSwitch, ABrokenLayoutIsRefusedBeforeAnythingSwitches) {
  SpoiltProgramFolder program;
  SwitchRig rig(program.folder.path());
  auto k3 = rig.Plug(301, SimConnection::Cable);
  rig.Plug(201, SimConnection::Cable);
  rig.queue.Append(TASK_STARTUP);
  rig.Drain();
  const size_t keys = rig.model.keys.size();
  const size_t loads = rig.pageLoads.size();
  ASSERT_GT(keys, 0u);

  rig.modelSwitch.OnDeviceListClick(201);
  rig.Drain();
  // The message names the file; the K3 stays selected with its keys, database and
  // interfaces, and its pages are not reloaded.
  EXPECT_EQ(rig.switchView.refused,
            std::vector<std::wstring>{WideFromUtf8(program.folder / "layouts/vantor_k2_87.xml")});
  EXPECT_EQ(rig.switchView.Log(), (std::vector<std::string>{"stop preview", "refused"}));
  EXPECT_EQ(rig.model.device_type, 301);
  EXPECT_EQ(rig.model.modelName, kK3);
  EXPECT_EQ(rig.model.keys.size(), keys);
  EXPECT_EQ(rig.store.Path(), rig.DatabaseOf(kK3));
  EXPECT_EQ(rig.monitor.DeviceType(), 301);
  EXPECT_EQ(rig.hid.DeviceTypeFilter(), 301);
  EXPECT_EQ(rig.pageLoads.size(), loads);

  // With the K3 gone only the K2 answers, but its refused layout is not tried again at
  // every rescan.
  rig.bus->Unplug(k3);
  for (int i = 0; i < 3; ++i) {
    rig.queue.Append(TASK_DEVICE_REMOVED);
    rig.Drain();
  }
  EXPECT_EQ(rig.switchView.refused.size(), 1u);
  EXPECT_EQ(rig.model.device_type, 301);
  // The user may still ask for it: refused once more, and said once more.
  rig.modelSwitch.OnDeviceListClick(201);
  rig.Drain();
  EXPECT_EQ(rig.switchView.refused.size(), 2u);
  EXPECT_EQ(rig.store.Path(), rig.DatabaseOf(kK3));
}

}  // namespace
