// The worker's side of the key page: uploads in the keyboard's command family, the keys of
// deleted macros, page loading and the report-7 reconciliation.
#include <algorithm>
#include <set>

#include "device/keyboard_hid.h"
#include "device/keyboard_model.h"
#include "keys/assignment_send.h"
#include "keys/keys_rules.h"
#include "protocol/command_family.h"
#include "protocol/commands_framed.h"
#include "protocol/commands_opcode.h"
#include "protocol/commands_report7.h"
#include "protocol/macro_block.h"
#include "store/data_store.h"

namespace {

const KeyboardModel& EmptyModel() {
  static const KeyboardModel model;
  return model;
}

}  // namespace

std::vector<AssignmentToSend> KeysRules::KeysToSend(int layer) {
  std::vector<KeyMacroData> rows;
  if (layer == 0 || layer == 1) {
    deps_.store.LoadLayerAssignments(CurrentProfile(), layer, rows);
  } else {
    deps_.store.LoadProfileAssignments(CurrentProfile(), rows);
  }
  const KeyboardModel& model = deps_.model ? deps_.model() : EmptyModel();
  std::vector<AssignmentToSend> keys;
  keys.reserve(rows.size());
  for (const KeyMacroData& row : rows) keys.push_back(ToSend(row, model));
  return keys;
}

int KeysRules::DeviceType() const { return deps_.device_type ? deps_.device_type() : 0; }

const CommandFamilyRecord& KeysRules::Family() const {
  return FamilyOf(DeviceType(), deps_.hid.ConnectionMode());
}

bool KeysRules::SendAndNote(const ReportSequence& reports, std::vector<uint8_t>* reply) {
  if (reports.empty()) return true;
  const bool sent = deps_.hid.SendSequence(reports, reply);
  if (!sent) {
    std::lock_guard guard(pending_lock_);
    upload_incomplete_ = true;
  }
  return sent;
}

bool KeysRules::FullUpload() {
  const CommandFamilyRecord& family = Family();
  if (family.key_upload == KeyUploadKind::None) return true;
  const int layer = CurrentLayer();
  const std::vector<AssignmentToSend> keys =
      KeysToSend(family.key_upload == KeyUploadKind::BothLayers ? -1 : layer);
  {
    // What this upload sends covers whatever an earlier one left unsent.
    std::lock_guard guard(pending_lock_);
    upload_incomplete_ = false;
  }
  return SendAndNote(FullKeyUpload(DeviceType(), keys, layer, lookup_));
}

void KeysRules::RunSendKeys() {
  Pending work;
  {
    std::lock_guard guard(pending_lock_);
    std::swap(work, pending_);
  }
  if (work.full || work.keys.empty()) {
    FullUpload();
    return;
  }
  std::set<int> layersSent;  // the opcode family sends a whole layer per edit
  for (const PendingKey& key : work.keys) {
    if (Family().key_upload == KeyUploadKind::OpcodeTable && !layersSent.insert(key.layer).second)
      continue;
    SendSingleKey(key);
  }
}

bool KeysRules::SendSingleKey(const PendingKey& pending) {
  // The keyboard holds the current profile; a profile change uploads it whole.
  if (pending.profile != CurrentProfile()) return true;
  const CommandFamilyRecord& family = Family();
  KeyMacroData row;
  if (!deps_.store.GetKeyAssignment(pending.profile, pending.layer, pending.keyCode, row)) {
    row = KeyMacroData();
    row.profile = pending.profile;
    row.fn_layer = pending.layer;
    row.key_code = pending.keyCode;
  }
  const AssignmentToSend key = ToSend(row, deps_.model ? deps_.model() : EmptyModel());
  switch (family.key_upload) {
    case KeyUploadKind::BothLayers: {
      ReportSequence reports = FrKeyAssignment(key, lookup_);
      if (!reports.empty()) reports.front().pauseBeforeMs += PAUSE_SINGLE_KEY_BEFORE_MS;
      return SendAndNote(reports);
    }
    case KeyUploadKind::Report7Slots:
      // Only the current layer lives in the slots.
      if (pending.layer != CurrentLayer()) return true;
      return SendReport7Key(key);
    case KeyUploadKind::OpcodeTable:
      if (pending.layer != CurrentLayer()) return true;
      return SendAndNote(OpKeyUpload(KeysToSend(pending.layer), lookup_));
    case KeyUploadKind::None: return true;
  }
  return true;
}

bool KeysRules::SendReport7Key(const AssignmentToSend& key) {
  std::vector<uint8_t> reply;
  if (!SendAndNote({R7ReadSlots()}, &reply)) return false;
  const std::optional<Report7SlotTable> table = Report7SlotTable::Parse(reply.data(), reply.size());
  if (!table) {
    // Without the table no slot can be chosen safely; the next connection uploads.
    std::lock_guard guard(pending_lock_);
    upload_incomplete_ = true;
    return false;
  }
  const bool assigned = key.macroType != ASSIGN_DEFAULT;
  const bool macroGroup = IsMacroGroup(key.macroType);
  ReportSequence reports;
  // A key that leaves a group (or goes back to its default) frees its slot there, so the
  // keyboard does not go on playing what the database no longer holds.
  for (int slot = 1; slot <= R7_MACRO_SLOTS; ++slot) {
    if (table->MacroSlotOwner(slot) == key.keyCode && (!assigned || !macroGroup))
      Append(reports, R7MacroData(Report7MacroBlock(slot, 0, nullptr)));
  }
  for (int slot = 1; slot <= R7_KEY_SLOTS; ++slot) {
    if (table->KeySlotOwner(slot) == key.keyCode && (!assigned || macroGroup)) {
      if (auto free = R7SetKey(slot, 0, ASSIGN_DEFAULT, 0)) reports.push_back(*free);
    }
  }
  if (assigned) {
    const int slot = macroGroup ? table->MacroSlotFor(key.keyCode) : table->KeySlotFor(key.keyCode);
    if (slot > 0) Append(reports, R7KeyAssignment(key, slot, lookup_));
  }
  if (reports.empty()) return true;
  reports.front().pauseBeforeMs += PAUSE_R7_AFTER_READ_SLOTS_MS;
  return SendAndNote(reports);
}

void KeysRules::ClearDeletedMacro(int macroId) {
  if (macroId <= 0) return;
  bool ask;
  {
    std::lock_guard guard(pending_lock_);
    ask = deleted_macros_.empty();
    if (std::find(deleted_macros_.begin(), deleted_macros_.end(), macroId) == deleted_macros_.end())
      deleted_macros_.push_back(macroId);
  }
  if (ask) deps_.view.QueueTask(KeysTask::kClearDeletedMacro);
}

void KeysRules::ResendAllKeys() { deps_.view.QueueTask(KeysTask::kResendAllKeys); }

void KeysRules::RunClearDeletedMacros() {
  std::vector<int> ids;
  {
    std::lock_guard guard(pending_lock_);
    ids.swap(deleted_macros_);
  }
  ClearMacros(ids);
}

void KeysRules::ClearMacros(const std::vector<int>& ids) {
  if (ids.empty()) return;
  const bool framed = Family().key_upload == KeyUploadKind::BothLayers;
  const int profile = CurrentProfile();
  bool touched = false;
  ReportSequence resets;
  // The keyboard holds the current profile, on both layers.
  for (int layer = 0; layer <= 1; ++layer) {
    std::vector<KeyMacroData> rows;
    deps_.store.LoadLayerAssignments(profile, layer, rows);
    for (const KeyMacroData& row : rows) {
      if (row.macro_type != ASSIGN_MACRO ||
          std::find(ids.begin(), ids.end(), row.macro_value) == ids.end())
        continue;
      touched = true;
      if (!framed) continue;
      if (auto reset = FrSetKey(layer, row.key_code, ASSIGN_DEFAULT, 0)) {
        reset->pauseBeforeMs += PAUSE_FULL_UPLOAD_KEY_MS;
        resets.push_back(*reset);
      }
    }
  }
  SendAndNote(resets);
  // Every profile's keys of the macro go back to their default.
  for (int id : ids) deps_.store.DeleteMacroAssignments(id);
  // The other families hold the layer as one table: it is sent again without the macro.
  if (touched && !framed) FullUpload();
}

void KeysRules::RunResendAllKeys() { FullUpload(); }

void KeysRules::NoteKeyboardLost() {
  std::lock_guard guard(pending_lock_);
  upload_incomplete_ = true;
}

void KeysRules::ReadBattery() {
  std::vector<uint8_t> reply;
  if (!deps_.hid.Send(FrGetStatus(TransportOp::WriteFrameQuickRead), &reply)) return;
  if (!HasFrameMagic(reply.data(), reply.size()) || reply.size() <= FR_STATUS_LINK_OFFSET) return;
  const int battery = reply[FR_STATUS_BATTERY_OFFSET];
  if (reply[FR_STATUS_LINK_OFFSET] == 0 || battery > FR_BATTERY_MAX) return;
  if (deps_.show_battery) deps_.show_battery(battery);
}

void KeysRules::LoadKeyPage() {
  const CommandFamilyRecord& family = Family();
  std::optional<Report7SlotTable> table;
  if (family.reads_slot_table) {
    std::vector<uint8_t> reply;
    // A failed or short read leaves no table: nothing is taken from it.
    if (deps_.hid.SendSequence({R7ReadSlots()}, &reply))
      table = Report7SlotTable::Parse(reply.data(), reply.size());
  } else if (family.family == CommandFamily::Framed) {
    ReadBattery();
  }
  LoadProfileListThen(&table);
}

void KeysRules::BringInLine(const std::optional<Report7SlotTable>& table) {
  std::vector<int> deleted;
  bool redo;
  {
    std::lock_guard guard(pending_lock_);
    deleted.swap(deleted_macros_);
    // Work the worker dropped while the keyboard was away, or an upload cut short.
    redo = upload_incomplete_ || !pending_.Empty();
    if (redo) pending_ = Pending();
  }
  ClearMacros(deleted);
  if (redo) {
    FullUpload();
  } else if (table) {
    Reconcile(*table);
  }
}

void KeysRules::Reconcile(const Report7SlotTable& table) {
  const std::vector<int> held = table.HeldKeyCodes();
  const int profile = CurrentProfile();
  if (held.empty()) {
    deps_.store.DeleteProfileAssignments(profile);
    return;
  }
  std::vector<KeyMacroData> rows;
  deps_.store.LoadLayerAssignments(profile, CurrentLayer(), rows);
  for (KeyMacroData row : rows) {
    if (std::find(held.begin(), held.end(), row.key_code) != held.end()) continue;
    row.macro_value = 0;
    row.macro_value2 = 0;
    deps_.store.SaveKeyAssignment(row);  // zero values: the row goes
  }
}
