/*
 * Builds the lookup that reads a stored macro for a key to play: the macro row's play count and
 * each recorded event in stored order, with its virtual key turned into a HID usage.
 */
#include "keys/macro_lookup.h"

#include "protocol/key_codes.h"
#include "store/data_store.h"

MacroLookup MakeMacroLookup(DataStore& store) {
  return [&store](int macroId) -> std::optional<MacroContent> {
    MacroData macro;
    // Ids of 0 or below answer nothing without asking the store.
    if (macroId <= 0 || !store.GetMacro(macroId, macro)) return std::nullopt;
    std::vector<MacroRecordData> records;
    store.LoadMacroRecords(macroId, records);  // in record_index order
    MacroContent content;
    content.playTimes = macro.play_times;
    content.events.reserve(records.size());
    for (const MacroRecordData& record : records) {
      MacroEvent event;
      event.type = record.type;
      event.usage = static_cast<uint8_t>(VkToHidUsage(record.value));
      event.delayMs = record.delay_time;
      content.events.push_back(event);
    }
    return content;
  };
}
