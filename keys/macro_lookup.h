#pragma once
// What a macro key plays, read from the store: the macro's play count and its recorded
// events with their keys as HID usages.
#include "protocol/assignment_to_send.h"

class DataStore;

// A lookup over `store` (which must outlive it). Nothing for a macro id that has no row.
MacroLookup MakeMacroLookup(DataStore& store);
