#include "app/main_window/program_session.h"


#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#include "app/dialogs/close_window_tip_dlg.h"
#include "app/dialogs/dialog_support.h"
#include "app/dialogs/ui_message_box.h"
#include "app/follow_up_tasks.h"
#include "app/keyboard_resync.h"
#include "app/keyboard_worker.h"
#include "app/file_choice.h"
#include "app/sleep_resync.h"
#include "app/keys_tasks.h"
#include "app/lighting_tasks.h"
#include "app/main_window/describe_window.h"
#include "app/main_window/desktop_tray.h"
#include "app/main_window/keyboard_dlg.h"
#include "app/main_window_tabs.h"
#include "app/model_database.h"
#include "app/model_switch.h"
#include "app/pages/key_page.h"
#include "app/pages/light_page.h"
#include "app/pages/macro_page.h"
#include "app/pages/settings_page.h"
#include "app/pages/simulated_keyboard_choice.h"
#include "app/settings/website.h"
#include "app/simulated_keyboard_offer.h"
#include "app/task_codes.h"
#include "app/task_table.h"
#include "app/ui_thread_keys_view.h"
#include "app/ui_thread_views.h"
#include "app/update_tasks.h"
#include "app/window_system_poster.h"
#include "app/worker_task_queue.h"
#include "base/text_utf.h"
#include "device/description_loader.h"
#include "device/device_monitor.h"
#include "device/hid_interface_entry.h"
#include "device/hotplug_monitor.h"
#include "device/keyboard_hid.h"
#include "emulator/bus_hotplug.h"
#include "emulator/emulator_backend.h"
#include "emulator/simulated_bus.h"
#include "emulator/simulated_keyboard.h"
#include "keys/keys_rules.h"
#include "keys/macro_rules.h"
#include "keys/exchange_rules.h"
#include "lighting/default_key_lights.h"
#include "lighting/lighting_rules.h"
#include "platform/display_name.h"
#include "platform/folders.h"
#include "platform/language_text.h"
#include "platform/reg_settings.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"
#include "platform/tray_icon.h"
#include "store/data_store.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/image.h"

namespace {

// How long a test command waits for the UI thread.
constexpr auto kUiAnswerLimit = std::chrono::seconds(3);
// The window as the start-up creates it: a visible pop-up of 1280 x 720.
constexpr uint32_t kMainWindowStyle = 0x96000000;
constexpr int kMainWindowWidth = 1280;
constexpr int kMainWindowHeight = 720;

// The device_types of the keyboards config.xml lists, in file order.
std::vector<int> ListedTypes() {
  KeyboardModel scratch;
  DescriptionLoader loader(scratch, GetProgramFolderNoSlash(), nullptr);
  loader.LoadDeviceList();
  std::vector<int> types;
  for (const DeviceModeEntry& keyboard : scratch.keyboards) types.push_back(keyboard.device_type);
  return types;
}

// A language text with its "%s" places filled in order.
std::wstring FillIn(std::wstring text, std::initializer_list<std::wstring> values) {
  size_t from = 0;
  for (const std::wstring& value : values) {
    const size_t at = text.find(L"%s", from);
    if (at == std::wstring::npos) break;
    text.replace(at, 2, value);
    from = at + value.size();
  }
  return text;
}

// The window's side of a model switch. No page keeps a live preview or page state yet.
class WindowSwitchView final : public ModelSwitchView {
 public:
  explicit WindowSwitchView(std::unique_ptr<KeyboardDlg>& dlg) : dlg_(dlg) {}
  void StopLivePreview() override {}
  void ShowLayoutRefused(const std::wstring& layoutPath) override {
    ShowMessageBox(FillIn(DialogText(kTextLayoutRefused), {layoutPath}),
                   dlg_ ? dlg_->GetSafeHwnd() : nullptr, DialogText(kTextLayoutRefusedTitle),
                   kMessageBoxOneButton);
  }
  void ResetPageState(int, int) override {}
  void LayOutPagesFor(int deviceType) override {
    if (dlg_) dlg_->LayOutPagesFor(deviceType);
  }

 private:
  std::unique_ptr<KeyboardDlg>& dlg_;
};

// The no-device page's "Try a simulated keyboard", passed on to the offer once it exists.
// Plugging and unplugging are told to the device monitor, which waits for the UI thread: they
// run on a thread of their own, never on the UI thread.
class OfferChoice final : public SimulatedKeyboardChoice {
 public:
  explicit OfferChoice(std::unique_ptr<SimulatedKeyboardOffer>& offer) : offer_(offer) {}
  ~OfferChoice() override {
    if (aside_.joinable()) aside_.join();
  }
  bool Available() const override { return offer_ && !offer_->Running() && !Busy(); }
  void Start() override {
    RunAside([](SimulatedKeyboardOffer& offer) { offer.Start(); });
  }
  void Stop() {
    RunAside([](SimulatedKeyboardOffer& offer) { offer.Stop(); });
  }
  // Waits at most `limit` for a start or stop still running (it may itself wait for the UI
  // thread, which is the one waiting here); answers whether it ended.
  bool EndWithin(std::chrono::milliseconds limit) {
    if (!aside_.joinable()) return true;
    if (finished_.wait_for(limit) != std::future_status::ready) return false;
    aside_.join();
    return true;
  }

 private:
  bool Busy() const {
    return finished_.valid() &&
           finished_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
  }
  void RunAside(void (*step)(SimulatedKeyboardOffer&)) {
    // A click while the last one is still at work is not taken: waiting for it here, on the
    // UI thread, could wait for ever.
    if (!offer_ || Busy()) return;
    if (aside_.joinable()) aside_.join();
    auto done = std::make_shared<std::promise<void>>();
    finished_ = done->get_future().share();
    aside_ = std::thread([offer = offer_.get(), step, done] {
      step(*offer);
      done->set_value();
    });
  }

  std::unique_ptr<SimulatedKeyboardOffer>& offer_;
  std::thread aside_;
  std::shared_future<void> finished_;
};

// The caption's "simulated" mark and its "Stop".
class CaptionSimulatedView final : public SimulatedKeyboardView {
 public:
  explicit CaptionSimulatedView(std::unique_ptr<KeyboardDlg>& dlg) : dlg_(dlg) {}
  void ShowSimulated(bool simulated) override {
    if (dlg_) dlg_->ShowSimulated(simulated);
  }

 private:
  std::unique_ptr<KeyboardDlg>& dlg_;
};

// The close-behaviour question as the skinned dialog over the main window; the dialog stores
// the choice itself.
class TipDialogPrompt final : public CloseBehaviourPrompt {
 public:
  void Ask(MDialog& owner) override { RunCloseWindowTipDlg(owner.GetSafeHwnd()); }
};

// What the simulated keyboard holds of key assignments, for the test command "sim keys": one
// line each, "keys <profile> <layer>" (the program's current ones), "fn <switch>",
// "value <layer> <key> <value>", "macro <layer> <key> <usage>:<pressed> ...",
// "slot <index> <key>", "slotkey <slot> <key> <value>", "slotmacro <slot> <key> <strokes>".
std::string SimulatedKeysText(const SimKeyboardState& state, int profile, int layer) {
  auto strokes = [](const SimMacro& macro) {
    std::string out;
    for (const SimMacroEvent& e : macro.events)
      out += " " + std::to_string(e.usage) + ":" + (e.pressed ? "1" : "0");
    return out;
  };
  std::string out = "keys " + std::to_string(profile) + " " + std::to_string(layer) + "\n";
  out += "fn " + std::to_string(state.fnSwitch) + "\n";
  for (const auto& [key, value] : state.keyValues)
    out += "value " + std::to_string(key.first) + " " + std::to_string(key.second) + " " +
           std::to_string(value) + "\n";
  for (const auto& [key, macro] : state.macros)
    out += "macro " + std::to_string(key.first) + " " + std::to_string(key.second) +
           strokes(macro) + "\n";
  for (size_t i = 0; i < state.slotTable.size(); ++i)
    if (state.slotTable[i] != 0)
      out += "slot " + std::to_string(i) + " " + std::to_string(state.slotTable[i]) + "\n";
  for (const auto& [slot, key] : state.keySlots)
    out += "slotkey " + std::to_string(slot) + " " + std::to_string(key.first) + " " +
           std::to_string(key.second) + "\n";
  for (const auto& [slot, macro] : state.macroSlots)
    out += "slotmacro " + std::to_string(slot) + " " + std::to_string(macro.keyCode) +
           strokes(macro) + "\n";
  return out;
}

// What the simulated keyboard holds of lighting, for the test command "sim light":
// "light <mode> <brightness> <speed> <direction> <colour index> <r> <g> <b> <colourful>",
// "counts <light commands> <applies> <stored frames> <begin colours> <live frames>", then
// "stored <light index> <rrggbb>" for every lit entry of the stored per-key table.
std::string SimulatedLightText(const SimKeyboardState& state) {
  const SimLighting& l = state.lighting;
  std::string out = "light " + std::to_string(l.mode) + " " + std::to_string(l.brightness) + " " +
                    std::to_string(l.speed) + " " + std::to_string(l.direction) + " " +
                    std::to_string(l.colorIndex) + " " + std::to_string(l.r) + " " +
                    std::to_string(l.g) + " " + std::to_string(l.b) + " " +
                    std::to_string(l.colorful ? 1 : 0) + "\n";
  out += "counts " + std::to_string(l.commands) + " " + std::to_string(state.applies) + " " +
         std::to_string(state.storedFrames) + " " + std::to_string(state.beginColours) + " " +
         std::to_string(state.liveFrames) + "\n";
  for (size_t i = 0; i + 2 < state.storedColours.size(); i += 3) {
    const unsigned rgb = (state.storedColours[i] << 16) | (state.storedColours[i + 1] << 8) |
                         state.storedColours[i + 2];
    if (rgb == 0) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06x", rgb);
    out += "stored " + std::to_string(i / 3) + " " + hex + "\n";
  }
  return out;
}

class Session {
 public:
  Session(SingleInstance* instance, SessionOptions options)
      : instance_(instance), options_(std::move(options)) {}
  int Run();

 private:
  MainWindowServices Services();
  std::unique_ptr<SettingsPage> MakeSettingsPage();
  void MakeUpdates();
  void MakeKeysRules();
  void MakeLightingRules();
  // The macro page's part of page loading.
  std::function<void()> MacroReload();
  // The lighting rules follow the key page's current profile (a new profile gets its rows).
  void FollowProfile();
  // The lighting page's part of page loading and of the factory reset.
  std::function<void()> LightingReload();
  void OpenModelDatabase(const std::wstring& modelName);
  bool OfferKeepDamaged(const std::wstring& path, const std::wstring& keptAs);
  int LoadDescriptions(ModelLoadObserver& observer);
  void StartHotplug();
  void PlugEmulated();
  void TakeCommands();
  std::string TestCommand(const std::string& line);
  void TearDown();

  SingleInstance* instance_;
  SessionOptions options_;
  KeyboardHid& hid_ = KeyboardHid::Instance();
  KeyboardModel model_;
  std::shared_ptr<SimulatedBus> bus_;
  std::shared_ptr<SimulatedDevice> device_;  // the emulated keyboard
  WindowSystemPoster poster_;
  WorkerTaskQueue queue_;
  TaskTable tasks_;
  KeyboardResync resync_;
  std::unique_ptr<TrayIcon> tray_ = MakeDesktopTray();
  TipDialogPrompt close_prompt_;
  std::unique_ptr<KeyboardDlg> dlg_;
  std::unique_ptr<UiThreadViews> views_;
  std::unique_ptr<DeviceMonitor> monitor_;
  std::unique_ptr<KeyboardWorker> worker_;
  std::unique_ptr<SleepWatch> sleep_watch_;
  std::unique_ptr<WindowUpdateView> update_view_;
  std::unique_ptr<UpdateRules> updates_;
  std::unique_ptr<DescriptionLoader> loader_;
  WindowSwitchView switch_view_{dlg_};
  std::unique_ptr<ModelSwitch> switch_;
  // The profile and key rules, shown by the key page (from the worker on the UI thread).
  std::unique_ptr<UiThreadKeysView> keys_view_;
  std::unique_ptr<KeysRules> keys_;
  // The lighting rules, shown by the lighting page (on the UI thread).
  std::unique_ptr<LightingRules> lighting_;
  // The macro page's rules and the exchange files, on the UI thread.
  std::unique_ptr<MacroRules> macros_;
  std::unique_ptr<ExchangeRules> exchange_;
  std::unique_ptr<SimulatedKeyboardOffer> offer_;  // none when the whole run is simulated
  OfferChoice offer_choice_{offer_};
  CaptionSimulatedView caption_view_{dlg_};
  HotplugMonitor hotplug_;
  std::unique_ptr<BusHotplugSource> bus_hotplug_;
  std::atomic<bool> closing_{false};
};

MainWindowServices Session::Services() {
  MainWindowServices s;
  s.queue = &queue_;
  s.hid = &hid_;
  s.tray = tray_.get();
  s.close_prompt = &close_prompt_;
  if (!options_.emulate) s.simulated_offer = &offer_choice_;
  s.stop_simulation = [this] { offer_choice_.Stop(); };
  s.load_descriptions = [this](ModelLoadObserver& observer) { return LoadDescriptions(observer); };
  s.add_identity = [this](const DeviceModeEntry& entry) { monitor_->AddIdentity(entry); };
  s.open_database = [this](const std::wstring& model) { OpenModelDatabase(model); };
  s.request_switch = [this](int deviceType) {
    if (switch_) switch_->OnDeviceListClick(deviceType);
  };
  s.register_notifications = [this] { StartHotplug(); };
  s.close_database = [] { DataStore::Instance().Close(); };
  s.open_url = [](const std::wstring& url) { OpenWebsite(url, XdgOpen); };
  s.website_url = [this] { return model_.websiteUrl; };
  s.device_change = [this](WPARAM event, LPARAM path) -> LRESULT {
    if (path == 0) return 0;
    monitor_->OnDeviceChange(static_cast<DeviceChange>(event),
                             *reinterpret_cast<const std::wstring*>(path));
    return 1;
  };
  s.answers_changed = [this] {
    if (views_) views_->RefreshAnswers();
    if (worker_) worker_->WakeIdle();  // shown again: the idle cycle polls at once
  };
  return s;
}

std::unique_ptr<SettingsPage> Session::MakeSettingsPage() {
  auto model = [this] {
    SettingsModel selected;
    selected.selected = model_.device_type != 0;
    selected.data_folder = GetDataFolder();
    selected.model_name = model_.modelName;
    selected.sleep_time_available = model_.sleepTimeAvailable;
    return selected;
  };
  auto applyLanguage = [this] {
    if (dlg_) dlg_->ApplyLanguage();
  };
  SettingsPageDeps deps{DataStore::Instance(),
                        hid_,
                        *monitor_,
                        queue_,
                        model,
                        applyLanguage,
                        [this] { return model_.softwareVersion; },
                        [this] { return model_.websiteUrl; },
                        XdgOpen};
  deps.updates = updates_.get();
  auto page = std::make_unique<SettingsPage>(std::move(deps));
  page->Rules().RegisterTasks(tasks_);
  if (keys_) {
    FactoryResetHooks hooks = KeysFactoryResetHooks(*keys_);
    if (lighting_) {
      // The lighting page's rows are made afresh with the profiles.
      hooks.reload_pages = [keys = hooks.reload_pages, lighting = LightingReload()] {
        if (keys) keys();
        lighting();
      };
    }
    page->Rules().SetHooks(std::move(hooks));
  }
  return page;
}

void Session::MakeUpdates() {
  update_view_ = std::make_unique<WindowUpdateView>(
      poster_, [this]() -> MDialog* { return closing_ ? nullptr : dlg_.get(); },
      [this] {
        if (dlg_ && !closing_) dlg_->ExitNow();
      });
  UpdateDeps deps;
  deps.sources = [this] {
    return UpdateSources{model_.softwareVersion, model_.upgradeUrl, model_.firmwareUrl,
                         model_.dongleUrl};
  };
  deps.hid = &hid_;
  deps.queue_update = QueueUpdateTasks(queue_);
  deps.data_folder = GetDataFolder;
  // A download in progress ends once the worker is asked to stop (the program quits).
  deps.http.cancelled = [this] { return worker_ && worker_->StopRequested(); };
  updates_ = std::make_unique<UpdateRules>(std::move(deps), *update_view_);
  RegisterUpdateTasks(*updates_, tasks_);
}

void Session::MakeKeysRules() {
  DataStore& store = DataStore::Instance();
  auto page = std::make_unique<KeyPage>(queue_);
  KeyPage* keyPage = page.get();
  keys_view_ = std::make_unique<UiThreadKeysView>(poster_, *keyPage);
  keys_ = std::make_unique<KeysRules>(KeysDeps{
      store, hid_, *keys_view_, [this]() -> const KeyboardModel& { return model_; },
      [this] { return model_.device_type; },
      [](int id) { return LoadText(kDialogTexts, id); }, [] { return CurrentLanguage.load(); },
      [this](int level) {
        if (views_) views_->ShowBattery(level);
      },
      [&store](int profile) { InitDefaultKeyLights(store, profile); }});
  resync_.AddLossHandler([this] { keys_->NoteKeyboardLost(); });
  keyPage->SetRules(keys_.get());
  dlg_->SetPage(kTabKeys, std::move(page));
  dlg_->SetPageMessageHook(kMsgKeyMenuChoice, [keyPage](WPARAM wParam, LPARAM lParam) {
    return keyPage->OnKeyMenuChoice(wParam, lParam);
  });

  auto macroPage = std::make_unique<MacroPage>();
  MacroPage* macros = macroPage.get();
  macros_ = std::make_unique<MacroRules>(
      MacroDeps{store, *macros, [this]() -> const KeyboardModel& { return model_; },
                [](int id) { return LoadText(kDialogTexts, id); },
                [] { return CurrentLanguage.load(); },
                [this](int macroId) { keys_->ClearDeletedMacro(macroId); },
                [this] { keys_->ShowProfileAssignments(); }});
  exchange_ = std::make_unique<ExchangeRules>(ExchangeDeps{
      store, *keys_, *macros_,
      [this](const FileRequest& request) {
        return ChooseExchangeFile(dlg_ ? dlg_->GetSafeHwnd() : nullptr, request);
      },
      [this](int text, int title) {
        ShowMessageBox(text, dlg_ ? dlg_->GetSafeHwnd() : nullptr, title, kMessageBoxOneButton);
      }});
  macros->SetRules(macros_.get(), exchange_.get());
  keyPage->SetExchange(exchange_.get());
  dlg_->SetPage(kTabMacros, std::move(macroPage));
  dlg_->SetPageMessageHook(kMsgMacroMenuChoice, [macros](WPARAM wParam, LPARAM lParam) {
    return macros->OnMenuChoice(wParam, lParam);
  });
  dlg_->SetKeyCapture([macros](const MSG& msg) { return macros->OnKeyMessage(msg); },
                      [macros] { macros->OnFocusLost(); });
  RegisterKeysTasks(
      *keys_, tasks_, [this] { return (model_.pageFlags & kPageKeys) != 0; }, MacroReload());
}

std::function<void()> Session::MacroReload() {
  return [this] {
    // The macro list is the UI thread's: it is read again there.
    if ((model_.pageFlags & kPageMacros) != 0)
      poster_.Post([this] {
        if (!closing_ && macros_) macros_->LoadMacroList();
      });
  };
}

void Session::FollowProfile() {
  if (keys_ && lighting_ && keys_->CurrentProfile() > 0 &&
      keys_->CurrentProfile() != lighting_->CurrentProfile())
    lighting_->SetProfile(keys_->CurrentProfile());
}

std::function<void()> Session::LightingReload() {
  return LightingPageReload(
      *lighting_, poster_,
      [this] { return !closing_ && dlg_ && (model_.pageFlags & kPageLighting) != 0; },
      [this] { return keys_ ? keys_->CurrentProfile() : 0; });
}

void Session::MakeLightingRules() {
  auto page = std::make_unique<LightPage>(queue_);
  LightPage* lightPage = page.get();
  lighting_ = std::make_unique<LightingRules>(LightingDeps{
      DataStore::Instance(), hid_, *lightPage, [this]() -> const KeyboardModel& { return model_; },
      [](int id) { return LoadText(kDialogTexts, id); }, &SteadyClock::Instance()});
  RegisterLightingTasks(*lighting_, tasks_);
  lighting_->SetLivePicture(&lightPage->Live());
  RegisterLiveLighting(*lighting_, *worker_);
  // A keyboard that may have lost its settings gets the stored lighting back.
  resync_.AddStep([this] { ResyncLighting(*lighting_); });
  lightPage->SetRules(lighting_.get());
  dlg_->SetPage(kTabLighting, std::move(page));
  dlg_->SetLightingTabHook([this] {
    FollowProfile();
    lighting_->OnLightingTabShown();
  });
  // Page loading: the macro page's part, the key page's, then the lighting page's on the UI
  // thread.
  tasks_.Register(TASK_LOAD_PAGES,
                  [this, macroPart = MacroReload(), lightingPart = LightingReload()] {
                    macroPart();
                    if (model_.pageFlags & kPageKeys) keys_->LoadKeyPage();
                    lightingPart();
                  });
}

int Session::LoadDescriptions(ModelLoadObserver&) {
  // The loader's observer is the window itself (it was made with it).
  loader_->LoadDeviceList(options_.emulate ? std::optional<int>(options_.emulate->deviceType)
                                           : std::nullopt);
  monitor_->SetDeviceType(model_.device_type);
  hid_.SetDeviceTypeFilter(model_.device_type);
  if (const std::wstring failed = loader_->FailedLayoutPath(); !failed.empty()) {
    // Told once the window is on show.
    WindowSystem::Get().PostTask([this, failed] {
      if (!closing_) switch_view_.ShowLayoutRefused(failed);
    });
  }
  return model_.device_type;
}

void Session::OpenModelDatabase(const std::wstring& modelName) {
  if (modelName.empty()) return;
  const ModelDatabaseResult result =
      ModelDatabase(DataStore::Instance(), GetDataFolder(),
                    [this](const std::wstring& path, const std::wstring& keptAs) {
                      return OfferKeepDamaged(path, keptAs);
                    })
          .Open(modelName);
  const HWND owner = dlg_ ? dlg_->GetSafeHwnd() : nullptr;
  if (result.outcome == ModelDatabaseOutcome::kStartedAfresh) {
    ShowMessageBox(FillIn(DialogText(kTextDamagedDatabaseKept), {WideFromUtf8(result.keptAs)}),
                   owner, DialogText(kTextDamagedDatabaseTitle), kMessageBoxOneButton);
  } else if (result.outcome == ModelDatabaseOutcome::kNotOpened && !result.path.empty()) {
    ShowMessageBox(FillIn(DialogText(kTextDamagedDatabaseFailed), {WideFromUtf8(result.path)}),
                   owner, DialogText(kTextDamagedDatabaseTitle), kMessageBoxOneButton);
  }
}

bool Session::OfferKeepDamaged(const std::wstring& path, const std::wstring& keptAs) {
  return ShowMessageBox(FillIn(DialogText(kTextDamagedDatabaseOffer), {path, keptAs}),
                        dlg_ ? dlg_->GetSafeHwnd() : nullptr,
                        DialogText(kTextDamagedDatabaseTitle),
                        kMessageBoxTwoButtons) == kMessageBoxFirstButton;
}

void Session::StartHotplug() {
  auto deliver = [monitor = monitor_.get()](DeviceChange event, const std::wstring& path) {
    monitor->OnDeviceChange(event, path);
  };
  if (bus_) {
    if (!bus_hotplug_) bus_hotplug_ = std::make_unique<BusHotplugSource>(bus_);
    bus_hotplug_->Start(deliver);
  } else if (!hotplug_.Running()) {
    // A real keyboard arriving ends a simulation before the monitor hears of it.
    hotplug_.Start([this, deliver](DeviceChange event, const std::wstring& path) {
      if (offer_) offer_->OnRealDeviceChange(event, path);
      deliver(event, path);
    });
  }
}

void Session::PlugEmulated() {
  const EmulateRequest& request = *options_.emulate;
  // A simulated keyboard starts every run with nothing stored: its first connection gets
  // what the database holds, as a real keyboard that lost its settings does.
  resync_.NoteLost();
  bus_ = std::make_shared<SimulatedBus>();
  hid_.SetBackend(std::make_shared<EmulatorBackend>(bus_));
  // The identity config.xml gives the model's mode, so that discovery finds it as it would
  // find the keyboard itself.
  KeyboardModel scratch;
  DescriptionLoader(scratch, GetProgramFolderNoSlash(), nullptr).LoadDeviceList();
  for (const DeviceModeEntry& mode : scratch.deviceModes) {
    if (mode.device_type == request.deviceType && (mode.mode == kModeCable) == !request.receiver) {
      device_ = PlugRequested(*bus_, request, DescribedIdentity(mode));
      return;
    }
  }
  device_ = PlugRequested(
      *bus_, request,
      SimulatedDevice::DefaultIdentity(
          request.deviceType, request.receiver ? SimConnection::Receiver : SimConnection::Cable));
}

void Session::TakeCommands() {
  while (auto command = instance_->TakeCommand()) {
    if (!dlg_ || closing_) return;
    switch (*command) {
      case InstanceCommand::kShow: dlg_->Restore(); break;
      case InstanceCommand::kExit: dlg_->ExitNow(); return;
      case InstanceCommand::kApplyLanguage:
        if (const int language = ReadLanguageSetting(); language != 0) CurrentLanguage = language;
        dlg_->ApplyLanguage();
        break;
    }
  }
}

std::string Session::TestCommand(const std::string& line) {
  if (closing_) return "closing\n";
  if (line == "describe") {
    auto answer = std::make_shared<std::promise<std::string>>();
    std::future<std::string> text = answer->get_future();
    WindowSystem::Get().PostTask([this, answer] {
      // The worker's queue too: a device task about to run disables the window.
      answer->set_value(dlg_ && !closing_ ? DescribeWindow(*dlg_) + "queue " +
                                                std::to_string(queue_.Size()) + "\n"
                                          : std::string("closing\n"));
    });
    if (text.wait_for(kUiAnswerLimit) != std::future_status::ready) return "busy\n";
    return text.get();
  }
  if (line == "close button") {  // as a click on the frame's close button
    WindowSystem::Get().PostTask([this] {
      if (dlg_ && !closing_) dlg_->OnCloseButton();
    });
    return "ok\n";
  }
  if (line == "sim keys") {
    if (!device_ || !device_->Keyboard() || !keys_) return "no simulated keyboard\n";
    return SimulatedKeysText(device_->Keyboard()->State(), keys_->CurrentProfile(),
                             keys_->CurrentLayer());
  }
  if (line == "sim light") {
    if (!device_ || !device_->Keyboard()) return "no simulated keyboard\n";
    return SimulatedLightText(device_->Keyboard()->State());
  }
  if (line == "sim plug" || line == "sim unplug") {
    if (!bus_ || !device_) return "no simulated keyboard\n";
    if (line == "sim plug") {
      bus_->Plug(device_);
    } else {
      bus_->Unplug(device_);
    }
    return "ok\n";
  }
  // The keyboard plugged in again with its interfaces refused to this user (deny) or opened
  // again (allow), as without and with the udev rules.
  if (line == "sim power-loss") {  // the keyboard forgets its settings where it is
    if (!device_) return "no simulated keyboard\n";
    device_->Keyboard()->Reset();
    return "ok\n";
  }
  if (line == "sim forgets-on-unplug") {
    if (!device_) return "no simulated keyboard\n";
    device_->SetForgetsOnUnplug(true);
    return "ok\n";
  }
  if (line == "sim deny-open" || line == "sim allow-open") {
    if (!bus_ || !device_) return "no simulated keyboard\n";
    bus_->Unplug(device_);
    device_->SetOpenDenied(line == "sim deny-open");
    bus_->Plug(device_);
    return "ok\n";
  }
  return "";
}

int Session::Run() {
  if (options_.emulate) {
    // A simulated keyboard never reads or writes a real keyboard's data.
    DataStore::Instance().SetDatabaseFolder(DatabaseFolder::kSimulated);
    PlugEmulated();
  }

  // The frame's full-size pictures decode on another core while the rest is set up.
  for (const wchar_t* picture : kFramePictures) PrefetchSkinImage(picture);
  dlg_ = std::make_unique<KeyboardDlg>(Services());
  views_ = std::make_unique<UiThreadViews>(poster_, dlg_->Connection(), *dlg_);
  monitor_ = std::make_unique<DeviceMonitor>(
      hid_, *views_,
      [this, queueSink = QueueFollowUpTasks(queue_, &resync_)](MonitorFollowUp followUp) {
        // An automatic switch to another connected model is the switch's own.
        if (!switch_ || !switch_->OnFollowUp(followUp)) queueSink(followUp);
      });
  worker_ = std::make_unique<KeyboardWorker>(queue_, tasks_, *monitor_, *views_);
  sleep_watch_ = std::make_unique<SleepWatch>(SleepWatchOptions{},
                                              KeyboardSleepSink(*worker_, resync_, queue_));
  sleep_watch_->Start();
  loader_ = std::make_unique<DescriptionLoader>(model_, GetProgramFolderNoSlash(), dlg_.get());
  switch_ = std::make_unique<ModelSwitch>(
      queue_, *monitor_, *loader_, switch_view_, [this](const std::function<void()>& call) {
        // Given up once the worker is asked to stop: the UI thread may be the one waiting
        // for it.
        return views_ != nullptr && views_->RunAndWait(call, [this] {
                 return worker_->StopRequested();
               });
      });
  switch_->RegisterTask(tasks_);
  resync_.RegisterTask(tasks_);
  MakeUpdates();
  if (!options_.emulate) {
    offer_ = std::make_unique<SimulatedKeyboardOffer>(
        hid_, *monitor_, DataStore::Instance(), [this] { OpenModelDatabase(model_.modelName); },
        caption_view_, poster_, [this](DeviceChange event, const std::wstring& path) {
          monitor_->OnDeviceChange(event, path);
        });
  }
  // The worker needs the views, which need the window: it joins the window's services last
  // (the window starts it from OnInitDialog).
  dlg_->Services().worker = worker_.get();
  MakeKeysRules();
  MakeLightingRules();
  dlg_->SetPage(kTabSettings, MakeSettingsPage());

  if (instance_) {
    instance_->SetCommandNotify(
        [this] { WindowSystem::Get().PostTask([this] { TakeCommands(); }); });
    if (options_.test_commands)
      instance_->SetExtraCommands([this](const std::string& line) { return TestCommand(line); });
  }

  int code = 0;
  // Created where it will be shown: moving a window afterwards makes SDL wait for the X
  // server to confirm the move.
  const MRect work =
      WindowSystem::Get().GetBackend().GetWorkArea(MRect(0, 0, kMainWindowWidth, kMainWindowHeight));
  const int left = work.left + std::max(0, (work.Width() - kMainWindowWidth) / 2);
  const int top = work.top + std::max(0, (work.Height() - kMainWindowHeight) / 2);
  if (dlg_->Create(nullptr, DisplayName(), kMainWindowStyle, 0,
                   MRect(left, top, left + kMainWindowWidth, top + kMainWindowHeight)) == nullptr) {
    std::fprintf(stderr, "vantor: the main window could not be created.\n");
    code = 1;
  } else {
    dlg_->CenterWindow();
    // Log-out, shutdown, `kill` or Ctrl+C: the same exit as the tray's, which lets a running
    // send finish and closes the keyboard and the database.
    const HWND window = dlg_->GetSafeHwnd();
    TerminationSignalWatcher signals([window](int) {
      WindowSystem::Get().PostMessageW(window, kMsgExitRequest, 0, kExitRequestCode);
    });
    dlg_->ShowModal(SW_SHOW);
  }
  TearDown();
  return code;
}

void Session::TearDown() {
  closing_ = true;
  if (instance_) {
    instance_->SetExtraCommands(nullptr);
    instance_->SetCommandNotify(nullptr);
  }
  if (bus_hotplug_) bus_hotplug_->Stop();
  hotplug_.Stop();
  if (worker_) worker_->Stop();
  sleep_watch_.reset();  // its sink reaches the worker
  if (!offer_choice_.EndWithin(std::chrono::milliseconds(kWorkerStopLimitMs))) {
    // As with the worker (ExitNow has closed the keyboard and the database): end here.
    std::fprintf(stderr, "vantor: the simulated keyboard did not stop in time; ending now\n");
    std::_Exit(0);
  }
  offer_.reset();
  switch_.reset();
  loader_.reset();
  // Calls still queued for the window go nowhere once the adaptors are gone.
  keys_view_.reset();
  if (lighting_) lighting_->SetLivePicture(nullptr);
  views_.reset();
  dlg_.reset();
  WindowSystem::Get().PumpPending();
  worker_.reset();
  updates_.reset();
  update_view_.reset();
  keys_.reset();
  lighting_.reset();
  monitor_.reset();
  hid_.CloseAll();
  DataStore::Instance().Close();
}

}  // namespace

std::string EmulateUsageLine(const std::string& given, const std::vector<int>& listedTypes) {
  std::string types;
  for (size_t i = 0; i < listedTypes.size(); ++i) {
    if (i != 0) types += ", ";
    types += std::to_string(listedTypes[i]);
  }
  if (types.empty()) types = "none (config.xml lists no keyboard)";
  return "vantor: VANTOR_EMULATE=\"" + given + "\" is not understood; accepted: " + types +
         ", each optionally followed by \",receiver\" (for example VANTOR_EMULATE=301).\n";
}

SessionRequest ReadSessionRequest() {
  SessionRequest request;
  const char* test = std::getenv("VANTOR_TEST_COMMANDS");
  request.options.test_commands = test != nullptr && std::string(test) == "1";
  const char* emulate = std::getenv("VANTOR_EMULATE");
  if (emulate == nullptr || *emulate == '\0') return request;
  const std::vector<int> listed = ListedTypes();
  const auto parsed = ParseEmulateRequest(emulate);
  if (!parsed || std::find(listed.begin(), listed.end(), parsed->deviceType) == listed.end()) {
    request.error = EmulateUsageLine(emulate, listed);
    return request;
  }
  request.options.emulate = parsed;
  return request;
}

int RunMainWindow(SingleInstance* instance, const SessionOptions& options) {
  Session session(instance, options);
  return session.Run();
}
