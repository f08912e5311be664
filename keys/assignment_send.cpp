/*
 * Turns a stored key assignment into what the uploads send. It looks up the key's table position
 * in the model and drops values too large for their command byte; it also sorts kinds into the
 * macro or function group and maps each kind to its tip title.
 */
#include "keys/assignment_send.h"

#include "device/keyboard_model.h"
#include "keys/keys_rules.h"
#include "protocol/command_codes.h"

bool ValueFitsItsByte(int macroType, int macroValue) {
  if (IsMacroGroup(macroType)) return true;
  return macroValue <= 0xFF;
}

AssignmentToSend ToSend(const KeyMacroData& row, const KeyboardModel& model) {
  AssignmentToSend key;
  key.fnLayer = row.fn_layer;
  key.keyCode = row.key_code;
  const auto index = model.keyIndexByCode.find(row.key_code);
  // A key code missing from the model's table gets index -1.
  key.keyIndex = index == model.keyIndexByCode.end() ? -1 : index->second;
  // A value that does not fit, e.g. type 2 with value 300, leaves type and value at
  // AssignmentToSend's defaults.
  if (ValueFitsItsByte(row.macro_type, row.macro_value)) {
    key.macroType = row.macro_type;
    key.macroValue = row.macro_value;
  }
  return key;
}

bool IsMacroGroup(int macroType) {
  return macroType == ASSIGN_MACRO || macroType == ASSIGN_SHORTCUT;
}

int TipTitleOf(int macroType) {
  switch (macroType) {
    case 1: return keytext::kTitleDisabled;
    case 2:
    case 12: return keytext::kTitleFunction;
    case 3: return keytext::kTitleMacro;
    case 5: return keytext::kTitleMouse;
    case 6: return keytext::kTitleSecondList;
    case 7: return keytext::kTitleShortcut;
    case 8: return keytext::kTitleProgram;
    case 9: return keytext::kTitleWeb;
    case 10: return keytext::kTitleText;
    // SaveAndShowAssignment puts kTipOtherTitle in place of this 0.
    default: return 0;
  }
}
