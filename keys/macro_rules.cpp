/*
 * Keeps the macro page's state: the macro list, the selected macro's settings and event rows, and
 * a recording that appends rows from key events. Showing a macro loads its rows from the store;
 * each row edit and the end of a recording rewrite all stored events of the selected macro from
 * those rows, so the rows must stay those of the selected macro. While recording, selection, new,
 * delete, copy and row edits are refused. The copy source set by Duplicate lasts until a macro is
 * shown or the list reloads.
 */
#include "keys/macro_rules.h"

#include <algorithm>

#include "device/keyboard_model.h"
#include "keys/decimal_text.h"
#include "keys/names.h"
#include "platform/forbidden_words.h"
#include "protocol/command_codes.h"
#include "store/data_store.h"

namespace {

// Saving the settings clamps play counts into this range: 150 is saved as 99 and the edit shows
// 99.
constexpr int kMinPlayTimes = 1;
constexpr int kMaxPlayTimes = 99;

// Negative delays become 0 and longer ones the cap: 45000 ms is kept as 31000.
int ClampDelay(int delayMs) { return std::clamp(delayMs, 0, kMaxRecordedDelayMs); }

}  // namespace


MacroRules::MacroRules(MacroDeps deps) : deps_(std::move(deps)) {}

std::wstring MacroRules::Text(int id) const { return deps_.text ? deps_.text(id) : L""; }

std::wstring MacroRules::Displayed(const std::wstring& stored) const {
  return DisplayedMacroName(stored, deps_.language ? deps_.language() : 0,
                            Text(macrotext::kMacroWord));
}

int MacroRules::Limit() const {
  return deps_.model ? deps_.model().maxMacroEvents : kDefaultMaxMacroEvents;
}

// 0 when nothing valid is selected, so the saves and copies keyed on it do nothing.
int MacroRules::SelectedMacro() const {
  return selected_ >= 0 && selected_ < static_cast<int>(items_.size()) ? items_[selected_].id
                                                                        : 0;
}

// ---------------------------------------------------------------------------------------
// The macro list

void MacroRules::ClearShown() {
  rows_.clear();
  selected_row_ = -1;
  deps_.view.ShowRows(rows_, -1);
  deps_.view.ShowSettings(MacroSettingsShown{});
}

void MacroRules::LoadMacroList() {
  // Stopping first matters: it saves the recorded rows to the macro still selected, before the
  // list they are keyed on is cleared.
  if (recording_) StopRecording();
  items_.clear();
  selected_ = -1;
  copy_source_ = 0;
  std::vector<MacroData> macros;
  deps_.store.LoadMacros(macros);
  for (const MacroData& macro : macros) items_.push_back({macro.macro_id, Displayed(macro.name)});
  // An empty database stops here with nothing selected and the settings disabled.
  deps_.view.ShowMacroList(items_, -1);
  ClearShown();
  deps_.view.EnableMacroSettings(false);
  if (items_.empty()) return;
  selected_ = 0;
  deps_.view.ShowMacroList(items_, 0);
  ShowMacro(items_[0].id);
  deps_.view.EnableMacroSettings(true);
}

void MacroRules::SelectMacro(int index) {
  // Selection changes are ignored while recording, so the recorded rows stay with the macro they
  // are saved to.
  if (recording_) return;
  if (index < 0 || index >= static_cast<int>(items_.size())) {
    selected_ = -1;
    deps_.view.EnableMacroSettings(false);
    return;
  }
  selected_ = index;
  deps_.view.EnableMacroSettings(true);
  ShowMacro(items_[index].id);
}

void MacroRules::ShowMacro(int macroId) {
  // Showing a macro forgets the copy source, which ends the Copy again offer.
  copy_source_ = 0;
  rows_.clear();
  selected_row_ = -1;
  MacroSettingsShown shown;
  MacroData macro;
  if (deps_.store.GetMacro(macroId, macro)) {
    shown.playTimes = std::to_wstring(macro.play_times);
    // Other delay types keep the default mode; the fixed delay shows only for type 3.
    if (macro.delay_type >= 1 && macro.delay_type <= 3) shown.delayMode = macro.delay_type;
    if (macro.delay_type == 3) {
      shown.fixedDelayEnabled = true;
      shown.fixedDelay = std::to_wstring(macro.delay_time);
    }
  }
  deps_.view.ShowSettings(shown);
  std::vector<MacroRecordData> records;
  deps_.store.LoadMacroRecords(macroId, records);
  for (const MacroRecordData& r : records) rows_.push_back({r.desc, r.type, r.value, r.delay_time});
  deps_.view.ShowRows(rows_, -1);
}

void MacroRules::NewMacro() {
  if (recording_) return;
  std::vector<std::wstring> taken;
  for (const MacroItem& item : items_) taken.push_back(item.text);
  const std::wstring name = MakeUniqueName(Text(macrotext::kMacroWord), taken);
  const int id = deps_.store.AddMacro(name);
  // A store that returns no positive id adds nothing to the list.
  if (id <= 0) return;
  AppendMacro(id, name, true);
}

void MacroRules::AppendMacro(int macroId, const std::wstring& name, bool select) {
  items_.push_back({macroId, Displayed(name)});
  if (select) selected_ = static_cast<int>(items_.size()) - 1;
  deps_.view.ShowMacroList(items_, selected_);
  if (select) {
    deps_.view.EnableMacroSettings(true);
    ShowMacro(macroId);
  }
}

void MacroRules::DeleteMacro() {
  const int id = SelectedMacro();
  if (recording_ || id <= 0) return;
  deps_.store.DeleteMacro(id);
  items_.erase(items_.begin() + selected_);
  // The item before it is selected, and shown: an event list left empty under a selected
  // macro would be written over that macro's events by the next save.
  selected_ = items_.empty() ? -1 : std::max(0, selected_ - 1);
  deps_.view.ShowMacroList(items_, selected_);
  if (selected_ >= 0) {
    ShowMacro(items_[selected_].id);
  } else {
    ClearShown();
    deps_.view.EnableMacroSettings(false);
  }
  if (deps_.macro_deleted) deps_.macro_deleted(id);
}

void MacroRules::RenameMacro(int index, const std::wstring& text) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  const int id = items_[index].id;
  const bool blocked = ContainsForbiddenWord(text);
  // An empty or forbidden name is refused and the item's text rebuilt from the stored name.
  if (blocked || text.empty()) {
    deps_.view.ShowMessage(blocked ? macrotext::kBlockedName : macrotext::kInvalidName,
                           macrotext::kInvalidNameTitle);
    MacroData macro;
    deps_.store.GetMacro(id, macro);
    items_[index].text = Displayed(macro.name);
    deps_.view.SetMacroText(index, items_[index].text);
    return;
  }
  if (!deps_.store.RenameMacro(id, text)) {
    deps_.view.SetMacroText(index, items_[index].text);
    return;
  }
  items_[index].text = text;
  deps_.store.RenameMacroAssignments(id, text);
  if (deps_.macro_renamed) deps_.macro_renamed();
}

// Copies the macro row and its events, retargeted to the new id, under "<displayed name> -" made
// unique; the selection stays. Answers the new id, or 0 when the source has no row or the add
// fails.
int MacroRules::CopyMacro(int sourceId) {
  MacroData source;
  if (!deps_.store.GetMacro(sourceId, source)) return 0;
  std::vector<std::wstring> taken;
  for (const MacroItem& item : items_) taken.push_back(item.text);
  MacroData copy = source;
  copy.name = MakeUniqueName(Displayed(source.name) + L" -", taken);
  const int id = deps_.store.AddMacroData(copy);
  if (id <= 0) return 0;
  std::vector<MacroRecordData> records;
  deps_.store.LoadMacroRecords(sourceId, records);
  for (MacroRecordData& record : records) record.macro_id = id;
  deps_.store.AddMacroRecords(records);
  items_.push_back({id, copy.name});
  deps_.view.ShowMacroList(items_, selected_);
  return id;
}

void MacroRules::DuplicateMacro() {
  const int id = SelectedMacro();
  if (recording_ || id <= 0) return;
  // The source is remembered before copying, so Copy again repeats from this macro and not from
  // the copy.
  copy_source_ = id;
  CopyMacro(id);
}

void MacroRules::CopyAgain() {
  if (recording_ || copy_source_ <= 0) return;
  CopyMacro(copy_source_);
}

// ---------------------------------------------------------------------------------------
// Settings

void MacroRules::SaveMacroSettings() {
  const int id = SelectedMacro();
  if (id <= 0) return;
  MacroData macro;
  macro.macro_id = id;
  macro.play_times = DecimalOrZero(deps_.view.PlayCountText());
  if (macro.play_times < kMinPlayTimes || macro.play_times > kMaxPlayTimes) {
    macro.play_times = std::clamp(macro.play_times, kMinPlayTimes, kMaxPlayTimes);
    deps_.view.SetPlayCountText(std::to_wstring(macro.play_times));
  }
  const int mode = deps_.view.CheckedDelayMode();
  // Modes outside 1 to 3 are stored as 1; the delay time is 10 ms unless mode 3 takes it from the
  // fixed-delay edit.
  macro.delay_type = mode >= 1 && mode <= 3 ? mode : 1;
  macro.delay_time = kDefaultFixedDelayMs;
  if (macro.delay_type == 3) macro.delay_time = DecimalOrZero(deps_.view.FixedDelayText());
  deps_.store.UpdateMacroSettings(macro);
}

// ---------------------------------------------------------------------------------------
// Events

void MacroRules::ShowRowsAndSave(int selected) {
  selected_row_ = selected;
  deps_.view.ShowRows(rows_, selected);
  SaveMacroEvents();
}

void MacroRules::MoveEventUp(int row) {
  if (recording_ || row <= 0 || row >= static_cast<int>(rows_.size())) return;
  std::swap(rows_[row], rows_[row - 1]);
  ShowRowsAndSave(row - 1);
}

void MacroRules::MoveEventDown(int row) {
  if (recording_ || row < 0 || row + 1 >= static_cast<int>(rows_.size())) return;
  std::swap(rows_[row], rows_[row + 1]);
  ShowRowsAndSave(row + 1);
}

void MacroRules::DeleteEvent(int row) {
  if (recording_ || row < 0 || row >= static_cast<int>(rows_.size())) return;
  rows_.erase(rows_.begin() + row);
  // The row that moved into the deleted place is selected; deleting row 2 of three leaves no
  // selection.
  ShowRowsAndSave(row < static_cast<int>(rows_.size()) ? row : -1);
}

void MacroRules::CommitRowDelay(int row, int delayMs) {
  if (recording_ || row < 0 || row >= static_cast<int>(rows_.size())) return;
  // Above the recording's cap every family would play something else than the list shows.
  rows_[row].delay = ClampDelay(delayMs);
  ShowRowsAndSave(row);
}

void MacroRules::SaveMacroEvents() {
  const int id = SelectedMacro();
  if (id <= 0) return;
  // Rewrites all stored events from the rows, record_index 0, 1, 2 and on in row order; an empty
  // row list empties the macro.
  deps_.store.DeleteMacroRecords(id);
  std::vector<MacroRecordData> records;
  records.reserve(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) {
    MacroRecordData record;
    record.macro_id = id;
    record.type = rows_[i].type;
    record.record_index = static_cast<int>(i);
    record.desc = rows_[i].desc;
    record.value = rows_[i].value;
    record.delay_time = rows_[i].delay;
    records.push_back(std::move(record));
  }
  deps_.store.AddMacroRecords(records);
}

// ---------------------------------------------------------------------------------------
// Recording

void MacroRules::StartRecording() {
  const int id = SelectedMacro();
  if (recording_ || id <= 0) return;
  // The count comes from the store, not the rows, and recording is refused when the macro already
  // holds the limit.
  event_count_ = deps_.store.CountMacroEvents(id);
  if (event_count_ >= Limit()) {
    deps_.view.ShowMessage(macrotext::kMacroFull, macrotext::kMacroFullTitle);
    return;
  }
  const int mode = deps_.view.CheckedDelayMode();
  delay_mode_ = mode >= 1 && mode <= 3 ? mode : 1;
  fixed_delay_ = kDefaultFixedDelayMs;
  // The delay mode is read once here; mode 3's fixed delay falls back to 10 ms without a number
  // and is capped, so 50000 becomes 31000.
  if (delay_mode_ == 3)
    fixed_delay_ =
        ClampDelay(ParseDecimal(deps_.view.FixedDelayText()).value_or(kDefaultFixedDelayMs));
  previous_time_.reset();
  decoder_.Reset();
  recording_ = true;
  deps_.view.ShowRecording(true);
}

void MacroRules::StopRecording() {
  if (!recording_) return;
  recording_ = false;
  previous_time_.reset();
  decoder_.Reset();
  deps_.view.ShowRecording(false);
  SaveMacroEvents();
}

void MacroRules::OnFocusLost() { StopRecording(); }

bool MacroRules::OnRecordingKey(int scancode, bool released, uint32_t timestampMs) {
  if (!recording_) return false;
  const std::optional<RecordedKey> key = decoder_.Decode(scancode, released);
  // Repeats and scancodes the decoder yields nothing for are taken without adding a row.
  if (!key || key->kind == kRecordedRepeat) return true;

  int measured = 0;
  if (previous_time_) {
    // Unsigned difference: right across the 49-day wrap of a 32-bit millisecond counter.
    const uint32_t elapsed = timestampMs - *previous_time_;
    // Keys at 1000 and 1250 ms give 250; a gap over 31000 ms is kept as 31000.
    measured = elapsed > static_cast<uint32_t>(kMaxRecordedDelayMs)
                   ? kMaxRecordedDelayMs
                   : static_cast<int>(elapsed);
  }
  previous_time_ = timestampMs;

  // Mode 1 uses the measured gap, mode 3 the fixed delay, mode 2 none; the pause is stored on the
  // previous row as the wait after that event, and the new row starts at 0.
  const int delay = delay_mode_ == 1 ? measured : delay_mode_ == 3 ? fixed_delay_ : 0;
  // A zero delay, or a first event with no row before it, leaves the delays as they were.
  if (delay != 0 && !rows_.empty()) rows_.back().delay = delay;
  rows_.push_back(
      {key->name, key->released ? MACRO_EVENT_RELEASE : MACRO_EVENT_PRESS, key->vk, 0});
  deps_.view.ShowRows(rows_, -1);

  // The count began at the stored events; at the limit recording stops, saving the rows, before
  // the message shows.
  if (++event_count_ >= Limit()) {
    StopRecording();
    deps_.view.ShowMessage(macrotext::kMacroFull, macrotext::kMacroFullTitle);
  }
  return true;
}
