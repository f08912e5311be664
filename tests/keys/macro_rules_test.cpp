/*
 * Tests MacroRules through MacroRig, using a RecordingMacroView whose fields both record what is
 * shown and hold what the controls would return. Tests set playCount, delayMode or fixedDelay
 * before calling the rules, feed key events through Type while recording, and then check the
 * view's rows and the stored records side by side. The later tests also connect the key rules,
 * assign a macro to a key, run the queued tasks and compare the simulated keyboard with the store.
 * Every case for each device type builds a fresh rig.
 */
#include <gtest/gtest.h>

#include "macro_rig.h"
#include "protocol/macro_delay.h"

namespace {

// The delay column as shown, in row order, for comparing with the stored records.
std::vector<int> Delays(const std::vector<MacroRow>& rows) {
  std::vector<int> delays;
  for (const MacroRow& row : rows) delays.push_back(row.delay);
  return delays;
}

std::vector<int> Values(const std::vector<MacroRecordData>& records) {
  std::vector<int> values;
  for (const MacroRecordData& r : records) values.push_back(r.value);
  return values;
}

// A rig with one new macro selected.
struct OneMacro : MacroRig {
  // The list is loaded before NewMacro so the new macro is appended and selected, and its id is
  // then read back from the selection.
  explicit OneMacro(int deviceType = 301) : MacroRig(deviceType) {
    macros->LoadMacroList();
    macros->NewMacro();
    id = macros->SelectedMacro();
  }
  int id = 0;
};

}  // namespace

TEST(MacroList, ANewMacroTakesTheFirstFreeNumberWithDefaultSettingsAndNoEvents) {
  MacroRig rig;
  // "Macro 2" is taken, so the first free number is 1. The new macro is appended at index 1 and
  // selected.
  rig.store.AddMacro(L"Macro 2");
  rig.macros->LoadMacroList();
  rig.macros->NewMacro();
  ASSERT_EQ(rig.macroView.items.size(), 2u);
  EXPECT_EQ(rig.macroView.items[1].text, L"Macro 1");
  EXPECT_EQ(rig.macroView.selected, 1);
  MacroData stored;
  ASSERT_TRUE(rig.store.GetMacro(rig.macros->SelectedMacro(), stored));
  EXPECT_EQ(stored.name, L"Macro 1");
  EXPECT_EQ(stored.play_times, 1);
  EXPECT_EQ(stored.delay_type, 1);
  EXPECT_TRUE(rig.Records(stored.macro_id).empty());
  EXPECT_EQ(rig.macroView.settings, MacroSettingsShown{});
  EXPECT_TRUE(rig.macroView.settingsEnabled);
}

TEST(MacroList, LoadingShowsTheFirstMacroWithItsSettingsAndEventsInTheirOrder) {
  MacroRig rig;
  MacroData fixed;
  fixed.name = L"Fixed";
  fixed.play_times = 7;
  fixed.delay_type = 3;
  fixed.delay_time = 45;
  const int id = rig.store.AddMacroData(fixed);
  // The records are added out of order (index 1 first), and the rows come out sorted by
  // record_index. The settings read back as {"7", 3, "45", true}.
  rig.store.AddMacroRecords({{0, id, 3, 1, kVkB, 5, L"B"}, {0, id, 2, 0, kVkA, 9, L"A"}});
  rig.macros->LoadMacroList();
  EXPECT_EQ(rig.macroView.selected, 0);
  EXPECT_EQ(rig.macroView.settings, (MacroSettingsShown{L"7", 3, L"45", true}));
  EXPECT_EQ(rig.macroView.rows,
            (std::vector<MacroRow>{{L"A", 2, kVkA, 9}, {L"B", 3, kVkB, 5}}));
}

TEST(MacroList, DuplicatingNamesTheCopyAfterTheSourceAndCopyAgainKeepsTheSelection) {
  OneMacro rig;
  rig.macros->RenameMacro(0, L"N");
  // Mode 2 records zero delays, which keeps the copied events simple to compare.
  rig.macroView.delayMode = 2;
  rig.macros->StartRecording();
  rig.Type({{kScanA, false, 0}, {kScanA, true, 5}});
  rig.macros->StopRecording();
  rig.macros->NewMacro();  // a second macro, selected
  rig.macros->SelectMacro(0);
  EXPECT_FALSE(rig.macros->OffersCopyAgain());
  rig.macros->DuplicateMacro();
  EXPECT_TRUE(rig.macros->OffersCopyAgain());
  rig.macros->CopyAgain();
  std::vector<std::wstring> names;
  for (const MacroItem& item : rig.macroView.items) names.push_back(item.text);
  // Both copies are appended at the end and named from their source with " - 1" and " - 2". The
  // selection stays on the source.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"N", L"Macro 1", L"N - 1", L"N - 2"}));
  EXPECT_EQ(rig.macroView.selected, 0);
  for (int copy : {2, 3})
    EXPECT_EQ(Values(rig.Records(rig.macroView.items[copy].id)),
              (std::vector<int>{kVkA, kVkA}));
  // Showing another macro forgets the copy source.
  rig.macros->SelectMacro(1);
  EXPECT_FALSE(rig.macros->OffersCopyAgain());
}

TEST(MacroList, AnEmptyOrBlockedRenameRestoresTheStoredName) {
  struct Case {
    std::wstring text;
    int message;
  };
  // An empty name gives message 330 and the second text gives 621, both under title 33.
  for (const Case& c : {Case{L"", 330}, Case{L"My PORN keys", 621}}) {
    OneMacro rig;
    rig.macros->RenameMacro(0, c.text);
    EXPECT_EQ(rig.macroView.messages, (std::vector<std::pair<int, int>>{{c.message, 33}}));
    EXPECT_EQ(rig.macroView.items[0].text, L"Macro 1");
    MacroData stored;
    rig.store.GetMacro(rig.id, stored);
    EXPECT_EQ(stored.name, L"Macro 1");
    // A refused rename never reaches the rename callback.
    EXPECT_EQ(rig.renames, 0);
  }
}

TEST(MacroList, ARenameReachesTheKeysThatPlayTheMacro) {
  OneMacro rig;
  rig.Connect();
  rig.Store(0, 30, 3, rig.id);
  rig.macros->RenameMacro(0, L"Привет 你好");
  // Key rows that play the macro (type 3 with its id) take the new name as their desc, and the
  // callback runs once.
  EXPECT_EQ(rig.Rows(0)[0].macro_desc, L"Привет 你好");
  EXPECT_EQ(rig.renames, 1);
}

TEST(Settings, PlayCountIsKeptWithinOneToNinetyNineAndTheEditRewritten) {
  struct Case {
    std::wstring typed;
    int stored;
    std::wstring shown;
  };
  // {typed, stored, shown}: 0 becomes 1, 250 becomes 99, 12 stays, and text that is not a number
  // becomes 1. The edit is rewritten with the stored value.
  for (const Case& c : {Case{L"0", 1, L"1"}, Case{L"250", 99, L"99"}, Case{L"12", 12, L"12"},
                        Case{L"x", 1, L"1"}}) {
    OneMacro rig;
    rig.macroView.playCount = c.typed;
    rig.macroView.delayMode = 3;
    rig.macroView.fixedDelay = L"70";
    rig.macros->SaveMacroSettings();
    MacroData stored;
    rig.store.GetMacro(rig.id, stored);
    EXPECT_EQ(stored.play_times, c.stored) << c.typed;
    EXPECT_EQ(rig.macroView.playCount, c.shown) << c.typed;
    EXPECT_EQ(stored.delay_type, 3);
    EXPECT_EQ(stored.delay_time, 70);
  }
}

TEST(Recording, DelayModesGiveTheirDelays) {
  struct Case {
    int mode;
    std::wstring fixed;
    std::vector<int> delays;
  };
  // a down at 1 s, a up 50 ms later, b down 40 s later, b up 20 ms later.
  const std::vector<MacroRig::KeyEvent> keys = {
      {kScanA, false, 1000}, {kScanA, true, 1050}, {kScanB, false, 41050}, {kScanB, true, 41070}};
  // Mode 1 takes each event's gap to the next one: 1050-1000=50; 40000 ms, capped to 31000; 20;
  // and 0 for the last event. Mode 2 is all zeros. Mode 3 uses the fixed value for every event but
  // the last, and the unreadable "soon" gives 10.
  for (const Case& c : {Case{1, L"", {50, 31000, 20, 0}}, Case{2, L"", {0, 0, 0, 0}},
                        Case{3, L"25", {25, 25, 25, 0}}, Case{3, L"soon", {10, 10, 10, 0}}}) {
    OneMacro rig;
    rig.macroView.delayMode = c.mode;
    rig.macroView.fixedDelay = c.fixed;
    rig.macros->StartRecording();
    rig.Type(keys);
    rig.macros->StopRecording();
    EXPECT_EQ(Delays(rig.macroView.rows), c.delays) << c.mode;
    std::vector<int> stored;
    for (const MacroRecordData& r : rig.Records(rig.id)) stored.push_back(r.delay_time);
    EXPECT_EQ(stored, c.delays) << c.mode;
  }
}

TEST(Recording, RepeatsAreDroppedModifiersAreLeftHandedAndEveryKeyIsSwallowed) {
  OneMacro rig;
  rig.macros->StartRecording();
  EXPECT_EQ(rig.macroView.recording, std::vector<bool>{true});
  // The LShift scancode records as the left-shift key, the B presses at 40 and 70 are repeats and
  // are dropped, and keypad 1 records value 0x61.
  rig.Type({{kScanLShift, false, 0},
            {kScanB, false, 10},
            {kScanB, false, 40},  // auto-repeat
            {kScanB, false, 70},
            {kScanB, true, 80},
            {kScanLShift, true, 90},
            {kScanTab, false, 100},
            {kScanTab, true, 110},
            {kScanKeypad1, false, 120},
            {kScanKeypad1, true, 130}});
  rig.macros->StopRecording();
  EXPECT_EQ(rig.macroView.recording, (std::vector<bool>{true, false}));
  std::vector<std::pair<int, int>> events;
  for (const MacroRecordData& r : rig.Records(rig.id)) events.push_back({r.type, r.value});
  EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{2, kVkLShift},
                                                       {2, kVkB},
                                                       {3, kVkB},
                                                       {3, kVkLShift},
                                                       {2, kVkTab},
                                                       {3, kVkTab},
                                                       {2, 0x61},
                                                       {3, 0x61}}));
  // Every record gets a description.
  for (const MacroRecordData& r : rig.Records(rig.id)) EXPECT_FALSE(r.desc.empty());
  // Not recording: the keys go on to the window.
  EXPECT_FALSE(rig.macros->OnRecordingKey(kScanA, false, 200));
}

TEST(Recording, AFramedMacroOf58EventsStopsAfterTwoMoreAndAFullOneIsRefused) {
  OneMacro rig(301);
  std::vector<MacroRecordData> records;
  // 58 records alternating between press (2) and release (3).
  for (int i = 0; i < 58; ++i) records.push_back({0, rig.id, 2 + i % 2, i, kVkA, 0, L"A"});
  rig.store.AddMacroRecords(records);
  rig.macros->ShowMacro(rig.id);
  rig.macros->StartRecording();
  rig.Type({{kScanB, false, 0}, {kScanB, true, 10}});
  // On type 301, recording stops as soon as the macro reaches 60 records and shows message
  // 369/370. Further keys are then passed on.
  EXPECT_FALSE(rig.macros->Recording());
  EXPECT_EQ(rig.macroView.messages, (std::vector<std::pair<int, int>>{{369, 370}}));
  EXPECT_EQ(rig.Records(rig.id).size(), 60u);
  EXPECT_FALSE(rig.macros->OnRecordingKey(kScanA, false, 20));

  rig.macros->StartRecording();
  // A macro that is already full cannot start recording again: a second message is shown and
  // recording is never shown as on.
  EXPECT_FALSE(rig.macros->Recording());
  EXPECT_EQ(rig.macroView.messages.size(), 2u);
  EXPECT_EQ(rig.macroView.recording, (std::vector<bool>{true, false}));
}

TEST(Recording, LosingTheFocusStopsAndSaves) {
  OneMacro rig;
  rig.macros->StartRecording();
  rig.Type({{kScanA, false, 0}});
  rig.macros->OnFocusLost();
  EXPECT_FALSE(rig.macros->Recording());
  // Losing the focus saves the single press taken so far.
  EXPECT_EQ(rig.Records(rig.id).size(), 1u);
  // Keys held when the focus went are forgotten: the next press is not a repeat.
  rig.macros->StartRecording();
  rig.Type({{kScanA, false, 100}});
  rig.macros->StopRecording();
  // The held A was forgotten, so pressing it again records a new event instead of being dropped as
  // a repeat.
  EXPECT_EQ(rig.Records(rig.id).size(), 2u);
}

TEST(Recording, NothingHappensWithoutASelectedMacro) {
  MacroRig rig;
  rig.macros->LoadMacroList();
  rig.macros->StartRecording();
  rig.macros->DeleteMacro();
  rig.macros->SaveMacroEvents();
  // With nothing selected, each call does nothing: no recording state is shown and no message
  // appears.
  EXPECT_TRUE(rig.macroView.recording.empty());
  EXPECT_TRUE(rig.macroView.messages.empty());
}

TEST(Events, MovesAndDeletesKeepTheOrderAndRenumberTheRows) {
  OneMacro rig;
  rig.macroView.delayMode = 2;
  rig.macros->StartRecording();
  rig.Type({{kScanA, false, 0}, {kScanB, false, 1}, {kScanTab, false, 2}});
  rig.macros->StopRecording();

  rig.macros->MoveEventUp(0);  // the first row cannot go up
  EXPECT_EQ(Values(rig.Records(rig.id)), (std::vector<int>{kVkA, kVkB, kVkTab}));
  rig.macros->MoveEventDown(2);  // nor the last down
  EXPECT_EQ(Values(rig.Records(rig.id)), (std::vector<int>{kVkA, kVkB, kVkTab}));

  // [A, B, Tab] becomes [A, Tab, B] with row 1 selected, then [Tab, A, B], then [Tab, A] after the
  // delete, which leaves no row selected.
  rig.macros->MoveEventUp(2);
  EXPECT_EQ(rig.macroView.selectedRow, 1);
  rig.macros->MoveEventDown(0);
  EXPECT_EQ(rig.macroView.selectedRow, 1);
  rig.macros->DeleteEvent(2);
  EXPECT_EQ(rig.macroView.selectedRow, -1);
  const std::vector<MacroRecordData> records = rig.Records(rig.id);
  EXPECT_EQ(Values(records), (std::vector<int>{kVkTab, kVkA}));
  // The indexes are renumbered 0 and 1 with no gap, and a reload shows the same order.
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].record_index, static_cast<int>(i));

  rig.macros->LoadMacroList();
  EXPECT_EQ(rig.macroView.rows[0].value, kVkTab);
  EXPECT_EQ(rig.macroView.rows[1].value, kVkA);
}

TEST(Events, AnEditedDelayIsKeptWithinTheRecordingCap) {
  struct Case {
    int typed, kept;
  };
  // {typed, kept}: 40000 and 99999 are capped at 31000, -5 becomes 0, and 1234 stays as typed.
  for (const Case& c : {Case{40000, 31000}, Case{99999, 31000}, Case{-5, 0}, Case{1234, 1234}}) {
    OneMacro rig;
    rig.macros->StartRecording();
    rig.Type({{kScanA, false, 0}, {kScanA, true, 10}});
    rig.macros->StopRecording();
    rig.macros->CommitRowDelay(0, c.typed);
    EXPECT_EQ(rig.macroView.rows[0].delay, c.kept) << c.typed;
    EXPECT_EQ(rig.Records(rig.id)[0].delay_time, c.kept) << c.typed;
  }
}

TEST(DeleteMacro, SelectsAndShowsTheMacroBeforeIt) {
  MacroRig rig;
  rig.macros->LoadMacroList();
  rig.macros->NewMacro();
  rig.macros->StartRecording();
  rig.Type({{kScanA, false, 0}});
  rig.macros->StopRecording();
  // The second macro has no events and is the one selected, so it is the one deleted.
  rig.macros->NewMacro();
  rig.macros->DeleteMacro();
  EXPECT_EQ(rig.macroView.items.size(), 1u);
  EXPECT_EQ(rig.macroView.selected, 0);
  // The shown events are the selected macro's: a save keeps them.
  EXPECT_EQ(rig.macroView.rows.size(), 1u);
  // The first macro, now selected, shows its one row, and saving the shown rows keeps that single
  // record.
  rig.macros->SaveMacroEvents();
  EXPECT_EQ(rig.Records(rig.macros->SelectedMacro()).size(), 1u);
  rig.macros->DeleteMacro();
  EXPECT_TRUE(rig.macroView.items.empty());
  // Deleting the last macro empties the list and the rows and disables the settings.
  EXPECT_FALSE(rig.macroView.settingsEnabled);
  EXPECT_TRUE(rig.macroView.rows.empty());
}

// Two macros deleted before the worker runs: each one's keys are reset.
TEST(DeleteMacro, EveryDeletedMacrosKeysAreResetOnAFramedKeyboard) {
  MacroRig rig(301);
  rig.Connect();
  rig.macros->LoadMacroList();
  for (int key : {30, 31}) {
    rig.macros->NewMacro();
    rig.macros->StartRecording();
    rig.Type({{kScanA, false, 0}, {kScanA, true, 10}});
    rig.macros->StopRecording();
    rig.Store(0, key, 3, rig.macros->SelectedMacro());
  }
  rig.rules->ResendAllKeys();
  rig.RunTasks();
  ASSERT_EQ(rig.device->Keyboard()->State().macros.size(), 2u);

  // Both deletes happen before any task runs, yet after the run the keyboard holds no macros and
  // the store has no rows for either key.
  rig.macros->DeleteMacro();
  rig.macros->DeleteMacro();
  rig.RunTasks();
  EXPECT_TRUE(rig.Rows(0).empty());
  EXPECT_TRUE(rig.device->Keyboard()->State().macros.empty());
  EXPECT_TRUE(rig.Differences().empty());
}

namespace {

// The events the keyboard holds for its one macro, in any family.
std::vector<SimMacroEvent> HeldMacro(const SimKeyboardState& state) {
  // The map of each family is tried in turn, and the first event list found is returned. An empty
  // state gives no events.
  if (!state.macros.empty()) return state.macros.begin()->second.events;
  if (!state.macroSlots.empty()) return state.macroSlots.begin()->second.events;
  if (!state.opcodeMacros.empty()) return state.opcodeMacros.begin()->second.events;
  return {};
}

}  // namespace

TEST(MacroOnTheKeyboard, ARecordedMacroArrivesWithItsUsagesStrokesAndDelays) {
  // The same recording on each of the three device types.
  for (int deviceType : {301, 201, 101}) {
    OneMacro rig(deviceType);
    rig.Connect();
    rig.macros->StartRecording();
    rig.Type({{kScanLShift, false, 0}, {kScanB, false, 200}, {kScanB, true, 250},
              {kScanLShift, true, 2250}});
    rig.macros->StopRecording();
    // A delay typed as 40000 is kept at the 31000 cap.
    rig.macros->CommitRowDelay(3, 40000);  // the last row, typed with five digits
    rig.Store(0, 30, 3, rig.id);
    rig.rules->ResendAllKeys();
    rig.RunTasks();
    const std::vector<SimMacroEvent> held = HeldMacro(rig.device->Keyboard()->State());
    ASSERT_EQ(held.size(), 4u) << deviceType;
    const std::vector<std::pair<int, bool>> strokes = {
        {0xE1, true}, {0x05, true}, {0x05, false}, {0xE1, false}};
    // Shift down at 0 and B down at 200 give 200. B up at 250 gives 50. Shift up at 2250 gives
    // 2000, and the edited last row gives 31000.
    const std::vector<int> delays = {200, 50, 2000, 31000};
    for (size_t i = 0; i < held.size(); ++i) {
      EXPECT_EQ(held[i].usage, strokes[i].first) << deviceType << " " << i;
      EXPECT_EQ(held[i].pressed, strokes[i].second) << deviceType << " " << i;
      EXPECT_EQ(held[i].delayMs, delays[i]) << deviceType << " " << i;
    }
    EXPECT_TRUE(rig.Differences().empty()) << deviceType;
  }
}
