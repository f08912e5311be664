#pragma once
// The rules of the settings page on plain objects: the interface language, starting with
// the desktop session, the keyboard's sleep time and key response time, and the factory
// reset with its worker task. The page (app/pages/settings_page.h) turns its controls'
// notifications into these calls and shows what they ask for through SettingsView.
#include <functional>
#include <string>
#include <vector>

#include "protocol/assignment_to_send.h"

class DataStore;
class DeviceMonitor;
class KeyboardHid;
class TaskTable;

// What the settings show; called on the UI thread.
class SettingsView {
 public:
  virtual ~SettingsView() = default;
  // The language combo's choice.
  virtual void ShowLanguage(int language) = 0;
  // Every text of the window again, in the current language.
  virtual void RewriteAllTexts() = 0;
  // The autostart box: whether the desktop would start the program now.
  virtual void ShowAutostart(bool on) = 0;
  // The sleep and key response combos; 0 shows no choice.
  virtual void ShowSleepTime(int value) = 0;
  virtual void ShowResponseTime(int value) = 0;
  // The confirmation of the factory reset; true to go on.
  virtual bool ConfirmFactoryReset() = 0;
  // Queues the worker task behind a wait dialog that the task's end closes.
  virtual void RunWithWaitDialog(int task) = 0;
};

// The model selected in the device list, as the settings need it.
struct SettingsModel {
  bool selected = false;
  std::wstring data_folder;  // holding db/ with the model's database
  std::wstring model_name;
  bool sleep_time_available = false;  // the layout offers sleep and key response time
};

// Work that belongs to other pages, done around the factory reset when they register it.
struct FactoryResetHooks {
  // The model's description read again after its database was made afresh.
  std::function<void()> reload_model;
  // The macro, profile and key, and lighting pages read again (the worker calls it after
  // the keyboard's reset, before it for the opcode family).
  std::function<void()> reload_pages;
  // The current layer's assignments, uploaded before the opcode family's reset.
  std::function<std::vector<AssignmentToSend>()> layer_keys;
  MacroLookup macro_lookup;
  // The music layer's foreground and background types stored (framed family).
  std::function<void()> store_music_types;
};

inline constexpr int kSleepTimeMin = 1, kSleepTimeMax = 4;
inline constexpr int kResponseTimeMin = 1, kResponseTimeMax = 3;

class SettingsRules {
 public:
  using ModelSource = std::function<SettingsModel()>;
  // Everything must outlive the rules. `model` answers the current selection.
  SettingsRules(DataStore& store, KeyboardHid& hid, DeviceMonitor& monitor, SettingsView& view,
                ModelSource model);

  void SetHooks(FactoryResetHooks hooks) { hooks_ = std::move(hooks); }
  // Registers the worker's routine of TASK_FACTORY_RESET.
  void RegisterTasks(TaskTable& tasks);

  // What the page shows when it is built: the current language, the autostart entry, and
  // the first sleep and key response values.
  void ShowInitial();

  // The language combo: the language becomes current (English when its file is missing),
  // is stored, and every text is set again. Answers the language now current.
  int OnLanguageChosen(int language);
  // The autostart box: the entry is written or removed, and the box shows what is true
  // afterwards. Answers whether it is as asked.
  bool OnAutostartClicked(bool on);
  // Whether the sleep and key response controls are offered for the selected model.
  bool SleepControlsShown() const;
  // A sleep time (1-4) or key response time (1-3): stored, then sent to the keyboard where
  // its family has the command; the combo then shows no choice. Values out of range and
  // models without the controls change nothing; answers whether it was taken.
  bool OnSleepTimeChosen(int value);
  bool OnResponseTimeChosen(int value);

  // The factory reset after the user's confirmation: the close behaviour asks again, the
  // language is chosen as at the first start, autostart is off; with a model selected its
  // database is made afresh and TASK_FACTORY_RESET runs behind a wait dialog. A cancelled
  // confirmation changes nothing; answers whether the reset went ahead.
  bool FactoryReset();
  // TASK_FACTORY_RESET on the worker: the keyboard's reset in its family's form.
  void RunFactoryResetTask();

 private:
  bool StoreAndSend(const wchar_t* key, int value, bool sleep);

  DataStore& store_;
  KeyboardHid& hid_;
  DeviceMonitor& monitor_;
  SettingsView& view_;
  ModelSource model_;
  FactoryResetHooks hooks_;
};
