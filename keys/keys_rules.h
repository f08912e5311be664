#pragma once
// The rules of profiles and key assignments on plain state: the profile list (fresh
// database, add, delete, rename, select), layers and the Fn switch, the key menu, the
// key-function picker and the custom key dialog's save, and the worker routines that bring
// the keyboard in line with the database in its command family (the key upload, the keys of
// deleted macros, the upload after an import, and the key page's part of page loading with
// the report-7 reconciliation).
//
// The page turns its controls' notifications into these calls and shows what they ask for
// through KeysView. UI calls run on the UI thread; the routines (Run..., LoadKeyPage) on the
// worker. Work for the worker travels with the rules, not with the selection on screen: each
// single-key send carries its profile, layer and key code, and each deleted macro its id.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "keys/keys_view.h"
#include "protocol/assignment_to_send.h"
#include "protocol/commands_report7.h"
#include "protocol/family_table.h"
#include "store/records.h"

class DataStore;
class KeyboardHid;
struct KeyboardModel;

// Language texts (section "KB.DIALOG") the rules show.
namespace keytext {
inline constexpr int kProfileWord = 65;
inline constexpr int kTitleDisabled = 202;
inline constexpr int kTitleFunction = 205;
inline constexpr int kTitleMacro = 206;
inline constexpr int kTitleMouse = 207;
inline constexpr int kTitleSecondList = 208;
inline constexpr int kTitleShortcut = 209;
inline constexpr int kTitleProgram = 210;
inline constexpr int kTitleWeb = 211;
inline constexpr int kTitleText = 212;
inline constexpr int kFnLayerKey = 260;
inline constexpr int kDeleteProfile = 290;
inline constexpr int kDeleteProfileTitle = 291;
inline constexpr int kEmptyMacro = 293;
inline constexpr int kTooManyProfiles = 295;
inline constexpr int kInvalidName = 330;
inline constexpr int kInvalidNameTitle = 33;
inline constexpr int kMacroWord = 331;
inline constexpr int kTooManyMacroKeys = 363;
inline constexpr int kTooManyMacroKeysTitle = 364;
inline constexpr int kFnKey = 365;
inline constexpr int kFnKeyTitle = 366;
inline constexpr int kTooManyFunctions = 367;
inline constexpr int kTooManyFunctionsTitle = 368;
inline constexpr int kShortcutBase = 700;  // + shortcut value 1-15
}  // namespace keytext

// Items of the key menu.
inline constexpr int kMenuRestoreDefault = 606;
inline constexpr int kMenuDisable = 607;
inline constexpr int kMenuMacro = 608;
inline constexpr int kMenuShortcut = 609;

inline constexpr int kMaxProfiles = 200;
inline constexpr int kKeyLimitPerLayer = 200;  // macro-or-shortcut keys, picker keys

// One value of the custom key dialog's value combo.
struct CustomKeyChoice {
  int value = 0;
  std::wstring text;
};

struct KeysDeps {
  DataStore& store;
  KeyboardHid& hid;
  KeysView& view;
  // The selected model's description (key names, Fn-layer keys, table positions).
  std::function<const KeyboardModel&()> model;
  // The device_type of the selected model.
  std::function<int()> device_type;
  // A language text of section "KB.DIALOG" by number.
  std::function<std::wstring(int)> text;
  // The interface language id (2052, 1033, 1049, 1041).
  std::function<int()> language;
  // The battery level read when the key page loads (framed family).
  std::function<void(int)> show_battery;
  // The default per-key colours written for a profile of a fresh database.
  std::function<void(int profile)> init_key_lights;
};

class KeysRules {
 public:
  explicit KeysRules(KeysDeps deps);

  // Registers the three worker routines; `add` binds a task to its routine.
  void RegisterTasks(const std::function<void(KeysTask, std::function<void()>)>& add);

  // ---- profiles ----
  // Fills a fresh database, shows the list with the active profile selected, restores the
  // layer and the Fn switch, and shows the current profile's assignments.
  void LoadProfileList();
  void AddProfile();
  // Deletes the list's item at `index` after the user's confirmation.
  void DeleteProfile(int index);
  // The in-place edit of item `index` finished with `text`.
  void RenameProfile(int index, const std::wstring& text);
  // The list's selection changed to `index` (-1 none).
  void SelectProfile(int index);

  // ---- layers, Fn switch, marks ----
  void SelectLayer(int layer);
  void SetFnSwitch(int value);
  void ShowProfileAssignments();
  // The marks and tips of the current profile's current layer, as ShowProfileAssignments
  // shows them.
  std::vector<KeyTip> AssignmentTips();

  // ---- assignments ----
  // A key was selected: the picker checks the key's function.
  void OnKeySelected(int keyCode);
  // The key menu is asked for: false (and the Fn key's message) when no menu opens.
  bool OnKeyMenu(int keyCode);
  // A key menu item for `keyCode`.
  void ApplyKeyMenu(int item, int keyCode);
  // The picker's entry chosen for `keyCode`.
  void ApplyPickerFunction(int keyCode, const PickerEntry& entry);
  // Saves one assignment of the current profile and layer and shows and sends it.
  void SaveAndShowAssignment(KeyMacroData record);

  // ---- custom key dialog ----
  std::vector<CustomKeyChoice> CustomKeyChoices(int kind);
  // Apply with the chosen value: true when the assignment was saved (the dialog then closes
  // with 1); a macro without a countable event is refused with text 293.
  bool ApplyCustomKey(const CustomKeyRequest& request, const CustomKeyChoice& choice);

  // ---- work for the worker, asked for by other pages ----
  // A deleted macro: its keys are reset on the keyboard and its assignments deleted.
  void ClearDeletedMacro(int macroId);
  // A profile was imported: the family's full upload.
  void ResendAllKeys();

  // ---- worker routines ----
  void RunSendKeys();
  void RunClearDeletedMacros();
  void RunResendAllKeys();
  // The keyboard may have lost what it held (it was unplugged, the computer slept): the next
  // page loading uploads the current profile whole, instead of taking what a report-7
  // keyboard's slot table says as the truth (an empty table would empty the profile).
  void NoteKeyboardLost();
  // The key page's part of page loading: the slot table (report-7) or the battery (framed),
  // then the profile list, then the keyboard and the database brought in line.
  void LoadKeyPage();

  // ---- state ----
  int CurrentProfile() const;
  int CurrentLayer() const;
  int FnSwitch() const;
  std::vector<ProfileItem> Profiles() const;
  int SelectedIndex() const;
  // The assignments of the current profile as the uploads send them (both layers, or only
  // `layer` when it is 0 or 1).
  std::vector<AssignmentToSend> KeysToSend(int layer = -1);
  MacroLookup& Lookup() { return lookup_; }

 private:
  struct PendingKey {
    int profile = 0;
    int layer = 0;
    int keyCode = 0;
    auto operator<=>(const PendingKey&) const = default;
  };
  struct Pending {
    bool full = false;
    std::vector<PendingKey> keys;
    bool Empty() const { return !full && keys.empty(); }
  };

  using TextSource = std::function<std::wstring(int)>;
  std::wstring Text(int id);
  void MakeFreshProfiles();
  void SetCurrent(int index);
  // Stores a 0/1 configuration value and keeps it in `field`; answers the value (0 or 1).
  int StoreChoice(const wchar_t* key, int value, int& field);
  void PushProfile();
  void QueueSingleKey(int profile, int layer, int keyCode);
  bool RefusedFnKey(int keyCode);
  bool RefusedFnLayerKey(int keyCode);
  // Report-7 keyboards hold assignments in 13 macro and 10 function slots.
  bool SlotLimited() const;
  bool RefusedByLimit(int keyCode, int newType);
  KeyTip TipOf(const KeyMacroData& row, const TextSource& text);
  KeyMacroData NewRecord(int keyCode);
  void FillLayout(KeyMacroData& record);

  int DeviceType() const;
  const CommandFamilyRecord& Family() const;
  bool FullUpload();
  bool SendSingleKey(const PendingKey& key);
  bool SendReport7Key(const AssignmentToSend& key);
  bool SendAndNote(const ReportSequence& reports, std::vector<uint8_t>* reply = nullptr);
  void ClearMacros(const std::vector<int>& ids);
  // After the profile list was loaded: unsent work is uploaded, else the report-7 keyboard's
  // slot table decides which assignments of the current layer the database keeps.
  void BringInLine(const std::optional<Report7SlotTable>& table);
  void Reconcile(const Report7SlotTable& table);
  void LoadProfileListThen(const std::optional<Report7SlotTable>* table);
  void ReadBattery();

  KeysDeps deps_;
  MacroLookup lookup_;

  mutable std::mutex state_lock_;  // the fields below
  std::vector<ProfileItem> profiles_;
  int selected_ = -1;
  int current_profile_ = 0;
  int layer_ = 0;
  int fn_switch_ = 0;

  std::mutex pending_lock_;  // work for the worker
  Pending pending_;
  std::vector<int> deleted_macros_;
  // An upload that did not reach the keyboard: the next page loading uploads again instead
  // of taking the keyboard's slots for the truth.
  bool upload_incomplete_ = false;
};
