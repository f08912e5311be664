/*
 * Carries out the settings page's choices against the store, the keyboard and the view, and then
 * has the view show what is actually in effect. Sleep and response times go to the database before
 * the keyboard, and only while the selected model offers them. A confirmed factory reset first
 * resets the program's own settings on the UI thread. With a model selected, it then rebuilds that
 * model's database and queues TASK_FACTORY_RESET. The routine registered for that task sends the
 * family's reset command from the worker and calls back into the other pages through the hooks.
 */
#include "app/settings/settings_rules.h"

#include "app/settings/exit_mode.h"
#include "app/settings/language_choice.h"
#include "app/task_codes.h"
#include "app/task_table.h"
#include "device/device_monitor.h"
#include "device/keyboard_hid.h"
#include "platform/autostart.h"
#include "platform/language_text.h"
#include "protocol/command_family.h"
#include "protocol/commands_framed.h"
#include "store/data_store.h"

SettingsRules::SettingsRules(DataStore& store, KeyboardHid& hid, DeviceMonitor& monitor,
                             SettingsView& view, ModelSource model)
    : store_(store), hid_(hid), monitor_(monitor), view_(view), model_(std::move(model)) {}

void SettingsRules::RegisterTasks(TaskTable& tasks) {
  // The routine captures this, so the rules must outlive any worker that runs the table.
  tasks.Register(TASK_FACTORY_RESET, [this] { RunFactoryResetTask(); });
}

void SettingsRules::ShowInitial() {
  view_.ShowLanguage(CurrentLanguage.load());
  view_.ShowAutostart(IsAutostartEnabled());
  view_.ShowSleepTime(kSleepTimeMin);
  view_.ShowResponseTime(kResponseTimeMin);
}

int SettingsRules::OnLanguageChosen(int language) {
  const int current = ChooseLanguage(language);
  view_.ShowLanguage(current);
  view_.RewriteAllTexts();
  return current;
}

bool SettingsRules::OnAutostartClicked(bool on) {
  const bool done = SetAutostartEnabled(on);
  // The box shows the state read back rather than `on`, so a failed write leaves it truthful.
  view_.ShowAutostart(IsAutostartEnabled());
  return done;
}

bool SettingsRules::SleepControlsShown() const {
  // With no model source, the default model counts as unselected, which hides the controls.
  const SettingsModel model = model_ ? model_() : SettingsModel();
  return model.selected && model.sleep_time_available;
}

bool SettingsRules::StoreAndSend(const wchar_t* key, int value, bool sleep) {
  if (!SleepControlsShown()) return false;
  // The database first, so that what the keyboard was told is never newer than the store.
  store_.SetConfig(key, std::to_wstring(value));
  // For a family without the command, the value is kept only in the database, and the call still
  // answers true.
  if (FamilyOf(monitor_.DeviceType()).has_sleep_command) {
    hid_.Send(sleep ? FrSetSleepTime(value) : FrSetResponseTime(value));
  }
  return true;
}

bool SettingsRules::OnSleepTimeChosen(int value) {
  // A sleep time of 0 or 5 is refused before anything is stored.
  if (value < kSleepTimeMin || value > kSleepTimeMax) return false;
  if (!StoreAndSend(L"sleeptime", value, true)) return false;
  view_.ShowSleepTime(0);
  return true;
}

bool SettingsRules::OnResponseTimeChosen(int value) {
  if (value < kResponseTimeMin || value > kResponseTimeMax) return false;
  if (!StoreAndSend(L"key_responsetime", value, false)) return false;
  view_.ShowResponseTime(0);
  return true;
}

bool SettingsRules::FactoryReset() {
  if (!view_.ConfirmFactoryReset()) return false;
  WriteExitMode(ExitMode::kAsk);
  view_.ShowLanguage(FirstStartLanguage());
  view_.ShowSleepTime(kSleepTimeMin);
  view_.ShowResponseTime(kResponseTimeMin);
  // The texts are rewritten only after FirstStartLanguage has made the new language current.
  view_.RewriteAllTexts();
  SetAutostartEnabled(false);
  view_.ShowAutostart(IsAutostartEnabled());

  const SettingsModel model = model_ ? model_() : SettingsModel();
  if (!model.selected) return true;  // only the program's own settings
  // The database is rebuilt before the model is reloaded from it and before the worker task runs
  // against it.
  store_.ResetDatabase(model.data_folder, model.model_name);
  if (hooks_.reload_model) hooks_.reload_model();
  view_.RunWithWaitDialog(TASK_FACTORY_RESET);
  return true;
}

void SettingsRules::RunFactoryResetTask() {
  const int device_type = monitor_.DeviceType();
  const int mode = hid_.ConnectionMode();
  const CommandFamilyRecord& family = FamilyOf(device_type, mode);
  // For the opcode family, the current layer's keys are uploaded as part of the reset, so the
  // pages are reloaded first to supply them.
  const bool keys_first = family.factory_reset == FactoryResetShape::UploadKeysThenOpcode;
  if (keys_first && hooks_.reload_pages) hooks_.reload_pages();
  const std::vector<AssignmentToSend> layer_keys =
      keys_first && hooks_.layer_keys ? hooks_.layer_keys() : std::vector<AssignmentToSend>();
  const MacroLookup lookup = hooks_.macro_lookup
                                 ? hooks_.macro_lookup
                                 : MacroLookup([](int) { return std::optional<MacroContent>(); });
  hid_.SendSequence(FactoryResetCommand(device_type, mode, layer_keys, lookup));
  // The opcode family already reloaded its pages before the command, so nothing else follows.
  if (keys_first) return;
  if (hooks_.reload_pages) hooks_.reload_pages();
  // Only the framed family stores the music types after the reset.
  if (family.family == CommandFamily::Framed && hooks_.store_music_types)
    hooks_.store_music_types();
}
