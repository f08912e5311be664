#pragma once
// How one stored assignment goes to the keyboard, and how it is titled on the key page.
#include <string>

#include "protocol/assignment_to_send.h"
#include "store/records.h"

struct KeyboardModel;

// Whether the assignment's value fits the byte its command carries. Macros (type 3) and
// shortcuts (type 7) travel as blocks and always fit; every other value must be 0-255, or
// the keyboard would be given another function (the value's low byte).
bool ValueFitsItsByte(int macroType, int macroValue);

// The assignment as the uploads take it, with its key table position from the model. An
// assignment whose value does not fit is sent as the key's default.
AssignmentToSend ToSend(const KeyMacroData& row, const KeyboardModel& model);

// Macros and shortcuts: the group of report-7 macro slots; everything else assigned takes a
// function slot.
bool IsMacroGroup(int macroType);

// The tip title of a kind (text number); 0 for a kind shown without a tip.
int TipTitleOf(int macroType);
