/*
 * Drives KeysRules against a DataStore opened in a temporary folder and a simulated keyboard.
 * RecordingKeysView stores whatever the rules show, answers Confirm and EditCustomKey from its
 * fields, and only records queued tasks. KeysRig builds the rules with callbacks that read its own
 * model, language and battery fields, and RegisterTasks fills a map from each task to its routine.
 * RunTasks then drains the view's queue through that map. The fields are declared in construction
 * order, with the folder before the store and the rules last, so the rules are destroyed before
 * anything their callbacks use.
 */
#pragma once
// The key rules over a real database in a temporary folder and a simulated keyboard of one
// family on a virtual clock. The view records what it is asked to show; the test plays the
// worker by running the tasks the rules queued.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "device/keyboard_model.h"
#include "keys/keys_rules.h"
#include "lighting/default_key_lights.h"
#include "store/data_store.h"
#include "support/device_checker.h"
#include "support/key_layout_104.h"
#include "support/sim_rig.h"
#include "support/temp_env.h"

class RecordingKeysView : public KeysView {
 public:
  // The list and the index are kept exactly as given, so a test can check the selection the rules
  // chose.
  void ShowProfileList(const std::vector<ProfileItem>& shown, int index) override {
    items = shown;
    selected = index;
  }
  void SetProfileText(int index, const std::wstring& text) override {
    // Indices outside the shown list are ignored.
    if (index >= 0 && index < static_cast<int>(items.size())) items[index].text = text;
  }
  void EnableKeyboard(bool enabled) override { keyboardEnabled = enabled; }
  void ShowLayer(int shown) override { layer = shown; }
  void ShowFnSwitch(int value) override { fnSwitch = value; }
  void ShowAssignments(const std::vector<KeyTip>& shown, const std::vector<int>& fnKeys) override {
    marks.clear();
    // Marks are rebuilt from scratch and keyed by key code, so when two tips share a code the
    // later one wins.
    for (const KeyTip& tip : shown) marks[tip.keyCode] = tip;
    fnLayerKeys = fnKeys;
  }
  void ShowKeyAssignment(const KeyTip& tip) override { marks[tip.keyCode] = tip; }
  void ClearKeyAssignment(int keyCode) override { marks.erase(keyCode); }
  void CheckPickerEntry(int value, int, int) override { pickerChecked = value; }
  void ShowMessage(int text, int title) override { messages.push_back({text, title}); }
  bool Confirm(int text, int title) override {
    questions.push_back({text, title});
    return confirmAnswer;
  }
  bool EditCustomKey(const CustomKeyRequest& request) override {
    dialogs.push_back(request);
    // Without a customKey handler set, the dialog counts as cancelled.
    return customKey ? customKey(request) : false;
  }
  // Only recorded; RunTasks plays the worker that runs these.
  void QueueTask(KeysTask task) override { queued.push_back(task); }

  std::vector<ProfileItem> items;
  // Starts at -2 so that a test can tell a list shown with -1 from no call at all.
  int selected = -2;
  bool keyboardEnabled = false;
  int layer = -1, fnSwitch = -1, pickerChecked = -1;
  std::map<int, KeyTip> marks;
  std::vector<int> fnLayerKeys;
  std::vector<std::pair<int, int>> messages, questions;
  std::vector<CustomKeyRequest> dialogs;
  std::vector<KeysTask> queued;
  bool confirmAnswer = true;
  std::function<bool(const CustomKeyRequest&)> customKey;
};

inline constexpr int kFnLayerKey = kLayout104FnLayerKey;

// Texts: the profile and macro words of the language, "T<id>" for every other number.
inline std::wstring TestText(int language, int id) {
  // 2052 selects the Chinese words; any other language gets the English ones.
  if (id == keytext::kProfileWord) return language == 2052 ? L"配置方案" : L"Profile";
  if (id == keytext::kMacroWord) return language == 2052 ? L"宏" : L"Macro";
  return L"T" + std::to_wstring(id);
}

struct KeysRig {
  explicit KeysRig(int deviceType = 301) : model(Layout104(deviceType)) {
    // The db folder has to exist before the store is opened for model "K".
    std::filesystem::create_directories(folder / "db");
    EXPECT_TRUE(store.OpenForModel(WideFolder(), L"K"));
    device = sim.CableKeyboard(deviceType);
    rules = std::make_unique<KeysRules>(KeysDeps{
        store, sim.hid, view, [this]() -> const KeyboardModel& { return model; },
        [this] { return model.device_type; }, [this](int id) { return TestText(language, id); },
        [this] { return language; }, [this](int level) { battery = level; },
        [this](int profile) { InitDefaultKeyLights(store, profile); }});
    rules->RegisterTasks(
        [this](KeysTask task, std::function<void()> routine) { routines[task] = routine; });
  }

  std::wstring WideFolder() const {
    return std::wstring(folder.path().begin(), folder.path().end());
  }

  // The worker: every queued task runs, in order.
  void RunTasks() {
    while (!view.queued.empty()) {
      // The task is removed before its routine runs, so a routine that queues more tasks has them
      // appended and run in this same loop. A task with no registered routine gets an empty
      // std::function, and calling it throws std::bad_function_call.
      const KeysTask task = view.queued.front();
      view.queued.erase(view.queued.begin());
      routines[task]();
    }
  }

  // The first connection: page loading, then whatever it queued.
  void Connect() {
    rules->LoadKeyPage();
    RunTasks();
  }

  int AddMacro(const std::wstring& name, std::vector<int> vks, int playTimes = 1) {
    MacroData macro;
    macro.name = name;
    macro.play_times = playTimes;
    const int id = store.AddMacroData(macro);
    int index = 0;
    for (int vk : vks) {
      // Each key gives a press record and then a release record, so n keys make 2n records with
      // indexes 0 to 2n-1, each with a delay of 20.
      for (int type : {MACRO_EVENT_PRESS, MACRO_EVENT_RELEASE}) {
        MacroRecordData record;
        record.macro_id = id;
        record.type = type;
        record.record_index = index++;
        record.value = vk;
        record.delay_time = 20;
        store.AddMacroRecord(record);
      }
    }
    return id;
  }

  // Stores an assignment of the current profile directly.
  void Store(int layer, int keyCode, int type, int value) {
    KeyMacroData row;
    row.profile = rules->CurrentProfile();
    row.fn_layer = layer;
    row.key_code = keyCode;
    row.macro_type = type;
    row.macro_value = value;
    row.macro_desc = L"d";
    store.SaveKeyAssignment(row);
  }

  std::vector<KeyMacroData> Rows(int layer) {
    std::vector<KeyMacroData> rows;
    // Only the current profile's rows on the given layer are read.
    store.LoadLayerAssignments(rules->CurrentProfile(), layer, rows);
    return rows;
  }

  std::vector<std::string> Differences() {
    // Compares what the simulated keyboard holds with what the store has for the current profile
    // and layer.
    return DeviceDifferences(*device->Keyboard(), store, rules->CurrentProfile(),
                             rules->CurrentLayer(), model, rules->Lookup());
  }

  // Output and feature reports the host sent, in order.
  std::vector<std::vector<uint8_t>> Sent() { return sim.SentReports(); }
  void ClearJournal() { sim.ClearJournal(); }

  TempFolder folder;
  KeyboardModel model;
  DataStore store;
  SimRig sim;
  std::shared_ptr<SimulatedDevice> device;
  RecordingKeysView view;
  int language = 1033;
  int battery = -1;
  std::map<KeysTask, std::function<void()>> routines;
  std::unique_ptr<KeysRules> rules;
};
