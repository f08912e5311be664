// The settings rules against a real database in a temporary data folder, the settings file
// and autostart entry in a temporary configuration folder, and the simulated keyboard driven
// by the worker that the test cycles.
#include "app/settings/settings_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/settings/exit_mode.h"
#include "app/settings/language_choice.h"
#include "app/settings/website.h"
#include "base/text_utf.h"
#include "platform/autostart.h"
#include "platform/folders.h"
#include "platform/language_text.h"
#include "platform/private_folder.h"
#include "platform/reg_settings.h"
#include "protocol/command_codes.h"
#include "protocol/commands_framed.h"
#include "protocol/commands_report7.h"
#include "store/data_store.h"
#include "support/settings_home.h"
#include "support/temp_env.h"
#include "support/worker_rig.h"

namespace {

// RunWithWaitDialog only records the task and appends it to the rig's queue, so the reset runs on
// the next Drain with no dialog. ConfirmFactoryReset counts calls and returns confirm.
class RecordingSettingsView : public SettingsView {
 public:
  explicit RecordingSettingsView(WorkerTaskQueue& queue) : queue_(queue) {}
  void ShowLanguage(int value) override { language = value; }
  void RewriteAllTexts() override { ++applied; }
  void ShowAutostart(bool on) override { autostart = on; }
  void ShowSleepTime(int value) override { sleep = value; }
  void ShowResponseTime(int value) override { response = value; }
  bool ConfirmFactoryReset() override {
    ++confirmations;
    return confirm;
  }
  void RunWithWaitDialog(int task) override {
    waited.push_back(task);
    queue_.Append(task);
  }

  // A value of -1 for sleep or response means the rules have not shown that value yet.
  int language = 0, applied = 0, sleep = -1, response = -1, confirmations = 0;
  std::optional<bool> autostart;
  bool confirm = true;
  std::vector<int> waited;

 private:
  WorkerTaskQueue& queue_;
};

class SettingsRulesTest : public ::testing::Test, protected SettingsHome {
 protected:
  SettingsRulesTest() {
    model_ = {true, data_folder, kModel, true};
    rules_.RegisterTasks(rig_.tasks);
  }

  // Collects the bytes of every output report on the simulated bus, in the order they were sent.
  std::vector<std::vector<uint8_t>> OutputBytes() const {
    std::vector<std::vector<uint8_t>> bytes;
    for (const SimJournalEntry& e : rig_.bus->Journal().OfKind(SimReportKind::Output))
      bytes.push_back(e.bytes);
    return bytes;
  }
  // Compares the report's wire bytes against each one that was sent.
  static bool Contains(const std::vector<std::vector<uint8_t>>& all, const OutgoingReport& r) {
    return std::find(all.begin(), all.end(), r.WireBytes()) != all.end();
  }

  WorkerRig rig_;
  SettingsModel model_;
  RecordingSettingsView view_{rig_.queue};
  // rules_ is declared after rig_, model_ and view_, so everything it refers to already exists
  // when it is constructed.
  SettingsRules rules_{store, rig_.hid, rig_.monitor, view_, [this] { return model_; }};
};

TEST_F(SettingsRulesTest, LanguageChoiceIsStoredAndRewritesTheTexts) {
  ASSERT_EQ(LanguageOptions().size(), 4u);
  for (const LanguageOption& option : LanguageOptions()) {
    SCOPED_TRACE(option.language);
    // Every offered language must load as itself, never falling back to another.
    EXPECT_EQ(UsableLanguage(option.language), option.language) << "every offered language ships";
  }
  const struct {
    int chosen;
    int current;
    const wchar_t* settings_title;  // text 56 in that language, or empty to skip
  } cases[] = {
      {1033, 1033, L"Settings"},
      {2052, 2052, nullptr},
      {1049, 1049, nullptr},
      {1041, 1041, nullptr},
      // A language without a file (written by hand, or by another version) falls back to
      // English rather than leaving every text empty.
      {1055, 1033, L"Settings"},
      {0, 1033, L"Settings"},
      {-5, 1033, L"Settings"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    // A snapshot of the counter, so each choice can be checked to rewrite the texts exactly once.
    const int applied = view_.applied;
    // Unknown, zero and negative choices (1055, 0, -5) fall back to 1033. The fallback is what
    // gets stored and shown, not the value that was asked for.
    EXPECT_EQ(rules_.OnLanguageChosen(c.chosen), c.current);
    EXPECT_EQ(CurrentLanguage.load(), c.current);
    EXPECT_EQ(ReadLanguageSetting(), c.current) << "survives a restart";
    EXPECT_EQ(view_.language, c.current);
    EXPECT_EQ(view_.applied, applied + 1);
    EXPECT_FALSE(LoadText(kDialogTexts, 56).empty());
    if (c.settings_title) EXPECT_EQ(LoadText(kDialogTexts, 56), c.settings_title);
  }
}

TEST_F(SettingsRulesTest, AutostartBoxShowsWhatIsTrueAfterEachClick) {
  // On a fresh home the initial view shows autostart off and sleep and response both at 1.
  rules_.ShowInitial();
  EXPECT_EQ(view_.autostart, false);
  EXPECT_EQ(view_.sleep, 1);
  EXPECT_EQ(view_.response, 1);

  EXPECT_TRUE(rules_.OnAutostartClicked(true));
  EXPECT_EQ(view_.autostart, true);
  EXPECT_TRUE(std::filesystem::exists(AutostartFilePath()));
  // The next start reads the entry again.
  view_.autostart.reset();
  rules_.ShowInitial();
  EXPECT_EQ(view_.autostart, true);

  EXPECT_TRUE(rules_.OnAutostartClicked(false));
  EXPECT_EQ(view_.autostart, false);
  EXPECT_FALSE(std::filesystem::exists(AutostartFilePath()));

  // An autostart folder that cannot be made: reported, and the box stays unchecked.
  std::filesystem::remove_all(home / "config/autostart");
  WriteTextFile(home / "config/autostart", "not a folder");
  EXPECT_FALSE(rules_.OnAutostartClicked(true));
  EXPECT_EQ(view_.autostart, false);
}

TEST_F(SettingsRulesTest, SleepAndResponseTimesAreStoredSentAndLeaveTheComboEmpty) {
  auto cable = rig_.ConnectCable();
  EXPECT_TRUE(rules_.SleepControlsShown());

  // Value 3 is stored as "3", set on the keyboard, sent as the framed sleep report, and the view
  // is told 0.
  EXPECT_TRUE(rules_.OnSleepTimeChosen(3));
  EXPECT_EQ(Config(L"sleeptime"), L"3");
  EXPECT_EQ(cable->Keyboard()->State().sleepTime, 3);
  EXPECT_TRUE(Contains(OutputBytes(), FrSetSleepTime(3)));
  EXPECT_EQ(view_.sleep, 0);

  EXPECT_TRUE(rules_.OnResponseTimeChosen(2));
  EXPECT_EQ(Config(L"key_responsetime"), L"2");
  EXPECT_EQ(cable->Keyboard()->State().responseTime, 2);
  EXPECT_TRUE(Contains(OutputBytes(), FrSetResponseTime(2)));
  EXPECT_EQ(view_.response, 0);

  // Values that no combo item has change nothing.
  const size_t sent = OutputBytes().size();
  view_.sleep = view_.response = -1;
  // 0 and 5 fall outside the sleep choices, and 0 and 4 outside the response choices. None of them
  // is stored, sent or shown.
  for (int bad : {0, 5, -1, 1000}) EXPECT_FALSE(rules_.OnSleepTimeChosen(bad)) << bad;
  for (int bad : {0, 4, -1}) EXPECT_FALSE(rules_.OnResponseTimeChosen(bad)) << bad;
  EXPECT_EQ(OutputBytes().size(), sent);
  EXPECT_EQ(Config(L"sleeptime"), L"3");
  EXPECT_EQ(view_.sleep, -1);

  // A layout without the sleep function offers no controls and sends nothing.
  model_.sleep_time_available = false;
  // Without the sleep function, the controls are not offered and a valid choice is refused as
  // well.
  EXPECT_FALSE(rules_.SleepControlsShown());
  EXPECT_FALSE(rules_.OnSleepTimeChosen(2));
  EXPECT_EQ(Config(L"sleeptime"), L"3");
  EXPECT_EQ(OutputBytes().size(), sent);
}

TEST_F(SettingsRulesTest, ExitModeOnlyChoosesWithOneOrTwo) {
  const struct {
    const wchar_t* stored;
    ExitMode mode;
  } cases[] = {
      {L"1", ExitMode::kMinimise}, {L"2", ExitMode::kExit}, {L"0", ExitMode::kAsk},
      {L"abc", ExitMode::kAsk},    {L"", ExitMode::kAsk},   {L"7", ExitMode::kAsk},
      {L"-1", ExitMode::kAsk},
  };
  // With no stored value the mode is ask. Only "1" and "2" choose a mode; every other string,
  // empty included, gives ask.
  EXPECT_EQ(ReadExitMode(), ExitMode::kAsk) << "absent";
  for (const auto& c : cases) {
    WriteRegSetting(L"exit_mode", c.stored);
    EXPECT_EQ(ReadExitMode(), c.mode) << Utf8FromWide(c.stored);
  }
  WriteExitMode(ExitMode::kExit);
  // kExit is stored as the number 2.
  EXPECT_EQ(ReadRegSetting(L"exit_mode"), 2);
}

// State that a reset must clear: close behaviour, language, autostart, stored data.
void ChangeEverything(SettingsRules& rules, DataStore& store) {
  WriteExitMode(ExitMode::kExit);
  rules.OnLanguageChosen(1049);
  ASSERT_TRUE(rules.OnAutostartClicked(true));
  ASSERT_TRUE(store.SetConfig(L"sleeptime", L"4"));
}

TEST_F(SettingsRulesTest, ConfirmedResetClearsTheProgramAndResetsTheFramedKeyboard) {
  auto cable = rig_.ConnectCable();
  ChangeEverything(rules_, store);
  int reloads = 0, music = 0;
  FactoryResetHooks hooks;
  hooks.reload_model = [&] { ++reloads; };
  hooks.reload_pages = [&] { ++reloads; };
  hooks.store_music_types = [&] { ++music; };
  rules_.SetHooks(hooks);

  // With the reset confirmed, the settings side is cleared at once. The keyboard reset itself is
  // only queued as TASK_FACTORY_RESET through the view.
  ASSERT_TRUE(rules_.FactoryReset());
  EXPECT_EQ(ReadExitMode(), ExitMode::kAsk);
  EXPECT_EQ(ReadRegSetting(L"exit_mode"), 0);
  EXPECT_EQ(CurrentLanguage.load(), 1033);
  EXPECT_EQ(ReadLanguageSetting(), 1033);
  EXPECT_EQ(view_.language, 1033);
  EXPECT_FALSE(std::filesystem::exists(AutostartFilePath()));
  EXPECT_EQ(view_.autostart, false);
  EXPECT_EQ(view_.sleep, 1);
  EXPECT_EQ(view_.response, 1);
  EXPECT_EQ(Config(L"sleeptime"), L"<none>") << "a fresh database holds no rows yet";
  EXPECT_TRUE(store.IsOpen());
  EXPECT_EQ(view_.waited, std::vector<int>{TASK_FACTORY_RESET});

  // Earlier pauses are cleared so that the 100 ms pause checked below must come from the reset
  // run.
  rig_.clock.ClearPauses();
  rig_.Drain();
  EXPECT_EQ(cable->Keyboard()->State().factoryResets, 1);
  EXPECT_TRUE(Contains(OutputBytes(), FrFactoryReset()));
  const std::vector<int> pauses = rig_.clock.Pauses();
  EXPECT_NE(std::find(pauses.begin(), pauses.end(), 100), pauses.end());
  EXPECT_EQ(reloads, 2);  // the description, then the pages after the keyboard's reset
  EXPECT_EQ(music, 1);
}

TEST_F(SettingsRulesTest, ReceiverOfTheReport7FamilyGetsTwoFrames1600MsApart) {
  // The monitor is told the type before the receiver is plugged in, and the startup task brings
  // the link up in connection mode 2.
  rig_.monitor.SetDeviceType(201);
  auto receiver = rig_.Plug(201, SimConnection::Receiver);
  rig_.queue.Append(TASK_STARTUP);
  rig_.Drain();
  ASSERT_EQ(rig_.hid.ConnectionMode(), 2);
  // The journal is cleared so that only reports from the reset remain.
  rig_.bus->Journal().Clear();

  ASSERT_TRUE(rules_.FactoryReset());
  rig_.Drain();
  std::vector<SimJournalEntry> resets;
  const ReportSequence expected = W7FactoryReset();
  // Picks out the two reset frames by their bytes. Their timestamps are in microseconds, so the
  // gap must equal W7_FACTORY_RESET_GAP_MS times 1000.
  for (const SimJournalEntry& e : rig_.bus->Journal().OfKind(SimReportKind::Output)) {
    if (e.bytes == expected[0].WireBytes() || e.bytes == expected[1].WireBytes())
      resets.push_back(e);
  }
  ASSERT_EQ(resets.size(), 2u);
  EXPECT_EQ(resets[0].bytes, expected[0].WireBytes());
  EXPECT_EQ(resets[1].bytes, expected[1].WireBytes());
  EXPECT_EQ(resets[1].timeUs - resets[0].timeUs, W7_FACTORY_RESET_GAP_MS * 1000);
}

TEST_F(SettingsRulesTest, EveryFamilyResetsTheKeyboardOnceInItsOrder) {
  const struct {
    int device_type;
    SimConnection link;
    bool pages_before;  // the opcode family reloads and uploads the keys before its reset
  } cases[] = {
      {101, SimConnection::Cable, true},     {201, SimConnection::Cable, false},
      {201, SimConnection::Receiver, false}, {301, SimConnection::Cable, false},
      {301, SimConnection::Receiver, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device_type);
    SCOPED_TRACE(c.link == SimConnection::Cable ? "cable" : "receiver");
    // Each case gets a fresh rig, view and rules, sharing only the store, which is reopened at the
    // end for the next case.
    WorkerRig rig;
    RecordingSettingsView view(rig.queue);
    SettingsRules rules(store, rig.hid, rig.monitor, view, [this] { return model_; });
    rules.RegisterTasks(rig.tasks);
    rig.monitor.SetDeviceType(c.device_type);
    auto device = rig.Plug(c.device_type, c.link);
    rig.queue.Append(TASK_STARTUP);
    rig.Drain();
    ASSERT_TRUE(rig.monitor.State().keyboardPresent);
    std::vector<int> resets_at_reload;
    int keys_asked = 0;
    FactoryResetHooks hooks;
    // Records the keyboard's reset count at the moment the pages reload: 0 means the reload came
    // before the reset, 1 means after.
    hooks.reload_pages = [&] {
      resets_at_reload.push_back(device->Keyboard()->State().factoryResets);
    };
    // Counts requests for the layer's keys; only the 101 family asks for them before its reset.
    hooks.layer_keys = [&] {
      ++keys_asked;
      return std::vector<AssignmentToSend>();
    };
    rules.SetHooks(hooks);
    ASSERT_TRUE(rules.FactoryReset());
    rig.Drain();
    EXPECT_EQ(device->Keyboard()->State().factoryResets, 1);
    EXPECT_EQ(resets_at_reload, std::vector<int>{c.pages_before ? 0 : 1});
    EXPECT_EQ(keys_asked, c.pages_before ? 1 : 0);
    ASSERT_TRUE(store.OpenForModel(data_folder, kModel));
  }
}

TEST_F(SettingsRulesTest, ResetLanguageFollowsTheFirstStartRule) {
  const struct {
    const char* locale;
    int current;
    int stored;
  } cases[] = {
      {"en_US.UTF-8", 1033, 1033},
      {"zh_CN.UTF-8", 2052, 2052},
      // Not on offer as a stored first-start value: this run speaks it, later runs English.
      {"ja_JP.UTF-8", 1041, 1033},
      {"ru_RU.UTF-8", 1049, 1033},
      {"de_DE.UTF-8", 1033, 1033},
  };
  // With no model selected, the reset touches only settings, so each case can run without a
  // database or queued task.
  model_.selected = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    env.Set("LANG", c.locale);
    // Russian is chosen first, so each reset visibly changes the language.
    rules_.OnLanguageChosen(1049);
    // The locale decides the language: zh and en are also stored, ja and ru apply only to this run
    // with English stored, and de falls back to English.
    ASSERT_TRUE(rules_.FactoryReset());
    EXPECT_EQ(CurrentLanguage.load(), c.current);
    EXPECT_EQ(view_.language, c.current);
    EXPECT_EQ(ReadLanguageSetting(), c.stored);
  }
}

TEST_F(SettingsRulesTest, CancelledResetChangesNothing) {
  auto cable = rig_.ConnectCable();
  ChangeEverything(rules_, store);
  // The store is closed so the database file can be read whole, then reopened before the cancelled
  // reset.
  store.Close();
  const std::optional<std::string> settings = ReadTextFile(Utf8FromWide(GetSettingsFilePath()));
  const std::optional<std::string> entry = ReadTextFile(AutostartFilePath());
  const std::optional<std::string> database = ReadTextFile(DatabasePath());
  ASSERT_TRUE(settings && entry && database);
  ASSERT_TRUE(store.OpenForModel(data_folder, kModel));
  rig_.bus->Journal().Clear();

  view_.confirm = false;
  // A refused confirmation returns false and asks exactly once. It queues, sends and changes
  // nothing, and all three files stay byte for byte as they were.
  EXPECT_FALSE(rules_.FactoryReset());
  rig_.Drain();
  EXPECT_EQ(view_.confirmations, 1);
  EXPECT_TRUE(view_.waited.empty());
  EXPECT_TRUE(rig_.queue.Empty());
  EXPECT_TRUE(OutputBytes().empty());
  EXPECT_EQ(CurrentLanguage.load(), 1049);
  store.Close();
  EXPECT_EQ(ReadTextFile(Utf8FromWide(GetSettingsFilePath())), settings);
  EXPECT_EQ(ReadTextFile(AutostartFilePath()), entry);
  EXPECT_EQ(ReadTextFile(DatabasePath()), database);
}

TEST_F(SettingsRulesTest, ResetWithoutASelectedModelKeepsTheDatabaseAndQueuesNothing) {
  ChangeEverything(rules_, store);
  model_.selected = false;
  ASSERT_TRUE(rules_.FactoryReset());
  EXPECT_EQ(ReadExitMode(), ExitMode::kAsk);
  EXPECT_FALSE(IsAutostartEnabled());
  // With no model selected, the stored sleep time "4" stays, while exit mode and autostart are
  // still reset.
  EXPECT_EQ(Config(L"sleeptime"), L"4");
  EXPECT_TRUE(view_.waited.empty());
  EXPECT_TRUE(rig_.queue.Empty());
}

TEST(Website, OnlyWebAddressesAreOpened) {
  const struct {
    const wchar_t* url;
    bool opened;
  } cases[] = {
      {L"https://vantor.example/", true},
      {L"http://vantor.example/support?x=1", true},
      {L"HTTPS://VANTOR.EXAMPLE", true},
      {L"file:///etc/passwd", false},
      {L"javascript:alert(1)", false},
      {L"ftp://vantor.example/", false},
      {L"/usr/bin/xterm", false},
      {L"--help", false},
      {L"http://", false},
      {L"https:///path", false},
      {L"http://a b", false},
      {L"http://a\nb", false},
      {L"", false},
  };
  // Only http and https addresses with a host and no spaces or line breaks are opened, whatever
  // the case of the scheme. The opener gets the address unchanged, as UTF-8.
  for (const auto& c : cases) {
    std::vector<std::string> opened;
    const bool answer = OpenWebsite(c.url, [&](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    EXPECT_EQ(answer, c.opened) << Utf8FromWide(c.url);
    EXPECT_EQ(opened.size(), c.opened ? 1u : 0u) << Utf8FromWide(c.url);
    if (c.opened) EXPECT_EQ(opened[0], Utf8FromWide(c.url));
  }
  // An empty opener refuses even a valid address.
  EXPECT_FALSE(OpenWebsite(L"https://vantor.example/", UrlOpener()));
}

}  // namespace
