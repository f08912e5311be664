// "Try a simulated keyboard": the selected model's keyboard plugged into the running program
// beside the real devices, its data in db-simulated/, the caption marked until the user
// stops it or a real keyboard arrives. The rig's own bus stands for the real devices.
#include <gtest/gtest.h>

#include "app/simulated_keyboard_offer.h"
#include "switch_rig.h"

namespace {

// Calls made "on the UI thread" run at once: the test is the UI thread.
struct ImmediatePoster : UiTaskPoster {
  bool OnUiThread() const override { return true; }
  void Post(std::function<void()> task) override { task(); }
};

struct CaptionView : SimulatedKeyboardView {
  void ShowSimulated(bool simulated) override { shown.push_back(simulated); }
  std::vector<bool> shown;
};

struct OfferRig : SwitchRig {
  ImmediatePoster poster;
  CaptionView caption;
  SimulatedKeyboardOffer offer{hid,
                               monitor,
                               store,
                               [this] { store.OpenForModel(dataFolder, model.modelName); },
                               caption,
                               poster,
                               [this](DeviceChange event, const std::wstring& path) {
                                 monitor.OnDeviceChange(event, path);
                               }};
  // The real hot-plug source: through the offer to the monitor.
  BusHotplugSource realHotplug{bus};

  OfferRig() {
    realHotplug.Start([this](DeviceChange event, const std::wstring& path) {
      offer.OnRealDeviceChange(event, path);
      monitor.OnDeviceChange(event, path);
    });
    queue.Append(TASK_STARTUP);
    Drain();
  }
  ~OfferRig() override { realHotplug.Stop(); }

  std::string SimulatedDatabaseOf(const std::wstring& modelName) const {
    return Utf8FromWide(DataStore::DatabasePath(dataFolder, modelName, DatabaseFolder::kSimulated));
  }
};

TEST(SimulatedKeyboardOffer, PlugsTheSelectedModelInPlaceWithItsOwnDatabaseUntilStopped) {
  OfferRig rig;
  ASSERT_FALSE(rig.monitor.State().interfaceFound);
  const std::string real = rig.DatabaseOf(L"Vantor K3 Full");
  const std::optional<std::string> realBytes = ReadTextFile(real);
  ASSERT_TRUE(realBytes);

  ASSERT_TRUE(rig.offer.Start());
  EXPECT_TRUE(rig.offer.Running());
  EXPECT_EQ(rig.caption.shown, std::vector<bool>{true});
  rig.Drain();
  // Found like a real keyboard of the model, its pages loaded from db-simulated/.
  const ConnectionState state = rig.monitor.State();
  EXPECT_TRUE(state.interfaceFound && state.keyboardPresent);
  EXPECT_EQ(state.connectionMode, kModeCable);
  EXPECT_EQ(rig.view.presentTypes, std::vector<int>{301});
  EXPECT_EQ(rig.store.Path(), rig.SimulatedDatabaseOf(L"Vantor K3 Full"));
  EXPECT_EQ(rig.LastPageLoad(), rig.SimulatedDatabaseOf(L"Vantor K3 Full"));
  EXPECT_EQ(rig.store.AddProfile(ProfileData{}), 1);
  EXPECT_EQ(ReadTextFile(real), realBytes);  // the real keyboard's data untouched
  ASSERT_EQ(rig.offer.Bus().Devices().size(), 1u);
  EXPECT_EQ(rig.offer.Bus().Devices()[0]->Identity().pid, 0x0301);  // config.xml's identity

  EXPECT_TRUE(rig.offer.Start());  // a second click plugs no second keyboard
  EXPECT_EQ(rig.offer.Bus().Devices().size(), 1u);

  rig.offer.Stop();
  EXPECT_FALSE(rig.offer.Running());
  EXPECT_EQ(rig.caption.shown, (std::vector<bool>{true, false}));
  rig.Drain();
  EXPECT_FALSE(rig.monitor.State().interfaceFound);
  EXPECT_FALSE(rig.view.pages);
  EXPECT_EQ(rig.store.Path(), real);
  rig.offer.Stop();  // nothing more to stop
  EXPECT_EQ(rig.caption.shown.size(), 2u);
}

TEST(SimulatedKeyboardOffer, ARealKeyboardArrivingEndsTheSimulationFirst) {
  OfferRig rig;
  ASSERT_TRUE(rig.offer.Start());
  rig.Drain();
  ASSERT_TRUE(rig.monitor.State().keyboardPresent);

  // A device of no configured model changes nothing.
  rig.bus->PlugNew(301, SimConnection::Cable);  // default identity, not config.xml's
  EXPECT_TRUE(rig.offer.Running());

  // A real K2: the simulation ends, the real keyboards' data return, and the program turns
  // to the K2 (the only model that answers now).
  rig.Plug(201, SimConnection::Cable);
  EXPECT_FALSE(rig.offer.Running());
  EXPECT_TRUE(rig.offer.Bus().Devices().empty());
  EXPECT_EQ(rig.caption.shown, (std::vector<bool>{true, false}));
  rig.Drain();
  EXPECT_EQ(rig.model.device_type, 201);
  EXPECT_EQ(rig.store.Path(), rig.DatabaseOf(L"Vantor K2 TKL"));
  EXPECT_EQ(rig.LastPageLoad(), rig.DatabaseOf(L"Vantor K2 TKL"));
  EXPECT_EQ(rig.view.presentTypes, std::vector<int>{201});
}

TEST(SimulatedKeyboardOffer, NothingToPlugWithoutASelectedModel) {
  OfferRig rig;
  rig.monitor.SetDeviceType(555);  // a model without identities
  EXPECT_FALSE(rig.offer.Start());
  EXPECT_FALSE(rig.offer.Running());
  EXPECT_TRUE(rig.caption.shown.empty());
  EXPECT_EQ(rig.store.GetDatabaseFolder(), DatabaseFolder::kKeyboards);
}

}  // namespace
