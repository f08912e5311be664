/*
 * Each family check loads the database's assignments for the profile and turns unsendable plain
 * values into defaults with Sendable. It then builds what the keyboard should hold and compares
 * that with one snapshot of the simulated keyboard, appending a readable line per mismatch. Macro
 * and shortcut keys are compared by their press and release strokes, which Expected builds from
 * the database and Held builds from the keyboard. DeviceDifferences picks the check from the
 * keyboard's family, and a family that uploads no keys yields no differences.
 */
#pragma once
// Compares what a simulated keyboard holds with what the database says it should hold for
// the current profile and layer, in the keyboard's command family:
//   framed   - every assignment of both layers, as a value or a macro, and nothing else;
//   report-7 - the current layer's keys in the slots of their group, and nothing else;
//   opcode   - the current layer's key table and the macros its slots play.
// An assignment whose value does not fit a byte is expected as the key's default. The answer
// lists the differences, one line each; empty means the keyboard is in line.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "device/keyboard_model.h"
#include "emulator/simulated_keyboard.h"
#include "protocol/assignment_to_send.h"
#include "protocol/command_codes.h"
#include "protocol/family_table.h"
#include "protocol/shortcuts.h"
#include "store/data_store.h"

namespace device_checker {

// One key event of a played macro; the defaulted equality lets whole stroke lists be compared with
// ==.
struct Stroke {
  int usage = 0;
  bool pressed = true;
  bool operator==(const Stroke&) const = default;
};

// These are the types whose value names a macro or shortcut rather than a key value, so the
// keyboard holds them as played events, not as one byte.
inline bool IsBlock(int type) { return type == ASSIGN_MACRO || type == ASSIGN_SHORTCUT; }

// What a key of type 3 or 7 plays, as (usage, pressed) strokes.
inline std::vector<Stroke> Expected(const KeyMacroData& row, const MacroLookup& lookup) {
  std::vector<Stroke> strokes;
  if (row.macro_type == ASSIGN_SHORTCUT) {
    for (const ShortcutStroke& s : ShortcutStrokes(row.macro_value))
      strokes.push_back({s.usage, !s.released});
    return strokes;
  }
  // With no lookup, or when the lookup finds no macro, the expected list is empty, so only a
  // keyboard macro without strokes matches.
  if (!lookup) return strokes;
  if (auto content = lookup(row.macro_value)) {
    // Only press and release events count; any other macro event is left out of the comparison.
    for (const MacroEvent& e : content->events)
      if (e.type == MACRO_EVENT_PRESS || e.type == MACRO_EVENT_RELEASE)
        strokes.push_back({e.usage, e.type == MACRO_EVENT_PRESS});
  }
  return strokes;
}

inline std::vector<Stroke> Held(const SimMacro& macro) {
  std::vector<Stroke> strokes;
  for (const SimMacroEvent& e : macro.events) strokes.push_back({e.usage, e.pressed});
  return strokes;
}

// The rows as the keyboard should hold them: unsendable values become the default.
inline std::vector<KeyMacroData> Sendable(std::vector<KeyMacroData> rows) {
  for (KeyMacroData& row : rows) {
    // Blocks keep any value because it names a macro or shortcut. For example, a plain row with
    // value 0x1A5 comes back as type default, value 0.
    if (!IsBlock(row.macro_type) && row.macro_value > 0xFF) {
      row.macro_type = ASSIGN_DEFAULT;
      row.macro_value = 0;
    }
  }
  return rows;
}

inline std::string Key(int layer, int code) {
  std::ostringstream out;
  // Gives, for example, "layer 1 key 30".
  out << "layer " << layer << " key " << code;
  return out.str();
}

inline void CheckFramed(const SimKeyboardState& state, DataStore& store, int profile,
                        const MacroLookup& lookup, std::vector<std::string>& diffs) {
  std::map<std::pair<int, int>, KeyMacroData> wanted;
  for (int layer = 0; layer <= 1; ++layer) {
    std::vector<KeyMacroData> rows;
    store.LoadLayerAssignments(profile, layer, rows);
    // Default rows are dropped, so a key left at its default must show no value and no macro on
    // the keyboard.
    for (const KeyMacroData& row : Sendable(rows))
      if (row.macro_type != ASSIGN_DEFAULT) wanted[{layer, row.key_code}] = row;
  }
  for (const auto& [at, row] : wanted) {
    const std::string where = Key(at.first, at.second);
    const auto macro = state.macros.find(at);
    const auto value = state.keyValues.find(at);
    if (IsBlock(row.macro_type)) {
      if (macro == state.macros.end()) {
        diffs.push_back(where + ": macro missing");
      } else if (Held(macro->second) != Expected(row, lookup)) {
        diffs.push_back(where + ": macro plays other events");
      }
    } else if (value == state.keyValues.end() || value->second != row.macro_value) {
      diffs.push_back(
          where + ": value " +
          (value == state.keyValues.end() ? std::string("none") : std::to_string(value->second)) +
          ", database " + std::to_string(row.macro_value));
    }
  }
  // A value of 0 at a key the database does not list is tolerated; any other value there is stray.
  for (const auto& [at, value] : state.keyValues)
    if (value != 0 && !wanted.count(at))
      diffs.push_back(Key(at.first, at.second) + ": stray value");
  // A macro is stray when its key is absent from the database or holds a plain value there.
  // count() is checked first, so wanted[at] never adds an entry.
  for (const auto& [at, macro] : state.macros)
    if (!wanted.count(at) || !IsBlock(wanted[at].macro_type))
      diffs.push_back(Key(at.first, at.second) + ": stray macro");
}

inline void CheckReport7(const SimKeyboardState& state, DataStore& store, int profile, int layer,
                         const MacroLookup& lookup, std::vector<std::string>& diffs) {
  std::vector<KeyMacroData> rows;
  store.LoadLayerAssignments(profile, layer, rows);
  std::map<int, KeyMacroData> wanted;
  for (const KeyMacroData& row : Sendable(rows))
    if (row.macro_type != ASSIGN_DEFAULT) wanted[row.key_code] = row;
  std::map<int, int> macroSlotOf, keySlotOf;
  // Slots are numbered from 1: the table holds the macro slots first and the key slots right after
  // them, so key slot 1 is slotTable[R7_MACRO_SLOTS + 1]. Code 0 marks an empty slot.
  for (int slot = 1; slot <= R7_MACRO_SLOTS; ++slot) {
    const int code = state.slotTable[slot];
    if (code == 0) continue;
    // A code found in two slots is reported, and the later slot wins in the map.
    if (macroSlotOf.count(code)) diffs.push_back(Key(layer, code) + ": in two macro slots");
    macroSlotOf[code] = slot;
  }
  for (int slot = 1; slot <= R7_KEY_SLOTS; ++slot) {
    const int code = state.slotTable[R7_MACRO_SLOTS + slot];
    if (code == 0) continue;
    if (keySlotOf.count(code)) diffs.push_back(Key(layer, code) + ": in two key slots");
    keySlotOf[code] = slot;
  }
  for (const auto& [code, row] : wanted) {
    const std::string where = Key(layer, code);
    // A macro or shortcut key must sit only in a macro slot, and that slot must play the expected
    // strokes.
    if (IsBlock(row.macro_type)) {
      if (keySlotOf.count(code)) diffs.push_back(where + ": left in a key slot");
      const auto slot = macroSlotOf.find(code);
      if (slot == macroSlotOf.end()) {
        diffs.push_back(where + ": in no macro slot");
        continue;
      }
      const auto macro = state.macroSlots.find(slot->second);
      if (macro == state.macroSlots.end() || Held(macro->second) != Expected(row, lookup))
        diffs.push_back(where + ": macro slot plays other events");
    } else {
      // A plain key must sit only in a key slot whose stored value equals the database value.
      if (macroSlotOf.count(code)) diffs.push_back(where + ": left in a macro slot");
      const auto slot = keySlotOf.find(code);
      if (slot == keySlotOf.end()) {
        diffs.push_back(where + ": in no key slot");
        continue;
      }
      const auto held = state.keySlots.find(slot->second);
      if (held == state.keySlots.end() || held->second.second != row.macro_value)
        diffs.push_back(where + ": key slot holds another value");
    }
  }
  // Slots holding a key that the database leaves at default or does not list are stray.
  for (const auto& [code, slot] : macroSlotOf)
    if (!wanted.count(code)) diffs.push_back(Key(layer, code) + ": stray macro slot");
  for (const auto& [code, slot] : keySlotOf)
    if (!wanted.count(code)) diffs.push_back(Key(layer, code) + ": stray key slot");
}

inline void CheckOpcode(const SimKeyboardState& state, DataStore& store, int profile, int layer,
                        const KeyboardModel& model, const MacroLookup& lookup,
                        std::vector<std::string>& diffs) {
  std::vector<KeyMacroData> rows;
  store.LoadLayerAssignments(profile, layer, rows);
  rows = Sendable(rows);
  // Entries start zeroed, so every key without a non-default row must read 0,0 on the keyboard.
  std::array<uint8_t, OP_KEY_TABLE_SIZE> table{};
  // Macros take slots from 0 in order, then shortcuts.
  int slot = 0;
  std::map<int, int> slotOf;
  // Rows for key 4 as a shortcut, then keys 5 and 6 as macros, give key 5 slot 0, key 6 slot 1 and
  // key 4 slot 2.
  for (int type : {ASSIGN_MACRO, ASSIGN_SHORTCUT})
    for (const KeyMacroData& row : rows)
      if (row.macro_type == type) slotOf[row.key_code] = slot++;
  for (const KeyMacroData& row : rows) {
    const auto index = model.keyIndexByCode.find(row.key_code);
    // Rows whose code has no index in the model, a negative index, or an entry pair past the
    // table's end are left out of the expected table.
    if (index == model.keyIndexByCode.end() || index->second < 0 ||
        2 * index->second + 1 >= static_cast<int>(table.size()))
      continue;
    // Each key index owns two bytes: the value or slot first, then a kind byte.
    uint8_t* entry = table.data() + 2 * index->second;
    // Type 2 rows store their value byte with kind 0x20. Key-function rows set only the kind byte
    // and leave the first byte 0.
    if (row.macro_type == 2) {
      entry[0] = static_cast<uint8_t>(row.macro_value);
      entry[1] = 0x20;
    } else if (row.macro_type == ASSIGN_KEY_FUNCTION) {
      entry[1] = 0x20;
    } else if (IsBlock(row.macro_type)) {
      // The slot number comes from slotOf, and the simulated keyboard's macro in that slot must
      // play the expected strokes.
      entry[0] = static_cast<uint8_t>(slotOf[row.key_code]);
      entry[1] = 0x40;
      const auto macro = state.opcodeMacros.find(slotOf[row.key_code]);
      if (macro == state.opcodeMacros.end() || Held(macro->second) != Expected(row, lookup))
        diffs.push_back(Key(layer, row.key_code) + ": macro slot plays other events");
    }
  }
  for (size_t i = 0; i < table.size(); i += 2) {
    // Differences are reported per two-byte entry, named by its key index i/2.
    if (table[i] != state.keyTable[i] || table[i + 1] != state.keyTable[i + 1])
      diffs.push_back("key table entry " + std::to_string(i / 2) + " differs");
  }
}

}  // namespace device_checker

// Takes a single snapshot of the keyboard state and runs the check for its family. profile and
// layer select the database rows; the framed check ignores layer and reads both layers.
inline std::vector<std::string> DeviceDifferences(const SimulatedKeyboard& keyboard,
                                                  DataStore& store, int profile, int layer,
                                                  const KeyboardModel& model,
                                                  const MacroLookup& lookup) {
  std::vector<std::string> diffs;
  const SimKeyboardState state = keyboard.State();
  switch (keyboard.Family().key_upload) {
    case KeyUploadKind::BothLayers:
      device_checker::CheckFramed(state, store, profile, lookup, diffs);
      break;
    case KeyUploadKind::Report7Slots:
      device_checker::CheckReport7(state, store, profile, layer, lookup, diffs);
      break;
    case KeyUploadKind::OpcodeTable:
      device_checker::CheckOpcode(state, store, profile, layer, model, lookup, diffs);
      break;
    case KeyUploadKind::None: break;
  }
  return diffs;
}
