// The settings page built in a dialog on the headless back end, driven through its routes:
// clicks on its controls and picks in its combos reach the rules, the keyboard and the files.
#include "app/pages/settings_page.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/settings/exit_mode.h"
#include "app/task_codes.h"
#include "app/update_tasks.h"
#include "app/window_system_poster.h"
#include "platform/autostart.h"
#include "platform/reg_settings.h"
#include "support/artefact_dir.h"
#include "support/headless_window_test.h"
#include "support/page_host.h"
#include "support/recording_update_view.h"
#include "support/settings_home.h"
#include "support/worker_rig.h"
#include "tessel/controls/ccheck_button.h"
#include "tessel/controls/mcombo_box.h"
#include "tessel/controls/mtab_layout.h"
#include "tessel/controls/mtext.h"
#include "tessel/core/mdialog.h"
#include "tessel/device/upgrade_button.h"

namespace {

// The fixture builds the settings page in a host dialog on the headless back end. SettingsHome
// supplies the store, data_folder, kModel, env and Config used below.
class SettingsPageTest : public test_support::ProgramFolderWindowTest, protected SettingsHome {
 protected:
  void SetUp() override {
    ProgramFolderWindowTest::SetUp();
    // The page reads model_ through its getter each time it needs it, so a test can change a field
    // and call OnShown to make the page re-read it.
    model_ = {true, data_folder, kModel, true};
    // The page's tasks are registered with the worker, so tasks appended to rig_.queue actually
    // run when the rig drains.
    page_.Rules().RegisterTasks(rig_.tasks);
    ASSERT_TRUE(host_.Open(page_));
    Pump();
  }
  void TearDown() override {
    // The idle hook is cleared before the window is destroyed, so a hook capturing a test's locals
    // cannot run during teardown.
    backend->SetIdleHook(nullptr);
    host_.DestroyWindow();
    ProgramFolderWindowTest::TearDown();
  }

  template <typename T>
  T* Control(unsigned id) {
    // Returns null both when no control has this id and when the control is of another type.
    return dynamic_cast<T*>(host_.GetControl(id));
  }
  void ClickOn(unsigned id) {
    const MRect r = host_.GetControl(id)->GetRect();
    // The click lands 10 pixels inside the control's left edge at its vertical middle. The pump
    // that follows lets the click's handler run before the test checks anything.
    backend->Click(host_.GetSafeHwnd(), r.left + 10, (r.top + r.bottom) / 2);
    Pump();
  }
  std::wstring Text(unsigned id) { return Control<MControlFont>(id)->GetTitle(); }

  WorkerRig rig_;
  SettingsModel model_;
  int window_texts_applied_ = 0;
  std::vector<std::string> opened_;
  RecordingUpdateView update_view_;
  // Members are built in declaration order: updates_ must come before page_, which keeps a pointer
  // to it. The queue callback turns a software update into TASK_UPDATE_SOFTWARE and any other kind
  // into TASK_UPDATE_FIRMWARE.
  UpdateRules updates_{UpdateDeps{{},
                                  nullptr,
                                  [this](UpdateKind kind) {
                                    rig_.queue.Append(kind == UpdateKind::kSoftware
                                                          ? TASK_UPDATE_SOFTWARE
                                                          : TASK_UPDATE_FIRMWARE);
                                  }},
                       update_view_};
  // The lambdas that use page_ or model_ run only after construction. The window-text callback
  // counts how often it is called and then re-applies the page's own texts, and the URL opener
  // records every address instead of opening it.
  SettingsPage page_{SettingsPageDeps{store, rig_.hid, rig_.monitor, rig_.queue,
                                      [this] { return model_; },
                                      [this] {
                                        ++window_texts_applied_;
                                        page_.ApplyLanguage();
                                      },
                                      [] { return std::wstring(L"0.1.0"); },
                                      [] { return std::wstring(); },
                                      [this](const std::string& url) {
                                        opened_.push_back(url);
                                        return true;
                                      },
                                      &updates_}};
  PageHost host_{54};
};

TEST_F(SettingsPageTest, BuildsEveryControlWithItsTextsAndLooksRight) {
  for (unsigned id : {191u, 192u, 193u, 194u, 196u, 197u, 198u, 199u, 200u, 201u, 202u, 203u, 204u,
                      205u, 206u, 207u, 208u})
    EXPECT_NE(host_.GetControl(id), nullptr) << id;
  // English is the starting language, so the label reads "Language" while the other texts come
  // from the dialog text file.
  EXPECT_EQ(Text(kSettingsLanguageLabel), L"Language");
  EXPECT_EQ(Text(kSettingsFactoryReset), LoadText(kDialogTexts, 153));
  EXPECT_EQ(Text(kSettingsVersion), LoadText(kDialogTexts, 190) + L" 0.1.0");
  auto* language = Control<MComboBox>(kSettingsLanguage);
  // There is one item per offered language, and 1033 is the selected data value.
  ASSERT_EQ(language->GetItemCount(), 4);
  EXPECT_EQ(language->GetCurData(), 1033);
  EXPECT_EQ(Control<MComboBox>(kSettingsSleep)->GetCurData(), 1);
  EXPECT_EQ(Control<MComboBox>(kSettingsResponse)->GetCurData(), 1);
  EXPECT_EQ(Control<CCheckButton>(kSettingsAutostart)->GetCheck(), 0);
  EXPECT_FALSE(host_.GetControl(kSettingsSecondKeyboard)->IsVisible());
  // 197 and 198 are built and routed here; the update rules answer them.
  int updateRoutes = 0;
  for (const PageRoute& route : page_.Routes()) {
    if (route.id == kSettingsSoftwareUpdate || route.id == kSettingsFirmwareUpdate) ++updateRoutes;
  }
  EXPECT_EQ(updateRoutes, 2);
  // The host is invalidated and pumped so that the saved frame shows a fresh paint.
  host_.InvalidateRect();
  Pump();
  EXPECT_TRUE(
      backend->SaveFrame(host_.GetSafeHwnd(), test_support::ArtefactPath("settings_page.png")));
}

TEST_F(SettingsPageTest, LanguagePickRewritesTheTextsAndIsStored) {
  auto* language = Control<MComboBox>(kSettingsLanguage);
  // Item 2 carries 1049. Picking it sets the current language, stores the setting and calls the
  // window-text callback exactly once.
  language->OnListPick(2);  // Russian
  Pump();
  EXPECT_EQ(CurrentLanguage.load(), 1049);
  EXPECT_EQ(ReadLanguageSetting(), 1049);
  EXPECT_EQ(window_texts_applied_, 1);
  EXPECT_EQ(Text(kSettingsLanguageLabel), LoadText(kDialogTexts, 150));
  EXPECT_NE(Text(kSettingsLanguageLabel), L"Language");
  // Combo items are rewritten too, not only labels: the first sleep item now shows text 179 in
  // Russian.
  EXPECT_EQ(Control<MComboBox>(kSettingsSleep)->GetItemText(0), LoadText(kDialogTexts, 179));
  host_.InvalidateRect();
  Pump();
  backend->SaveFrame(host_.GetSafeHwnd(), test_support::ArtefactPath("settings_page_ru.png"));
  // Picking item 1 brings back English, so the label reads "Language" again.
  language->OnListPick(1);
  EXPECT_EQ(Text(kSettingsLanguageLabel), L"Language");

  // A report of an item the combo does not have changes nothing.
  language->OnListPick(2);
  // The combo has items 0 to 3, so 4 is past the end, and -1 wraps to the largest WPARAM. The page
  // still claims the notification but changes nothing.
  for (WPARAM bad : {WPARAM(4), WPARAM(-1)}) {
    EXPECT_TRUE(page_.OnNotify(kSettingsLanguage, FSN_CLICK, bad, 0));
    EXPECT_EQ(CurrentLanguage.load(), 1049);
    EXPECT_TRUE(page_.OnNotify(kSettingsSleep, FSN_CLICK, bad, 0));
  }
}

TEST_F(SettingsPageTest, AutostartBoxClicksWriteAndRemoveTheEntry) {
  ClickOn(kSettingsAutostart);
  // The check box follows the result: checked while the autostart entry exists, unchecked once the
  // second click has removed its file.
  EXPECT_EQ(Control<CCheckButton>(kSettingsAutostart)->GetCheck(), 1);
  EXPECT_TRUE(IsAutostartEnabled());
  ClickOn(kSettingsAutostart);
  EXPECT_EQ(Control<CCheckButton>(kSettingsAutostart)->GetCheck(), 0);
  EXPECT_FALSE(std::filesystem::exists(AutostartFilePath()));
}

TEST_F(SettingsPageTest, SleepPickIsSentStoredAndLeavesTheComboEmpty) {
  auto cable = rig_.ConnectCable();
  auto* sleep = Control<MComboBox>(kSettingsSleep);
  // Sleep item 2 carries the value 3. It reaches the connected keyboard, is stored as "sleeptime"
  // and leaves the combo with no selection (-1); the response combo behaves the same way with item
  // 1 and value 2.
  sleep->OnListPick(2);
  EXPECT_EQ(cable->Keyboard()->State().sleepTime, 3);
  EXPECT_EQ(Config(L"sleeptime"), L"3");
  EXPECT_EQ(sleep->GetCurSel(), -1);
  Control<MComboBox>(kSettingsResponse)->OnListPick(1);
  EXPECT_EQ(cable->Keyboard()->State().responseTime, 2);
  EXPECT_EQ(Control<MComboBox>(kSettingsResponse)->GetCurSel(), -1);

  model_.sleep_time_available = false;
  // OnShown re-reads model_. Without the sleep function it hides the sleep combo and the response
  // label, and showing the page again with the function available brings them back.
  page_.OnShown(true);
  EXPECT_FALSE(sleep->IsVisible());
  EXPECT_FALSE(host_.GetControl(kSettingsResponseLabel)->IsVisible());
  model_.sleep_time_available = true;
  page_.OnShown(true);
  EXPECT_TRUE(sleep->IsVisible());
}

TEST_F(SettingsPageTest, FactoryResetAsksShowsTheWaitDialogAndResetsTheKeyboard) {
  auto cable = rig_.ConnectCable();
  // Exit mode and autostart are changed first, so the reset can be seen to clear them.
  WriteExitMode(ExitMode::kExit);
  ClickOn(kSettingsAutostart);
  bool asked = false, waited = false;
  backend->SetIdleHook([&] {
    auto& ws = WindowSystem::Get();
    // The flags make the hook act only once on each dialog, because the hook runs every time the
    // loop is idle.
    if (HWND box = ws.FindWindowW(L"TesselClient", L"MessageBox"); box && !asked) {
      asked = true;
      backend->SaveFrame(box, test_support::ArtefactPath("factory_reset_confirmation.png"));
      backend->Click(box, 120, 175);  // the first button: go on
    } else if (HWND wait = ws.FindWindowW(L"TesselClient", L"WaitDlg"); wait && !waited) {
      waited = true;
      // While the wait dialog is up, Drain runs the queued reset task on the simulated keyboard.
      rig_.Drain();
    }
  });
  ClickOn(kSettingsFactoryReset);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(waited);
  EXPECT_EQ(cable->Keyboard()->State().factoryResets, 1);
  // After the reset, exit mode is back to ask, autostart is off, the sleep time has no stored row
  // and the window is enabled again.
  EXPECT_EQ(ReadExitMode(), ExitMode::kAsk);
  EXPECT_EQ(Control<CCheckButton>(kSettingsAutostart)->GetCheck(), 0);
  EXPECT_FALSE(IsAutostartEnabled());
  EXPECT_EQ(Config(L"sleeptime"), L"<none>");
  EXPECT_TRUE(host_.IsWindowEnabled());

  // Refused: nothing happens.
  asked = false;
  backend->SetIdleHook([&] {
    if (HWND box = WindowSystem::Get().FindWindowW(L"TesselClient", L"MessageBox"); box && !asked) {
      asked = true;
      // Escape refuses the confirmation. Exit mode then keeps kExit and the keyboard's reset count
      // stays at 1.
      backend->KeyDown(box, VK_ESCAPE);
    }
  });
  WriteExitMode(ExitMode::kExit);
  ClickOn(kSettingsFactoryReset);
  EXPECT_TRUE(asked);
  EXPECT_EQ(ReadExitMode(), ExitMode::kExit);
  EXPECT_EQ(cable->Keyboard()->State().factoryResets, 1);
}

TEST_F(SettingsPageTest, UpdateButtonsAskTheUpdateRules) {
  // With the user declining, each button still asks, recording its text ids, but nothing is
  // queued. Once the user agrees, the firmware button queues TASK_UPDATE_FIRMWARE through
  // updates_.
  update_view_.answer = false;
  ClickOn(kSettingsSoftwareUpdate);
  ClickOn(kSettingsFirmwareUpdate);
  EXPECT_EQ(update_view_.Shown(), (std::vector<std::string>{"ask 175/156 one", "ask 177/157 two"}));
  EXPECT_TRUE(rig_.queue.Empty());
  update_view_.answer = true;
  ClickOn(kSettingsFirmwareUpdate);
  EXPECT_EQ(rig_.queue.Front(), TASK_UPDATE_FIRMWARE);
}

TEST_F(SettingsPageTest, TheWindowUpdateViewMarksTheButtonsShowsProgressAndEnds) {
  WindowSystemPoster poster;
  bool ended = false;
  // The view posts its changes through the poster to the dialog returned here. Only after Pump do
  // the firmware button's status become 1 and the end callback run, while the software button
  // stays at 0.
  WindowUpdateView view(poster, [this]() -> MDialog* { return &host_; }, [&] { ended = true; });
  view.ShowUpdateAvailable(UpdateButton::kFirmware);
  view.ShowDownloadProgress(42);
  Pump();
  EXPECT_EQ(Control<UpgradeButton>(kSettingsFirmwareUpdate)->GetUpgradeStatus(), 1);
  EXPECT_EQ(Control<UpgradeButton>(kSettingsSoftwareUpdate)->GetUpgradeStatus(), 0);
  EXPECT_FALSE(ended);
  host_.InvalidateRect();
  Pump();
  EXPECT_TRUE(backend->SaveFrame(host_.GetSafeHwnd(),
                                 test_support::ArtefactPath("settings_update_available.png")));
  view.EndProgram();
  Pump();
  EXPECT_TRUE(ended);
}

TEST_F(SettingsPageTest, AWebsiteThatIsNoWebAddressIsNotOpened) {
  // No web address configured (the rules' own test covers the addresses): refused with a
  // message, nothing opened.
  bool told = false;
  // The hook dismisses the message box with Escape and records that the page did show one.
  backend->SetIdleHook([&] {
    if (HWND box = WindowSystem::Get().FindWindowW(L"TesselClient", L"MessageBox"); box && !told) {
      told = true;
      backend->KeyDown(box, VK_ESCAPE);
    }
  });
  ClickOn(kSettingsWebsite);
  EXPECT_TRUE(told);
  EXPECT_TRUE(opened_.empty());
}

// Every text the settings page and the dialogs show exists in each language file, and the
// settings' own message texts (900-949) exist in all four or none.
TEST(SettingsTexts, EveryTextIsInEveryLanguage) {
  ScopedEnv env;
  // The program folder is set so that the language files can be found.
  env.Set("VANTOR_PROGRAM_DIR", VANTOR_PROGRAM_DIR);
  // CurrentLanguage is global, so its value is saved here and restored at the end for the tests
  // that follow.
  const int saved = CurrentLanguage.load();
  std::vector<int> used = {10,  20,  22,  23,  25,  150, 151, 153, 156,
                           157, 167, 168, 170, 171, 197, 900, 901, 902};
  // Texts 178 to 190 are added to the list of ids that every language must have.
  for (int id = 178; id <= 190; ++id) used.push_back(id);
  for (int language : {2052, 1033, 1049, 1041}) {
    CurrentLanguage = language;
    for (int id : used) EXPECT_FALSE(LoadText(kDialogTexts, id).empty()) << language << " " << id;
  }
  // For 900 to 949, English decides whether a text exists. Each other language must have it
  // exactly when English does.
  for (int id = 900; id <= 949; ++id) {
    CurrentLanguage = 1033;
    const bool english = !LoadText(kDialogTexts, id).empty();
    for (int language : {2052, 1049, 1041}) {
      CurrentLanguage = language;
      EXPECT_EQ(!LoadText(kDialogTexts, id).empty(), english) << language << " " << id;
    }
  }
  CurrentLanguage = saved;
}

}  // namespace
