// The profile list, layers, the Fn switch and the assignment rules of the key page.
#include "keys/keys_rules.h"

#include <algorithm>
#include <map>

#include "device/keyboard_hid.h"
#include "device/keyboard_model.h"
#include "keys/assignment_send.h"
#include "keys/macro_lookup.h"
#include "keys/names.h"
#include "platform/forbidden_words.h"
#include "protocol/command_codes.h"
#include "protocol/commands_framed.h"
#include "protocol/family_table.h"
#include "protocol/key_codes.h"
#include "store/data_store.h"

namespace {

constexpr int kTypePicker = 2;
constexpr int kTypeSpecial = 12;
constexpr int kTypeMouse = 5;
// Picker values split here: ApplyPickerFunction stores value 499 as kind 2 and value 500 as kind
// 12.
constexpr int kSpecialFrom = 500;  // picker values from here on are special functions
// The value stored with ASSIGN_KEY_FUNCTION by the Disable menu item.
constexpr int kDisabledValue = 1;
// Used as the tip title when TipTitleOf gives 0 for a kind.
constexpr int kTipOtherTitle = keytext::kTitleText;
constexpr int kReport7MacroSlots = R7_MACRO_SLOTS;
constexpr int kReport7KeySlots = R7_KEY_SLOTS;

// Both picker kinds use the picker's value fields and are counted together in RefusedByLimit.
bool IsPickerType(int type) { return type == kTypePicker || type == kTypeSpecial; }

// Value texts of the mouse buttons.
int MouseText(int value) {
  // Text ids for a mouse button value; any other value gives 0, and TipOf then shows an empty tip
  // text.
  switch (value) {
    case 1: return 220;
    case 2: return 222;
    case 3: return 223;
    case 7: return 227;
    case 8: return 228;
    default: return 0;
  }
}

}  // namespace

// lookup_ is built from the store in deps_ and is passed to every upload that builds assignment
// reports.
KeysRules::KeysRules(KeysDeps deps)
    : deps_(std::move(deps)), lookup_(MakeMacroLookup(deps_.store)) {}

// Each task id queued through deps_.view.QueueTask later runs the function registered here:
// pending keys, keys of deleted macros and the whole-profile resend.
void KeysRules::RegisterTasks(const std::function<void(KeysTask, std::function<void()>)>& add) {
  add(KeysTask::kSendKeys, [this] { RunSendKeys(); });
  add(KeysTask::kClearDeletedMacro, [this] { RunClearDeletedMacros(); });
  add(KeysTask::kResendAllKeys, [this] { RunResendAllKeys(); });
}

// Without a text source every text is empty.
std::wstring KeysRules::Text(int id) { return deps_.text ? deps_.text(id) : std::wstring(); }

// ---------------------------------------------------------------------------------------
// Profiles

void KeysRules::MakeFreshProfiles() {
  const std::wstring word = Text(keytext::kProfileWord);
  // first holds the first id the store accepts. A failed AddProfile (id 0 or less) is skipped, so
  // if the first add fails the second profile becomes first. The default config is inserted once,
  // with that profile, and that profile is made active.
  int first = 0;
  for (int n = 1; n <= 3; ++n) {
    ProfileData profile;
    profile.name = word + L" " + std::to_wstring(n);
    const int id = deps_.store.AddProfile(profile);
    if (id <= 0) continue;
    if (first == 0) {
      first = id;
      deps_.store.InsertDefaultConfig();
    }
    // Each created profile has its key lights set up when the hook is given.
    if (deps_.init_key_lights) deps_.init_key_lights(id);
  }
  if (first > 0) deps_.store.SetActiveProfile(first);
}

void KeysRules::LoadProfileList() { LoadProfileListThen(nullptr); }

void KeysRules::LoadProfileListThen(const std::optional<Report7SlotTable>* table) {
  DataStore& store = deps_.store;
  std::vector<ProfileData> rows;
  store.LoadProfiles(rows);
  // An empty list is refilled with fresh profiles only when the store is open; otherwise selected
  // stays -1 and the keyboard picture is disabled.
  if (rows.empty() && store.IsOpen()) {
    MakeFreshProfiles();
    store.LoadProfiles(rows);
  }
  const std::wstring word = Text(keytext::kProfileWord);
  const int language = deps_.language ? deps_.language() : 0;
  std::vector<ProfileItem> items;
  for (const ProfileData& row : rows)
    items.push_back({row.profile, DisplayedProfileName(row.name, language, word)});

  int active = store.GetActiveProfile();
  int selected = -1;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].id == active) selected = static_cast<int>(i);
  // A stored active id that is not in the list falls back to the first profile, and that choice is
  // saved so later loads agree.
  if (selected < 0 && !items.empty()) {
    selected = 0;
    active = items[0].id;
    store.SetActiveProfile(active);
  }
  std::wstring value;
  // A missing config entry, or any value other than "1", reads as 0.
  const int layer = store.GetConfig(L"fn_layer", value) && value == L"1" ? 1 : 0;
  const int fnSwitch = store.GetConfig(L"fn_switch", value) && value == L"1" ? 1 : 0;
  {
    // State is published under state_lock_ before the view calls and BringInLine run, so
    // CurrentProfile and CurrentLayer already return the loaded values.
    std::lock_guard guard(state_lock_);
    profiles_ = items;
    selected_ = selected;
    // With no profiles the current profile is 0.
    current_profile_ = selected >= 0 ? active : 0;
    layer_ = layer;
    fn_switch_ = fnSwitch;
  }
  deps_.view.ShowProfileList(items, selected);
  deps_.view.EnableKeyboard(selected >= 0);
  deps_.view.ShowLayer(layer);
  deps_.view.ShowFnSwitch(fnSwitch);
  // Only LoadKeyPage passes a table pointer. BringInLine runs even when the optional is empty, so
  // deleted macros and unfinished uploads are still handled.
  if (table) BringInLine(*table);
  ShowProfileAssignments();
}

void KeysRules::SetCurrent(int index) {
  std::lock_guard guard(state_lock_);
  selected_ = index;
  // An index outside the list, such as -1, gives profile 0.
  current_profile_ =
      index >= 0 && index < static_cast<int>(profiles_.size()) ? profiles_[index].id : 0;
}

void KeysRules::PushProfile() {
  bool ask;
  {
    std::lock_guard guard(pending_lock_);
    // A kSendKeys task is queued only when nothing was pending, because RunSendKeys swaps out all
    // pending work at once and one queued task covers later additions. full makes the run a
    // whole-profile upload, whatever single keys are pending.
    ask = pending_.Empty();
    pending_.full = true;
  }
  if (ask) deps_.view.QueueTask(KeysTask::kSendKeys);
}

void KeysRules::AddProfile() {
  std::vector<std::wstring> taken;
  for (const ProfileItem& item : Profiles()) taken.push_back(item.text);
  // The count comes from the cached list; at kMaxProfiles a message is shown instead of adding.
  if (taken.size() >= static_cast<size_t>(kMaxProfiles)) {
    deps_.view.ShowMessage(keytext::kTooManyProfiles, keytext::kProfileWord);
    return;
  }
  ProfileData profile;
  // The new name is made unique against the displayed names of the existing profiles.
  profile.name = MakeUniqueName(Text(keytext::kProfileWord), taken);
  const int id = deps_.store.AddProfile(profile);
  // A failed add changes neither the list nor the selection.
  if (id <= 0) return;
  std::vector<ProfileItem> items;
  int index;
  {
    std::lock_guard guard(state_lock_);
    // The new profile goes last, so its index is the new size minus one.
    profiles_.push_back({id, profile.name});
    items = profiles_;
    index = static_cast<int>(profiles_.size()) - 1;
  }
  SetCurrent(index);
  // Current from now on, also for the next page loading (a reconnection, the next start).
  deps_.store.SetActiveProfile(id);
  deps_.view.ShowProfileList(items, index);
  deps_.view.EnableKeyboard(true);
  ShowProfileAssignments();
  // The new profile is uploaded whole.
  PushProfile();
}

void KeysRules::DeleteProfile(int index) {
  const std::vector<ProfileItem> before = Profiles();
  // The last remaining profile is never deleted, and an out-of-range index does nothing.
  if (before.size() <= 1 || index < 0 || index >= static_cast<int>(before.size())) return;
  if (!deps_.view.Confirm(keytext::kDeleteProfile, keytext::kDeleteProfileTitle)) return;
  // The reset goes out before the store deletes the profile.
  deps_.hid.Send(FrResetKeys());  // every family is sent this reset, 100 ms after it
  if (!deps_.store.DeleteProfile(before[index].id)) return;
  // The item before becomes current; deleting the first makes the new first one current.
  const int next = index > 0 ? index - 1 : 0;
  std::vector<ProfileItem> items;
  {
    std::lock_guard guard(state_lock_);
    profiles_.erase(profiles_.begin() + index);
    items = profiles_;
  }
  SetCurrent(next);
  if (next < static_cast<int>(items.size())) deps_.store.SetActiveProfile(items[next].id);
  deps_.view.ShowProfileList(items, next);
  ShowProfileAssignments();
  PushProfile();
}

void KeysRules::RenameProfile(int index, const std::wstring& text) {
  const std::vector<ProfileItem> items = Profiles();
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  const int id = items[index].id;
  std::wstring shown = text;
  // An empty or forbidden name is refused with a message. The stored name is shown and cached
  // again, and the store is left unchanged.
  if (text.empty() || ContainsForbiddenWord(text)) {
    deps_.view.ShowMessage(keytext::kInvalidName, keytext::kInvalidNameTitle);
    std::wstring stored;
    deps_.store.GetProfileName(id, stored);
    shown = DisplayedProfileName(stored, deps_.language ? deps_.language() : 0,
                                 Text(keytext::kProfileWord));
    deps_.view.SetProfileText(index, shown);
  } else if (!deps_.store.RenameProfile(id, text)) {
    return;
  }
  std::lock_guard guard(state_lock_);
  // The id is checked again because the list may have changed between the copy taken above and
  // this lock.
  if (index < static_cast<int>(profiles_.size()) && profiles_[index].id == id)
    profiles_[index].text = shown;
}

void KeysRules::SelectProfile(int index) {
  const std::vector<ProfileItem> items = Profiles();
  // An index outside the list, e.g. -1 with nothing selected, only disables the keyboard picture.
  if (index < 0 || index >= static_cast<int>(items.size())) {
    deps_.view.EnableKeyboard(false);
    return;
  }
  deps_.view.EnableKeyboard(true);
  SetCurrent(index);
  // The chosen profile is saved as active, then its assignments are shown and it is uploaded
  // whole.
  deps_.store.SetActiveProfile(items[index].id);
  ShowProfileAssignments();
  PushProfile();
}

// ---------------------------------------------------------------------------------------
// Layers, the Fn switch and the marks

int KeysRules::StoreChoice(const wchar_t* key, int value, int& field) {
  // Any value other than 1 becomes 0, so 2 stores "0". The config is written before the field is
  // set under state_lock_, and the clamped value is returned for the caller to show.
  value = value == 1 ? 1 : 0;
  deps_.store.SetConfig(key, value == 1 ? L"1" : L"0");
  std::lock_guard guard(state_lock_);
  field = value;
  return value;
}

void KeysRules::SelectLayer(int layer) {
  layer = StoreChoice(L"fn_layer", layer, layer_);
  deps_.view.ShowLayer(layer);
  // A layer change only redraws the page; nothing is queued for upload.
  ShowProfileAssignments();
}

void KeysRules::SetFnSwitch(int value) {
  value = StoreChoice(L"fn_switch", value, fn_switch_);
  deps_.hid.Send(FrSetFnSwitch(value == 1));  // at once, whatever the family
  deps_.view.ShowFnSwitch(value);
}

KeyTip KeysRules::TipOf(const KeyMacroData& row, const TextSource& text) {
  // The tip text starts as the stored description. The switch replaces it for key functions (no
  // text), macros (display name), mouse buttons (button text or empty) and shortcuts (text
  // kShortcutBase plus the value); other kinds keep the description.
  KeyTip tip{row.key_code, TipTitleOf(row.macro_type), row.macro_desc};
  switch (row.macro_type) {
    case ASSIGN_KEY_FUNCTION: tip.text.clear(); break;
    case ASSIGN_MACRO:
      tip.text = DisplayedMacroName(row.macro_desc, deps_.language ? deps_.language() : 0,
                                    text(keytext::kMacroWord));
      break;
    case kTypeMouse:
      tip.text = MouseText(row.macro_value) ? text(MouseText(row.macro_value)) : L"";
      break;
    case ASSIGN_SHORTCUT: tip.text = text(keytext::kShortcutBase + row.macro_value); break;
    default: break;
  }
  return tip;
}

std::vector<KeyTip> KeysRules::AssignmentTips() {
  std::vector<KeyMacroData> rows;
  deps_.store.LoadLayerAssignments(CurrentProfile(), CurrentLayer(), rows);
  // Texts are read once per call, however many keys share them.
  std::map<int, std::wstring> texts;
  // The cache lasts only for this call; a miss stores Text(id) and returns a copy of it.
  const TextSource text = [this, &texts](int id) {
    auto found = texts.find(id);
    if (found != texts.end()) return found->second;
    return texts[id] = Text(id);
  };
  std::vector<KeyTip> tips;
  tips.reserve(rows.size());
  for (const KeyMacroData& row : rows) tips.push_back(TipOf(row, text));
  return tips;
}

void KeysRules::ShowProfileAssignments() {
  std::vector<int> fnKeys;
  // Keys that the model disables on the Fn layer are marked only on layer 1 and only when a model
  // is given.
  if (CurrentLayer() == 1 && deps_.model) {
    for (const auto& [code, disabled] : deps_.model().fnLayerDisabled)
      if (disabled) fnKeys.push_back(code);
  }
  deps_.view.ShowAssignments(AssignmentTips(), fnKeys);
}

// ---------------------------------------------------------------------------------------
// Assignments

KeyMacroData KeysRules::NewRecord(int keyCode) {
  // Only profile, layer and key are set; the assignment fields keep KeyMacroData's defaults, and
  // Restore default saves exactly that.
  KeyMacroData record;
  record.profile = CurrentProfile();
  record.fn_layer = CurrentLayer();
  record.key_code = keyCode;
  return record;
}

void KeysRules::OnKeySelected(int keyCode) {
  KeyMacroData row;
  // Only picker kinds mark an entry; any other kind, or no row at all, clears the picker with
  // zeros.
  if (deps_.store.GetKeyAssignment(CurrentProfile(), CurrentLayer(), keyCode, row) &&
      IsPickerType(row.macro_type)) {
    deps_.view.CheckPickerEntry(row.macro_value, row.macro_value2, row.macro_value3);
  } else {
    deps_.view.CheckPickerEntry(0, 0, 0);
  }
}

bool KeysRules::RefusedFnKey(int keyCode) {
  // Only the Fn key itself is refused, with a message.
  if (keyCode != kFnKeyUsage) return false;
  deps_.view.ShowMessage(keytext::kFnKey, keytext::kFnKeyTitle);
  return true;
}

bool KeysRules::OnKeyMenu(int keyCode) {
  // A key code of 0 or less is refused without a message.
  if (keyCode <= 0 || RefusedFnKey(keyCode)) return false;
  OnKeySelected(keyCode);
  return true;
}

bool KeysRules::RefusedFnLayerKey(int keyCode) {
  // Disabled Fn-layer keys count only on layer 1 with a model; keys missing from the map, or
  // mapped to false, are allowed.
  if (CurrentLayer() != 1 || !deps_.model) return false;
  const auto& disabled = deps_.model().fnLayerDisabled;
  const auto found = disabled.find(keyCode);
  if (found == disabled.end() || !found->second) return false;
  deps_.view.ShowMessage(keytext::kFnLayerKey, keytext::kTitleFunction);
  return true;
}

bool KeysRules::SlotLimited() const {
  // Decided from the device type alone, whereas Family() also takes the connection mode.
  return FamilyOf(deps_.device_type ? deps_.device_type() : 0).key_upload ==
         KeyUploadKind::Report7Slots;
}

bool KeysRules::RefusedByLimit(int keyCode, int newType) {
  const bool slots = SlotLimited();
  const bool macroGroup = IsMacroGroup(newType);
  // Without slots only picker functions are limited in the function group.
  if (!macroGroup && !slots && !IsPickerType(newType)) return false;
  std::vector<KeyMacroData> rows;
  deps_.store.LoadLayerAssignments(CurrentProfile(), CurrentLayer(), rows);
  int count = 0;
  for (const KeyMacroData& row : rows) {
    // The key being edited and default rows are left out, so reassigning a key within its group
    // never counts it twice.
    if (row.key_code == keyCode || row.macro_type == ASSIGN_DEFAULT) continue;  // the key itself
    if (macroGroup) {
      count += IsMacroGroup(row.macro_type);
    } else {
      // With slots, every assigned kind outside the macro group takes a key slot; without them
      // only picker kinds count.
      count += slots ? !IsMacroGroup(row.macro_type) : IsPickerType(row.macro_type);
    }
  }
  // E.g. with a limit of L and L other keys already counted, the new assignment is refused; with
  // L-1 it is allowed.
  const int limit = macroGroup ? (slots ? kReport7MacroSlots : kKeyLimitPerLayer)
                               : (slots ? kReport7KeySlots : kKeyLimitPerLayer);
  if (count < limit) return false;
  if (macroGroup) {
    deps_.view.ShowMessage(keytext::kTooManyMacroKeys, keytext::kTooManyMacroKeysTitle);
  } else {
    deps_.view.ShowMessage(keytext::kTooManyFunctions, keytext::kTooManyFunctionsTitle);
  }
  return true;
}

void KeysRules::ApplyKeyMenu(int item, int keyCode) {
  // The Fn key and keys disabled on the Fn layer are refused before any menu item is applied.
  if (keyCode <= 0 || RefusedFnKey(keyCode) || RefusedFnLayerKey(keyCode)) return;
  KeyMacroData record = NewRecord(keyCode);
  switch (item) {
    case kMenuRestoreDefault: SaveAndShowAssignment(record); return;
    case kMenuDisable:
      if (RefusedByLimit(keyCode, ASSIGN_KEY_FUNCTION)) return;
      record.macro_type = ASSIGN_KEY_FUNCTION;
      record.macro_value = kDisabledValue;
      record.macro_desc = Text(keytext::kTitleDisabled);
      SaveAndShowAssignment(record);
      return;
    case kMenuMacro:
    case kMenuShortcut: {
      const int kind = item == kMenuMacro ? ASSIGN_MACRO : ASSIGN_SHORTCUT;
      if (RefusedByLimit(keyCode, kind)) return;
      const CustomKeyRequest request{keyCode, record.profile, record.fn_layer, kind};
      // When the dialog returns false, nothing is redrawn or queued.
      if (!deps_.view.EditCustomKey(request)) return;
      ShowProfileAssignments();
      // The upload is queued for the profile and layer captured before the dialog opened.
      QueueSingleKey(request.profile, request.layer, keyCode);
      return;
    }
    default: return;
  }
}

void KeysRules::ApplyPickerFunction(int keyCode, const PickerEntry& entry) {
  if (keyCode <= 0 || RefusedFnKey(keyCode) || RefusedFnLayerKey(keyCode)) return;
  const int type = entry.value < kSpecialFrom ? kTypePicker : kTypeSpecial;
  // The limit is checked with the kind the entry will be stored as.
  if (RefusedByLimit(keyCode, type)) return;
  KeyMacroData record = NewRecord(keyCode);
  record.macro_type = type;
  record.macro_value = entry.value;
  record.macro_value2 = entry.value2;
  record.macro_value3 = entry.value3;
  record.macro_desc = entry.desc;
  SaveAndShowAssignment(record);
}

void KeysRules::FillLayout(KeyMacroData& record) {
  // layout_value is always the key code. layout_desc takes the name of the model's first key with
  // that code, and stays unset when there is no model or no match.
  record.layout_value = record.key_code;
  if (!deps_.model) return;
  for (const LayoutKey& key : deps_.model().keys) {
    if (key.code != record.key_code) continue;
    record.layout_desc = key.name;
    return;
  }
}

void KeysRules::SaveAndShowAssignment(KeyMacroData record) {
  if (record.key_code <= 0) return;
  // Profile and layer are overwritten with the current ones, whatever the record carried.
  record.profile = CurrentProfile();
  record.fn_layer = CurrentLayer();
  FillLayout(record);
  deps_.store.SaveKeyAssignment(record);
  // The picture shows what the database holds, whether or not the write succeeded.
  KeyMacroData stored;
  // The tip is read back from the store; a missing row clears the key's tip.
  if (deps_.store.GetKeyAssignment(record.profile, record.fn_layer, record.key_code, stored)) {
    KeyTip tip = TipOf(stored, [this](int id) { return Text(id); });
    // A kind without a title of its own gets kTipOtherTitle.
    if (tip.titleId == 0) tip.titleId = kTipOtherTitle;
    deps_.view.ShowKeyAssignment(tip);
    if (IsPickerType(stored.macro_type))
      deps_.view.CheckPickerEntry(stored.macro_value, stored.macro_value2, stored.macro_value3);
  } else {
    deps_.view.ClearKeyAssignment(record.key_code);
  }
  // The key is queued whether or not the read-back found a row.
  QueueSingleKey(record.profile, record.fn_layer, record.key_code);
}

void KeysRules::QueueSingleKey(int profile, int layer, int keyCode) {
  bool ask;
  {
    std::lock_guard guard(pending_lock_);
    // A task is requested only when the queue goes from empty to non-empty. The same profile,
    // layer and key queued twice is sent once.
    ask = pending_.Empty();
    const PendingKey key{profile, layer, keyCode};
    if (std::find(pending_.keys.begin(), pending_.keys.end(), key) == pending_.keys.end())
      pending_.keys.push_back(key);
  }
  if (ask) deps_.view.QueueTask(KeysTask::kSendKeys);
}

// ---------------------------------------------------------------------------------------
// The custom key dialog

std::vector<CustomKeyChoice> KeysRules::CustomKeyChoices(int kind) {
  std::vector<CustomKeyChoice> choices;
  if (kind == ASSIGN_MACRO) {
    std::vector<MacroData> macros;
    deps_.store.LoadMacros(macros);
    const std::wstring word = Text(keytext::kMacroWord);
    const int language = deps_.language ? deps_.language() : 0;
    for (const MacroData& macro : macros)
      choices.push_back({macro.macro_id, DisplayedMacroName(macro.name, language, word)});
  } else if (kind == ASSIGN_SHORTCUT) {
    // Shortcuts are the fixed values 1 to 15, each titled by text kShortcutBase plus the value.
    for (int value = 1; value <= 15; ++value)
      choices.push_back({value, Text(keytext::kShortcutBase + value)});
  }
  return choices;
}

bool KeysRules::ApplyCustomKey(const CustomKeyRequest& request, const CustomKeyChoice& choice) {
  // Only macro and shortcut requests are saved.
  if (request.kind != ASSIGN_MACRO && request.kind != ASSIGN_SHORTCUT) return false;
  KeyMacroData record;
  record.profile = request.profile;
  record.fn_layer = request.layer;
  record.key_code = request.keyCode;
  record.macro_type = request.kind;
  record.macro_value = choice.value;
  record.macro_desc = choice.text;
  if (request.kind == ASSIGN_MACRO) {
    MacroData macro;
    // A macro id of 0 or less, or a macro with no events, is refused with a message.
    if (choice.value <= 0 || deps_.store.CountMacroEvents(choice.value) == 0) {
      deps_.view.ShowMessage(keytext::kEmptyMacro, keytext::kTitleMacro);
      return false;
    }
    // The stored macro name replaces the choice text when the macro is found.
    if (deps_.store.GetMacro(choice.value, macro)) record.macro_desc = macro.name;
  }
  FillLayout(record);
  // Returns true only when the store returns an id above 0.
  return deps_.store.SaveKeyAssignment(record) > 0;
}

// ---------------------------------------------------------------------------------------
// State

int KeysRules::CurrentProfile() const {
  // Each getter copies its value under state_lock_, so worker tasks read values that page actions
  // are changing under the same lock.
  std::lock_guard guard(state_lock_);
  return current_profile_;
}

int KeysRules::CurrentLayer() const {
  std::lock_guard guard(state_lock_);
  return layer_;
}

int KeysRules::FnSwitch() const {
  std::lock_guard guard(state_lock_);
  return fn_switch_;
}

std::vector<ProfileItem> KeysRules::Profiles() const {
  std::lock_guard guard(state_lock_);
  return profiles_;
}

int KeysRules::SelectedIndex() const {
  std::lock_guard guard(state_lock_);
  return selected_;
}
