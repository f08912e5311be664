// The tray item on the test session bus, against a watcher and host played by the test: its
// properties and icon, clicks and menu commands, labels that follow the language, a watcher
// that comes late or goes, and no bus at all.
#include "platform/sni_tray.h"

#include "support/fake_desktop_bus.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using test_support::FakeDesktop;

template <typename Pred>
bool Eventually(Pred pred) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

struct Received {
  std::mutex lock;
  std::vector<int> commands;
  std::vector<std::pair<int, int>> menus_at;
  std::vector<bool> availability;
  std::vector<int> Commands() {
    std::lock_guard guard(lock);
    return commands;
  }
  std::vector<bool> Availability() {
    std::lock_guard guard(lock);
    return availability;
  }
};

SniTrayOptions TwoPixelIcon() {
  SniTrayOptions options;
  options.icon_theme_path = "/opt/vantor";
  options.pixmaps.push_back(TrayPixmap{2, 1, {0xFF102030u, 0x80405060u}});
  return options;
}

class SniTraySessionBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
        << "no session bus: run under scripts/with-test-services";
  }
  void Connect(SniTray& tray) {
    tray.SetContextMenuSink([this](int x, int y) {
      std::lock_guard guard(received.lock);
      received.menus_at.emplace_back(x, y);
    });
    tray.SetAvailabilitySink([this](bool shown) {
      std::lock_guard guard(received.lock);
      received.availability.push_back(shown);
    });
    ASSERT_TRUE(tray.Show(L"Vantor", [this](int command) {
      std::lock_guard guard(received.lock);
      received.commands.push_back(command);
    }));
  }
  Received received;
};

TEST_F(SniTraySessionBusTest, AHostReadsTheItemAndItsClicksAndMenuReachTheProgram) {
  FakeDesktop desktop(/*host_present=*/true);
  ASSERT_TRUE(desktop.Owned());
  SniTray tray(TwoPixelIcon());
  Connect(tray);
  ASSERT_TRUE(Eventually([&] { return tray.Shown(); }));
  const std::string item = tray.BusName();
  EXPECT_EQ(desktop.Registered(), item);
  EXPECT_EQ(item, "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1");

  EXPECT_EQ(desktop.ItemString(item, "Id"), "vantor");
  EXPECT_EQ(desktop.ItemString(item, "Category"), "Hardware");
  EXPECT_EQ(desktop.ItemString(item, "Title"), "Vantor");
  EXPECT_EQ(desktop.ItemString(item, "IconName"), "vantor");
  EXPECT_EQ(desktop.ItemString(item, "IconThemePath"), "/opt/vantor");
  EXPECT_EQ(desktop.ItemString(item, "ItemIsMenu"), "false");
  EXPECT_EQ(desktop.ItemString(item, "Menu"), "/MenuBar");
  EXPECT_EQ(desktop.ItemString(item, "ToolTip"), "('vantor', [], 'Vantor', '')");
  // The icon's pixels in network byte order: alpha, red, green, blue.
  EXPECT_EQ(desktop.ItemString(item, "IconPixmap"),
            "[(2, 1, [0xff, 0x10, 0x20, 0x30, 0x80, 0x40, 0x50, 0x60])]");

  EXPECT_TRUE(desktop.Call(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                           g_variant_new("(ii)", 10, 20)));
  for (int id : {1, 2})
    EXPECT_TRUE(desktop.Call(item, "/MenuBar", "com.canonical.dbusmenu", "Event",
                             g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u)));
  EXPECT_TRUE(desktop.Call(item, "/MenuBar", "com.canonical.dbusmenu", "Event",
                           g_variant_new("(isvu)", 1, "hovered", g_variant_new_int32(0), 0u)));
  EXPECT_EQ(received.Commands(),
            (std::vector<int>{0, kTrayCommandCloseBehaviour, kTrayCommandExit}));
  // A host without a menu of its own asks for the program's at the pointer.
  EXPECT_TRUE(desktop.Call(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem",
                           "ContextMenu", g_variant_new("(ii)", 300, 400)));
  {
    std::lock_guard guard(received.lock);
    EXPECT_EQ(received.menus_at, (std::vector<std::pair<int, int>>{{300, 400}}));
  }

  // Labels and tip follow the language.
  const std::string before = desktop.MenuLayout(item);
  EXPECT_EQ(before.substr(before.find(' ')), " 1:Close behaviour 2:Exit");
  tray.SetTexts(L"Вантор", L"Поведение при закрытии", L"Выход");
  const std::string after = desktop.MenuLayout(item);
  EXPECT_EQ(after.substr(after.find(' ')), " 1:Поведение при закрытии 2:Выход");
  EXPECT_GT(std::stoul(after), std::stoul(before));
  EXPECT_EQ(desktop.ItemString(item, "Title"), "Вантор");
  EXPECT_EQ(received.Availability(), std::vector<bool>{true});
}

TEST_F(SniTraySessionBusTest, AWatcherThatComesLaterGetsTheItemAndOneThatGoesTakesTheTrayAway) {
  SniTray tray(TwoPixelIcon());
  Connect(tray);
  EXPECT_FALSE(tray.Shown());  // no panel yet: the window must not hide itself
  {
    // The panel starts after the program, and its host a little after the watcher.
    FakeDesktop desktop(/*host_present=*/false);
    ASSERT_TRUE(Eventually([&] { return desktop.Registered() == tray.BusName(); }));
    EXPECT_FALSE(tray.Shown());
    desktop.HostArrives();
    EXPECT_TRUE(Eventually([&] { return tray.Shown(); }));
  }
  // The panel quits.
  EXPECT_TRUE(Eventually([&] { return !tray.Shown(); }));
  EXPECT_TRUE(Eventually([&] { return received.Availability() == std::vector<bool>{true, false}; }));
  // And comes back: the item is registered again.
  FakeDesktop again(/*host_present=*/true);
  EXPECT_TRUE(Eventually([&] { return tray.Shown(); }));
  EXPECT_EQ(again.Registered(), tray.BusName());
}

TEST_F(SniTraySessionBusTest, WithoutABusThereIsNoTray) {
  SniTrayOptions options;
  options.bus_address = "unix:path=/nonexistent/vantor-test-bus";
  SniTray tray(options);
  tray.Show(L"Vantor", [](int) {});
  EXPECT_FALSE(tray.Shown());
  tray.SetTexts(L"a", L"b", L"c");
  tray.Remove();
  tray.Remove();
}

}  // namespace
