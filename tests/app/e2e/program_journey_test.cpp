// The real program on the test display, with a simulated keyboard: clicks where "describe"
// says the controls are, screenshots of every step in the artefacts folder.
#include <sqlite3.h>

#include "app/main_window/keyboard_dlg.h"
#include "app/dialogs/close_window_tip_dlg.h"
#include "app/pages/home_page.h"
#include "app/pages/key_page.h"
#include "app/pages/settings_page.h"
#include "app/pages/placeholder_page.h"
#include "base/text_utf.h"
#include "platform/language_text.h"
#include "running_program.h"
#include "support/fake_desktop_bus.h"
#include "support/fake_login1.h"
#include "store/data_store.h"
#include "tessel/device/cdevice_ctrl.h"

namespace {

using e2e::Description;
using e2e::RunningProgram;

constexpr int kSimulatedModel = 301;

bool PanelShown(const Description& d, unsigned panel) { return d.Has("control", panel); }
// The keyboard's pages are on show and the window takes input: no device task runs or waits
// to run (each disables the window while it runs).
bool Connected(const Description& d) {
  return d.enabled && d.queued == 0 && d.Has("tab", 1) && PanelShown(d, 51);
}

class ProgramSdl : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(RunningProgram::CheckTools()); }

  // Starts the program and waits until the simulated keyboard's pages are shown.
  Description StartConnected() {
    program_.Start(std::to_string(kSimulatedModel));
    const Description d = program_.WaitFor(Connected, 20000);
    EXPECT_TRUE(Connected(d)) << program_.ErrorOutput();
    return d;
  }

  // The database of the shipped 301 model passes SQLite's own check. A simulated run keeps it
  // in db-simulated/; a run that is simulated from its start leaves the real keyboards' db/
  // empty.
  std::string DatabaseCheck(bool realDataUntouched = true) const {
    const auto realData = root_ / "data/Vantor Files/db";
    if (realDataUntouched && std::filesystem::exists(realData) &&
        !std::filesystem::is_empty(realData))
      return "a simulated run wrote into db/";
    std::string result = "no database";
    for (const auto& entry :
         std::filesystem::directory_iterator(root_ / "data/Vantor Files/db-simulated")) {
      sqlite3* db = nullptr;
      if (sqlite3_open_v2(entry.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
          result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
      }
      sqlite3_close(db);
    }
    return result;
  }

  TempFolder root_;
  RunningProgram program_{root_};
};

TEST_F(ProgramSdl, EveryTabOpensItsPageAndHomeLeadsBackThroughTheDeviceList) {
  Description d = StartConnected();
  ASSERT_TRUE(Connected(d));
  EXPECT_TRUE(program_.Snap("e2e_01_keys_page.png"));
  struct Step {
    int item;
    unsigned panel;
    const char* shot;
  } steps[] = {{2, 53, "e2e_02_macros_page.png"},
               {3, 52, "e2e_03_lighting_page.png"},
               {5, 54, "e2e_04_settings_page.png"},
               {1, 51, "e2e_05_keys_again.png"},
               {0, 50, "e2e_06_home_page.png"}};
  for (const Step& step : steps) {
    SCOPED_TRACE("tab " + std::to_string(step.item));
    const auto tab = d.Find("tab", step.item);
    ASSERT_TRUE(tab.has_value());
    ASSERT_TRUE(RunningProgram::Click(d, *tab));
    d = program_.WaitFor([&](const Description& now) { return PanelShown(now, step.panel); });
    ASSERT_TRUE(PanelShown(d, step.panel));
    for (unsigned other : {50u, 51u, 52u, 53u, 54u})
      if (other != step.panel) EXPECT_FALSE(PanelShown(d, other)) << other;
    if (step.panel == frame_id::kSettingsPanel) {
      for (unsigned id : {kSettingsLanguage, kSettingsAutostart, kSettingsFactoryReset,
                          kSettingsVersion, kSettingsWebsite})
        EXPECT_TRUE(d.Has("control", id)) << id;
      EXPECT_EQ(d.TextOf("control", kSettingsVersion), "Software version 1.0.0");
    }
    EXPECT_TRUE(program_.Snap(step.shot));
  }
  // Home: no strip, the supported devices with the connected one; a click on it opens the
  // key page again.
  EXPECT_FALSE(d.Has("control", frame_id::kTabStrip));
  const auto row = d.Find("device", kSimulatedModel);
  ASSERT_TRUE(row.has_value());
  ASSERT_TRUE(RunningProgram::Click(d, *row));
  d = program_.WaitFor(Connected);
  EXPECT_TRUE(Connected(d));
  EXPECT_TRUE(program_.Snap("e2e_07_device_row_to_keys.png"));

  EXPECT_EQ(program_.Command("exit"), "ok\n");
  EXPECT_EQ(program_.WaitExit(), 0) << program_.ErrorOutput();
}

TEST_F(ProgramSdl, UnpluggingShowsTheNoKeyboardPageAndPluggingBringsThePagesBack) {
  Description d = StartConnected();
  ASSERT_TRUE(Connected(d));
  EXPECT_EQ(program_.Command("sim unplug"), "ok\n");
  const auto no_keyboard = [](const Description& now) {
    return PanelShown(now, frame_id::kHomePanel) && !now.Has("tab", 1);
  };
  d = program_.WaitFor(no_keyboard);
  ASSERT_TRUE(no_keyboard(d));
  EXPECT_FALSE(d.Has("device", kSimulatedModel));
  EXPECT_EQ(d.TextOf("control", kHomeTitleId),
            "No keyboard found. Connect it by cable or through its receiver.");
  EXPECT_TRUE(program_.Snap("e2e_08_no_keyboard.png"));

  EXPECT_EQ(program_.Command("sim plug"), "ok\n");
  d = program_.WaitFor(Connected);
  EXPECT_TRUE(Connected(d));
  EXPECT_TRUE(program_.Snap("e2e_09_plugged_again.png"));

  EXPECT_EQ(program_.Command("exit"), "ok\n");
  EXPECT_EQ(program_.WaitExit(), 0) << program_.ErrorOutput();
  EXPECT_EQ(DatabaseCheck(), "ok");
}

// A keyboard whose interfaces this user may not open (no udev rule yet): the no-keyboard page
// says it was found but not permitted, names the node and the command that gives access.
TEST_F(ProgramSdl, AKeyboardRefusedToThisUserIsNamedOnTheNoKeyboardPageWithTheCommand) {
  Description d = StartConnected();
  ASSERT_TRUE(Connected(d));
  EXPECT_EQ(program_.Command("sim deny-open"), "ok\n");
  const auto refused = [](const Description& now) {
    return PanelShown(now, frame_id::kHomePanel) && !now.Has("tab", 1) &&
           now.Has("control", kHomeAccessId);
  };
  d = program_.WaitFor(refused);
  ASSERT_TRUE(refused(d)) << program_.Command("describe");
  const std::string note = d.TextOf("control", kHomeAccessId);
  EXPECT_NE(note.find("found, but you are not permitted to open it"), std::string::npos) << note;
  EXPECT_EQ(d.TextOf("control", kHomeAccessCommandId), "sudo make install-udev-rules");
  EXPECT_NE(note.find("(/dev/"), std::string::npos) << note;  // the refused node
  EXPECT_TRUE(program_.Snap("e2e_access_denied.png"));

  EXPECT_EQ(program_.Command("sim allow-open"), "ok\n");
  d = program_.WaitFor(Connected);
  EXPECT_TRUE(Connected(d));
  EXPECT_FALSE(d.Has("control", kHomeAccessId) || d.Has("control", kHomeAccessCommandId));
  EXPECT_EQ(program_.Command("exit"), "ok\n");
  EXPECT_EQ(program_.WaitExit(), 0) << program_.ErrorOutput();
}

TEST_F(ProgramSdl, CloseMinimisesWithoutTrayAndASecondStartRestoresTheWindowAndEndsZero) {
  // "exit_mode" 1: keep running out of sight. There is no tray here, so the window minimises.
  WriteTextFile(root_ / "config/Vantor/settings.ini", "[Settings]\nLCID=1033\nexit_mode=1\n");
  std::filesystem::permissions(root_ / "config/Vantor", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  Description d = StartConnected();
  ASSERT_TRUE(Connected(d));
  const auto close = d.Find("control", frame_id::kClose);
  ASSERT_TRUE(close.has_value());
  ASSERT_TRUE(RunningProgram::Click(d, *close));
  d = program_.WaitFor([](const Description& now) { return now.minimised || !now.visible; });
  EXPECT_TRUE(d.minimised) << "visible " << d.visible;

  // A second start brings the first window back and ends with 0.
  const pid_t second = program_.Start();
  EXPECT_EQ(RunningProgram::WaitExitOf(second), 0) << program_.ErrorOutput(1);
  d = program_.WaitFor([](const Description& now) { return now.visible && !now.minimised; });
  EXPECT_TRUE(d.visible && !d.minimised);
  EXPECT_TRUE(program_.Snap("e2e_10_restored_by_second_start.png"));

  // "exit_mode" 2 (written as the dialog would): the close button ends the program with 0.
  WriteTextFile(root_ / "config/Vantor/settings.ini", "[Settings]\nLCID=1033\nexit_mode=2\n");
  ASSERT_TRUE(RunningProgram::Click(d, *close));
  EXPECT_EQ(program_.WaitExit(), 0) << program_.ErrorOutput();
  EXPECT_EQ(DatabaseCheck(), "ok");
}

TEST_F(ProgramSdl, TheTrayTakesTheWindowAndBringsItBackAndItsMenuActs) {
  WriteTextFile(root_ / "config/Vantor/settings.ini", "[Settings]\nLCID=1033\nexit_mode=1\n");
  std::filesystem::permissions(root_ / "config/Vantor", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  auto panel = std::make_unique<test_support::FakeDesktop>(/*host_present=*/true);
  ASSERT_TRUE(panel->Owned());
  const pid_t pid = program_.Start(std::to_string(kSimulatedModel));
  Description d = program_.WaitFor(Connected, 20000);
  ASSERT_TRUE(Connected(d)) << program_.ErrorOutput();
  const std::string item = "org.kde.StatusNotifierItem-" + std::to_string(pid) + "-1";
  ASSERT_TRUE(program_.WaitFor([&](const Description&) { return panel->Registered() == item; })
                  .valid);
  ASSERT_EQ(panel->Registered(), item);
  EXPECT_EQ(panel->ItemString(item, "Title"), "Vantor");
  const std::string labels = panel->MenuLayout(item);
  EXPECT_EQ(labels.substr(labels.find(' ')), " 1:Close behaviour 2:Exit");

  // "exit_mode" 1 with a tray: the close button hides the window; a click on the icon brings it
  // back.
  const auto close = d.Find("control", frame_id::kClose);
  ASSERT_TRUE(close.has_value());
  ASSERT_TRUE(RunningProgram::Click(d, *close));
  d = program_.WaitFor([](const Description& now) { return !now.visible; });
  EXPECT_FALSE(d.visible);
  EXPECT_FALSE(d.minimised);
  ASSERT_TRUE(panel->Call(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                          g_variant_new("(ii)", 0, 0)));
  d = program_.WaitFor([](const Description& now) { return now.visible && !now.minimised; });
  EXPECT_TRUE(d.visible && !d.minimised);

  // The menu's first entry asks for the close behaviour (the window waits for the dialog).
  ASSERT_TRUE(panel->Call(item, "/MenuBar", "com.canonical.dbusmenu", "Event",
                          g_variant_new("(isvu)", 1, "clicked", g_variant_new_int32(0), 0u)));
  const Description asking = program_.WaitFor([](const Description& now) { return !now.enabled; });
  EXPECT_FALSE(asking.enabled);
  const int left = (d.right - d.left - CloseWindowTipDlg::kWidth) / 2;
  const int top = (d.bottom - d.top - CloseWindowTipDlg::kHeight) / 2;
  ASSERT_TRUE(RunningProgram::Click(d, left + CloseWindowTipDlg::kWidth - 70,
                                    top + CloseWindowTipDlg::kHeight - 35));
  d = program_.WaitFor([](const Description& now) { return now.enabled; });
  EXPECT_TRUE(d.enabled);

  // The panel quits: a close now minimises, as nothing could bring a hidden window back.
  panel.reset();
  ASSERT_TRUE(RunningProgram::Click(d, *close));
  d = program_.WaitFor([](const Description& now) { return now.minimised || !now.visible; });
  EXPECT_TRUE(d.minimised) << "visible " << d.visible;

  // A panel that comes back gets the icon again; its menu's second entry ends the program.
  panel = std::make_unique<test_support::FakeDesktop>(/*host_present=*/true);
  ASSERT_TRUE(program_.WaitFor([&](const Description&) { return panel->Registered() == item; })
                  .valid);
  ASSERT_TRUE(panel->Call(item, "/MenuBar", "com.canonical.dbusmenu", "Event",
                          g_variant_new("(isvu)", 2, "clicked", g_variant_new_int32(0), 0u)));
  EXPECT_EQ(program_.WaitExit(), 0) << program_.ErrorOutput();
  EXPECT_EQ(DatabaseCheck(), "ok");
}

// Sleep as logind announces it (played by the test, reached as the system bus): the program
// holds a delay lock, lets it go before the sleep, and after the resume takes it again and
// gives the keyboard, which lost its settings meanwhile, what the database holds.
TEST_F(ProgramSdl, AfterTheComputerSleptTheKeyboardGetsItsSettingsBack) {
  test_support::FakeLogin1 logind;
  ASSERT_TRUE(logind.Owned());
  program_.AddEnvironment(std::string("DBUS_SYSTEM_BUS_ADDRESS=") +
                          std::getenv("DBUS_SESSION_BUS_ADDRESS"));
  // A first run makes the database; a key assigned in it goes to the keyboard at the next
  // start (a simulated keyboard starts empty every run, and gets what the database holds).
  StartConnected();
  program_.Command("exit");
  ASSERT_EQ(program_.WaitExit(), 0) << program_.ErrorOutput();
  {
    DataStore& store = DataStore::Instance();
    store.SetDatabaseFolder(DatabaseFolder::kSimulated);
    ASSERT_TRUE(store.OpenForModel(WideFromUtf8(root_ / "data/Vantor Files/"), L"Vantor K3 Full"));
    KeyMacroData row;
    row.profile = store.GetActiveProfile();
    row.fn_layer = 0;
    row.key_code = 30;
    row.macro_type = 2;
    row.macro_value = 5;
    row.macro_desc = L"d";
    EXPECT_GT(store.SaveKeyAssignment(row), 0);
    store.Close();
  }
  logind.ForgetLocks();
  StartConnected();
  ASSERT_TRUE(program_.WaitFor([&](const Description&) { return logind.Held(0); }).valid);
  ASSERT_TRUE(logind.Held(0)) << program_.ErrorOutput();
  const std::string synced = program_.Command("sim keys");
  ASSERT_NE(synced.find("\nvalue 0 30 "), std::string::npos) << synced;

  logind.PrepareForSleep(true);
  const auto asleep = std::chrono::steady_clock::now();
  ASSERT_TRUE(program_.WaitFor([&](const Description&) { return !logind.Held(0); }).valid);
  EXPECT_FALSE(logind.Held(0));
  EXPECT_LT(std::chrono::steady_clock::now() - asleep, std::chrono::seconds(1));
  ASSERT_EQ(program_.Command("sim power-loss"), "ok\n");
  ASSERT_EQ(program_.Command("sim keys").find("\nvalue "), std::string::npos);

  logind.PrepareForSleep(false);
  program_.WaitFor([&](const Description& d) {
    return logind.Held(1) && Connected(d) && program_.Command("sim keys") == synced;
  });
  EXPECT_TRUE(logind.Held(1));
  EXPECT_EQ(program_.Command("sim keys"), synced);
  EXPECT_EQ(logind.Modes(), (std::vector<std::string>{"delay", "delay"}));
  program_.Command("exit");
  EXPECT_EQ(program_.WaitExit(), 0) << program_.ErrorOutput();
}

TEST_F(ProgramSdl, TheSessionsTerminationSignalsEndTheProgramCleanly) {
  // Log-out and shutdown send SIGTERM, a terminal's Ctrl+C SIGINT, a closed terminal SIGHUP:
  // each ends the program with 0 and leaves its database whole, also with a dialog open.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const pid_t pid = program_.Start(std::to_string(kSimulatedModel));
    const Description d = program_.WaitFor(Connected, 20000);
    ASSERT_TRUE(Connected(d)) << program_.ErrorOutput();
    if (signal == SIGTERM) {
      const auto close = d.Find("control", frame_id::kClose);
      ASSERT_TRUE(close.has_value());
      ASSERT_TRUE(RunningProgram::Click(d, *close));  // no exit mode yet: the dialog asks
      ASSERT_FALSE(program_.WaitFor([](const Description& now) { return !now.enabled; }).enabled);
    }
    ASSERT_EQ(kill(pid, signal), 0);
    EXPECT_EQ(program_.WaitExit(), 0) << "signal " << signal << program_.ErrorOutput();
    EXPECT_EQ(DatabaseCheck(), "ok");
  }
}

TEST_F(ProgramSdl, ADesktopCloseRequestActsAsTheCloseButton) {
  // "exit_mode" 2: the close button ends the program at once, and so does the desktop's
  // request to close the window (Alt+F4 under a window manager).
  WriteTextFile(root_ / "config/Vantor/settings.ini", "[Settings]\nLCID=1033\nexit_mode=2\n");
  std::filesystem::permissions(root_ / "config/Vantor", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  const Description d = StartConnected();
  ASSERT_TRUE(Connected(d));
  ASSERT_TRUE(program_.RequestDesktopClose()) << "the program's window was not found";
  EXPECT_EQ(program_.WaitExit(), 0) << program_.ErrorOutput();
  EXPECT_EQ(DatabaseCheck(), "ok");
}

TEST_F(ProgramSdl, WithoutAnExitModeTheCloseButtonAsksAndTheChoiceIsKept) {
  Description d = StartConnected();
  ASSERT_TRUE(Connected(d));
  const auto close = d.Find("control", frame_id::kClose);
  ASSERT_TRUE(close.has_value());
  ASSERT_TRUE(RunningProgram::Click(d, *close));
  // The dialog is modal: the main window takes no input while it is up.
  const Description asking = program_.WaitFor([](const Description& now) { return !now.enabled; });
  ASSERT_FALSE(asking.enabled);
  EXPECT_TRUE(program_.Snap("e2e_14_close_dialog.png"));

  // The dialog lies centred over the main window: "minimise to the tray", then OK.
  const int left = (d.right - d.left - CloseWindowTipDlg::kWidth) / 2;
  const int top = (d.bottom - d.top - CloseWindowTipDlg::kHeight) / 2;
  ASSERT_TRUE(RunningProgram::Click(d, left + 40, top + 75));
  ASSERT_TRUE(RunningProgram::Click(d, left + CloseWindowTipDlg::kWidth - 70,
                                    top + CloseWindowTipDlg::kHeight - 35));
  // No tray here: the window minimises, and the choice is stored.
  d = program_.WaitFor([](const Description& now) { return now.minimised || !now.visible; });
  EXPECT_TRUE(d.minimised) << "visible " << d.visible;
  const auto settings = ReadTextFile(root_ / "config/Vantor/settings.ini");
  ASSERT_TRUE(settings.has_value());
  EXPECT_NE(settings->find("exit_mode=1"), std::string::npos) << *settings;

  EXPECT_EQ(program_.Command("exit"), "ok\n");
  EXPECT_EQ(program_.WaitExit(), 0) << program_.ErrorOutput();
}

TEST_F(ProgramSdl, WithoutAKeyboardASimulatedOneIsOfferedAndItsStopEndsIt) {
  // No VANTOR_EMULATE and no keyboard on this machine: the no-device page with the offer.
  program_.Start("");
  Description d = program_.WaitFor(
      [](const Description& now) { return now.Has("control", kTrySimulatedId); }, 20000);
  const auto offer = d.Find("control", kTrySimulatedId);
  ASSERT_TRUE(offer.has_value()) << program_.ErrorOutput();
  EXPECT_EQ(offer->text, "Try a simulated keyboard");
  EXPECT_FALSE(d.Has("control", frame_id::kSimulatedMark));
  EXPECT_TRUE(program_.Snap("e2e_11_simulated_offer.png"));

  ASSERT_TRUE(RunningProgram::Click(d, *offer));
  const auto simulated = [](const Description& now) {
    return Connected(now) && now.Has("control", frame_id::kSimulatedMark) &&
           now.Has("control", frame_id::kStopSimulation);
  };
  d = program_.WaitFor(simulated, 20000);
  ASSERT_TRUE(simulated(d)) << program_.Command("describe") << program_.ErrorOutput();
  EXPECT_EQ(d.TextOf("control", frame_id::kSimulatedMark), "simulated");
  EXPECT_EQ(d.TextOf("control", frame_id::kStopSimulation), "Stop");
  EXPECT_TRUE(program_.Snap("e2e_12_simulated_keyboard.png"));

  // Stop: back to the no-device page, which offers it again.
  const auto stop = d.Find("control", frame_id::kStopSimulation);
  const auto offered_again = [](const Description& now) {
    return !now.Has("tab", 1) && !now.Has("control", frame_id::kSimulatedMark) &&
           now.Has("control", kTrySimulatedId);
  };
  // A click that lands while a send to the new keyboard has the window disabled is not taken
  // (a slowed build sends longer): clicked again until the page changes.
  for (int attempt = 0; attempt < 3 && !offered_again(d); ++attempt) {
    ASSERT_TRUE(program_.WaitFor(Connected, 20000).enabled);
    ASSERT_TRUE(RunningProgram::Click(d, *stop));
    d = program_.WaitFor(offered_again, 5000);
  }
  EXPECT_TRUE(offered_again(d));
  EXPECT_TRUE(program_.Snap("e2e_13_simulation_stopped.png"));

  EXPECT_EQ(program_.Command("exit"), "ok\n");
  EXPECT_EQ(program_.WaitExit(), 0) << program_.ErrorOutput();
  // The simulated keyboard's data went to db-simulated/ (db/ holds the selected model's own,
  // opened at the start).
  EXPECT_EQ(DatabaseCheck(false), "ok");
}

TEST_F(ProgramSdl, TheApplyLanguageCommandRewritesTheTextsInEachLanguage) {
  Description d = StartConnected();
  ASSERT_TRUE(Connected(d));
  // The texts the program should show, read from its own language files.
  ScopedEnv env;
  env.Set("VANTOR_PROGRAM_DIR", VANTOR_PROGRAM_DIR);
  const int saved = CurrentLanguage;
  for (int language : {2052, 1041, 1049, 1033}) {
    SCOPED_TRACE(language);
    CurrentLanguage = language;
    const std::string keys = Utf8FromWide(LoadText(kDialogTexts, 51));
    const std::string layer = Utf8FromWide(LoadText(kDialogTexts, 296));
    WriteTextFile(root_ / "config/Vantor/settings.ini",
                  "[Settings]\nLCID=" + std::to_string(language) + "\n");
    EXPECT_EQ(program_.Command("apply language"), "ok\n");
    d = program_.WaitFor([&](const Description& now) {
      return now.TextOf("tab", 1) == keys && now.TextOf("control", kKeysLayer0) == layer;
    });
    EXPECT_EQ(d.TextOf("tab", 1), keys);
    EXPECT_EQ(d.TextOf("control", kKeysLayer0), layer);
    EXPECT_TRUE(program_.Snap("e2e_language_" + std::to_string(language) + ".png"));
  }
  CurrentLanguage = saved;
  EXPECT_EQ(program_.Command("exit"), "ok\n");
  EXPECT_EQ(program_.WaitExit(), 0) << program_.ErrorOutput();
}

TEST_F(ProgramSdl, AnEmulateRequestNotUnderstoodNamesTheAcceptedValues) {
  for (const char* value : {"abc", "999", "301,bluetooth"}) {
    const pid_t pid = program_.Start(value);
    EXPECT_EQ(RunningProgram::WaitExitOf(pid), 2) << value;
  }
  for (int start = 0; start < 3; ++start) {
    const std::string err = program_.ErrorOutput(start);
    EXPECT_NE(err.find("accepted: 301, 201, 101"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

}  // namespace
