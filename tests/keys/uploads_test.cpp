/*
 * Checks how key assignments reach each keyboard family of the simulation: 301 through framed
 * commands, 201 through a slot table, 101 through opcode reports, going by the tests that use
 * each. A test stores assignments through the rig, starts an upload by selecting a profile,
 * editing a key or resending, runs the queued tasks, then reads the sent log, the pauses or the
 * simulated keyboard's state. Further tests cover a deleted macro, values too wide for a byte, the
 * battery read at page load, the store checked against a read-back table, and unplugging
 * mid-upload.
 */
#include <gtest/gtest.h>

#include "keys_rig.h"

namespace {

constexpr int kA = 0x41;  // virtual key of A (HID usage 4)

// The framed command byte of each output report sent, with the layer and key byte of key
// commands: "04 1:30" is FR_SET_KEY for layer 0 key 30.
std::vector<std::string> FramedLog(KeysRig& rig) {
  std::vector<std::string> log;
  for (const std::vector<uint8_t>& bytes : rig.Sent()) {
    const uint8_t* d = bytes.data() + 1;
    char line[32];
    // Only FR_SET_KEY and FR_MACRO_DATA get their layer and key bytes, read at d[5] and d[6].
    // Every other command is logged by its byte alone.
    if (d[FR_CMD_OFFSET] == FR_SET_KEY || d[FR_CMD_OFFSET] == FR_MACRO_DATA) {
      std::snprintf(line, sizeof line, "%02X %d:%d", d[FR_CMD_OFFSET], d[5], d[6]);
    } else {
      std::snprintf(line, sizeof line, "%02X", d[FR_CMD_OFFSET]);
    }
    log.push_back(line);
  }
  return log;
}

// Key codes in macro slots 1-13, then key slots 1-10.
std::vector<int> Slots(KeysRig& rig) {
  // slotTable index 0 is left out. Entries 1 to 23 come back in order, so result index 13 holds
  // slot 14, the first key slot.
  const SimKeyboardState state = rig.device->Keyboard()->State();
  return std::vector<int>(state.slotTable.begin() + 1, state.slotTable.begin() + 24);
}

std::vector<int> SlotsWith(std::initializer_list<std::pair<int, int>> slotAndKey) {
  std::vector<int> slots(23, 0);
  // Slot numbers are one-based, so {14, 31} puts key 31 at index 13, the first key slot after the
  // thirteen macro slots.
  for (auto [slot, key] : slotAndKey) slots[slot - 1] = key;
  return slots;
}

}  // namespace

TEST(FramedUpload, ResetsThenSendsLayerZeroBeforeLayerOneWithItsPauses) {
  KeysRig rig(301);
  rig.Connect();
  // The macro plays A once; further down, key 31 on layer 0 is set to play it.
  const int macro = rig.AddMacro(L"M", {kA});
  rig.Store(1, 30, 2, 5);
  rig.Store(0, 31, 3, macro);
  rig.Store(0, 32, 1, 1);
  rig.ClearJournal();
  rig.rules->SelectProfile(0);
  rig.RunTasks();
  // Expected order: the first command, the macro data for key 31, two further commands, then layer
  // 0's key 32 before layer 1's key 30, even though 30 was stored first.
  EXPECT_EQ(FramedLog(rig),
            (std::vector<std::string>{"0F", "00 1:31", "01", "02", "04 1:32", "04 2:30"}));
  // The pauses are matched as one whole sequence, so any added, dropped or reordered wait fails
  // the test.
  EXPECT_EQ(rig.sim.clock.Pauses(), (std::vector<int>{100, 16, 20, 20, 190, 16, 200, 16, 200}));
  EXPECT_TRUE(rig.Differences().empty());
}

TEST(SingleKeys, EachPendingKeyIsSentWithItsOwnProfileLayerAndKey) {
  KeysRig rig(301);
  rig.Connect();
  rig.view.queued.clear();
  // Three edits before the worker runs: one task, every key sent.
  rig.rules->ApplyPickerFunction(30, PickerEntry{5, 0, 0, L"f"});
  rig.rules->ApplyKeyMenu(kMenuDisable, 31);
  rig.rules->SelectLayer(1);
  rig.rules->ApplyPickerFunction(32, PickerEntry{6, 0, 0, L"f"});
  EXPECT_EQ(rig.view.queued, std::vector<KeysTask>{KeysTask::kSendKeys});
  rig.ClearJournal();
  rig.RunTasks();
  // Each pending key goes up in edit order with the layer it was edited on, so key 32 carries
  // layer byte 2, and each send is followed by pauses of 100 and then 200.
  EXPECT_EQ(FramedLog(rig), (std::vector<std::string>{"04 1:30", "04 1:31", "04 2:32"}));
  EXPECT_EQ(rig.sim.clock.Pauses(), (std::vector<int>{100, 200, 100, 200, 100, 200}));
  EXPECT_TRUE(rig.Differences().empty());

  // An edit followed by a profile change: the new profile goes up whole, the old key not.
  rig.rules->ApplyPickerFunction(33, PickerEntry{7, 0, 0, L"f"});
  rig.rules->SelectProfile(1);
  rig.ClearJournal();
  rig.RunTasks();
  EXPECT_EQ(FramedLog(rig), std::vector<std::string>{"0F"});
  EXPECT_TRUE(rig.Differences().empty());
}

TEST(Report7Upload, SlotsAreNumberedFromOneInTableOrder) {
  KeysRig rig(201);
  rig.Connect();
  const int macro = rig.AddMacro(L"M", {kA});
  // Types 7 and 3 fill the macro slots and types 2 and 1 the key slots, each group numbered from
  // one in storing order. So 30 and 32 take macro slots 1 and 2, and 31 and 33 take key slots 1
  // and 2 (slots 14 and 15).
  rig.Store(0, 30, 7, 1);
  rig.Store(0, 31, 2, 5);
  rig.Store(0, 32, 3, macro);
  rig.Store(0, 33, 1, 1);
  rig.Store(1, 34, 2, 9);  // the other layer stays off the keyboard
  rig.rules->SelectProfile(0);
  rig.RunTasks();
  EXPECT_EQ(Slots(rig), SlotsWith({{1, 30}, {2, 32}, {14, 31}, {15, 33}}));
  EXPECT_TRUE(rig.Differences().empty());
}

TEST(Report7Upload, SingleKeysReuseTheirSlotAndFreeTheGroupTheyLeave) {
  KeysRig rig(201);
  rig.Connect();
  // Answers every custom key request with CustomKeyChoice{3, L"s"}, so choosing a shortcut from
  // the key menu goes straight to ApplyCustomKey.
  rig.view.customKey = [&](const CustomKeyRequest& request) {
    return rig.rules->ApplyCustomKey(request, CustomKeyChoice{3, L"s"});
  };
  const struct {
    const char* step;
    std::function<void()> edit;
    std::vector<int> slots;
  } steps[] = {
      {"shortcut on 30", [&] { rig.rules->ApplyKeyMenu(kMenuShortcut, 30); }, SlotsWith({{1, 30}})},
      {"function on 31",
       [&] {
         // A function puts 31 in the key group, at slot 14.
         rig.rules->ApplyPickerFunction(31, PickerEntry{5, 0, 0, L""});
       },
       SlotsWith({{1, 30}, {14, 31}})},
      {"31 again",
       [&] {
         // A second function on 31 reuses slot 14 rather than taking 15.
         rig.rules->ApplyPickerFunction(31, PickerEntry{6, 0, 0, L""});
       },
       SlotsWith({{1, 30}, {14, 31}})},
      {"31 to a shortcut", [&] { rig.rules->ApplyKeyMenu(kMenuShortcut, 31); },
       SlotsWith({{1, 30}, {2, 31}})},
      {"30 disabled", [&] { rig.rules->ApplyKeyMenu(kMenuDisable, 30); },
       SlotsWith({{2, 31}, {14, 30}})},
      {"30 back to default", [&] { rig.rules->ApplyKeyMenu(kMenuRestoreDefault, 30); },
       SlotsWith({{2, 31}})},
  };
  // Each step runs its edit and the queued tasks, then compares the whole slot table, so the steps
  // build on each other. When 31 moves to the shortcuts it frees slot 14 and takes 2. Disabled 30
  // then takes the freed 14, and restoring its default frees that slot again.
  for (const auto& s : steps) {
    s.edit();
    rig.RunTasks();
    EXPECT_EQ(Slots(rig), s.slots) << s.step;
    EXPECT_TRUE(rig.Differences().empty()) << s.step;
  }
}

TEST(OpcodeUpload, AnEditResendsTheLayersMacrosAndKeyTable) {
  KeysRig rig(101);
  rig.Connect();
  const int macro = rig.AddMacro(L"M", {kA, kA});
  rig.Store(0, 30, 3, macro);
  rig.Store(0, 31, 7, 4);
  // The count before the edit is kept, so only the table reports sent because of this edit are
  // counted.
  const int tableReports = rig.device->Keyboard()->State().keyTableReports;
  rig.rules->ApplyPickerFunction(32, PickerEntry{9, 0, 0, L""});
  rig.RunTasks();
  const SimKeyboardState state = rig.device->Keyboard()->State();
  // One edit resends the whole key table, four table reports here, and the simulated keyboard ends
  // with two entries in opcodeMacros.
  EXPECT_EQ(state.keyTableReports, tableReports + 4);
  EXPECT_EQ(state.opcodeMacros.size(), 2u);
  EXPECT_TRUE(rig.Differences().empty());
}

// An import is sent in the keyboard's own form, and the next connection keeps it.
TEST(ResendAllKeys, EveryFamilyGetsItsFullUpload) {
  // Each family in turn gets the same one macro and three assignments spread over both layers.
  for (int deviceType : {301, 201, 101}) {
    KeysRig rig(deviceType);
    rig.Connect();
    const int macro = rig.AddMacro(L"M", {kA});
    rig.Store(0, 30, 2, 5);
    rig.Store(0, 31, 3, macro);
    rig.Store(1, 32, 1, 1);
    rig.rules->ResendAllKeys();
    rig.RunTasks();
    EXPECT_TRUE(rig.Differences().empty()) << deviceType;
    // Connecting a second time must leave the rows as they were: two on layer 0 and one on layer
    // 1.
    rig.Connect();
    EXPECT_EQ(rig.Rows(0).size(), 2u) << deviceType;
    EXPECT_EQ(rig.Rows(1).size(), 1u) << deviceType;
  }
}

TEST(DeletedMacro, ResetsTheCurrentProfilesKeysOnBothLayersAndDeletesEveryProfilesRows) {
  for (int deviceType : {301, 201, 101}) {
    KeysRig rig(deviceType);
    rig.Connect();
    const int gone = rig.AddMacro(L"Gone", {kA});
    const int kept = rig.AddMacro(L"Kept", {kA});
    rig.Store(0, 30, 3, gone);
    rig.Store(1, 30, 3, gone);
    rig.Store(0, 31, 3, kept);
    rig.Store(0, 32, 2, 5);
    // Another profile's key 32 plays the deleted macro; the current profile's 32 is unrelated.
    KeyMacroData other;
    other.profile = rig.view.items[1].id;
    other.key_code = 32;
    other.macro_type = 3;
    other.macro_value = gone;
    // This row is written straight to the store for the second profile, so only ClearDeletedMacro
    // can remove it.
    rig.store.SaveKeyAssignment(other);
    rig.rules->SelectProfile(0);
    rig.RunTasks();

    rig.store.DeleteMacro(gone);
    // The macro row is deleted from the store first, and the rules then clear what still refers to
    // it.
    rig.rules->ClearDeletedMacro(gone);
    rig.RunTasks();
    // On the current profile, layer 0 keeps 31, which plays the kept macro, and 32, while layer 1
    // loses its only row. The other profile has no rows left at all.
    EXPECT_EQ(rig.Rows(0).size(), 2u) << deviceType;
    EXPECT_TRUE(rig.Rows(1).empty()) << deviceType;
    std::vector<KeyMacroData> others;
    EXPECT_EQ(rig.store.LoadProfileAssignments(other.profile, others), 0);
    EXPECT_TRUE(rig.Differences().empty()) << deviceType;
    // On 301 the simulated keyboard must drop the macro entry {1, 30} and keep value 5 for {0,
    // 32}.
    if (deviceType == 301) {
      const SimKeyboardState state = rig.device->Keyboard()->State();
      EXPECT_EQ(state.macros.count({1, 30}), 0u);
      EXPECT_EQ((state.keyValues.at({0, 32})), 5);
    }
  }
}

// A value that does not fit its command's byte is never sent as its low byte.
TEST(WideValues, AreHeldAsTheKeysDefault) {
  for (int deviceType : {301, 201, 101}) {
    KeysRig rig(deviceType);
    rig.Connect();
    rig.Store(0, 30, 12, 0x105);  // low byte 5 would be another function
    // 300 does not fit a byte either, while key 32's value 7 does.
    rig.Store(0, 31, 2, 300);
    rig.Store(0, 32, 2, 7);
    rig.rules->SelectProfile(0);
    rig.RunTasks();
    const SimKeyboardState state = rig.device->Keyboard()->State();
    // On 301 neither wide key gets a value, and on 201 only key 32 takes a slot, key slot 1.
    if (deviceType == 301) {
      EXPECT_EQ(state.keyValues.count({0, 30}), 0u);
      EXPECT_EQ(state.keyValues.count({0, 31}), 0u);
    }
    if (deviceType == 201) EXPECT_EQ(Slots(rig), SlotsWith({{14, 32}}));
    EXPECT_TRUE(rig.Differences().empty()) << deviceType;

    // A single send of such a key gives the key its default.
    rig.rules->ApplyPickerFunction(32, PickerEntry{499, 0, 0, L""});
    rig.RunTasks();
    EXPECT_TRUE(rig.Differences().empty()) << deviceType;
    if (deviceType == 301) EXPECT_EQ((rig.device->Keyboard()->State().keyValues.at({0, 32})), 0);
  }
}

TEST(PageLoading, ReadsTheBatteryOfAFramedKeyboard) {
  KeysRig rig(301);
  rig.device->Keyboard()->SetBattery(55);
  rig.Connect();
  EXPECT_EQ(rig.battery, 55);
  KeysRig report7(201);
  report7.Connect();
  // The 201 keyboard's battery is not read, so the rig keeps -1.
  EXPECT_EQ(report7.battery, -1);
}

TEST(Reconciliation, KeepsHeldKeysAndTrustsOnlyATableThatWasRead) {
  // Each case starts from a keyboard cleared by Reset, with keys 30 and 31 on layer 0 and key 32
  // on layer 1 in the store.
  enum class Table { kHolds30, kEmpty, kGetsFail, kShort };
  const struct {
    Table table;
    size_t layer0, layer1;  // rows left
  } cases[] = {
      {Table::kHolds30, 1, 1},  // 31 is not held: removed; layer 1 untouched
      {Table::kEmpty, 0, 0},    // nothing held: the profile's rows go
      {Table::kGetsFail, 2, 1},
      {Table::kShort, 2, 1},
  };
  for (const auto& c : cases) {
    KeysRig rig(201);
    rig.Connect();
    rig.Store(0, 30, 2, 5);
    rig.Store(0, 31, 2, 6);
    rig.Store(1, 32, 2, 7);
    SimulatedKeyboard& keyboard = *rig.device->Keyboard();
    keyboard.Reset();
    if (c.table == Table::kHolds30) {
      // What an earlier upload of key 30 alone left.
      rig.store.DeleteProfileAssignments(rig.rules->CurrentProfile());
      rig.Store(0, 30, 2, 5);
      rig.rules->ResendAllKeys();
      rig.RunTasks();
      rig.Store(0, 31, 2, 6);
      rig.Store(1, 32, 2, 7);
    }
    if (c.table == Table::kGetsFail) rig.device->SetFeatureGetsFail(true);
    if (c.table == Table::kShort) rig.device->SetReplyFault(SimReplyFault::Short, 3);
    // Loading the page checks the stored rows against the table read from the keyboard. When the
    // reads fail or the reply is short, no table counts as read and every row stays.
    rig.rules->LoadKeyPage();
    EXPECT_EQ(rig.Rows(0).size(), c.layer0) << static_cast<int>(c.table);
    EXPECT_EQ(rig.Rows(1).size(), c.layer1) << static_cast<int>(c.table);
    // The marks shown must match the layer 0 rows left.
    EXPECT_TRUE(rig.view.marks.size() == c.layer0);
  }
}

TEST(Unplugging, MidUploadLosesNothingAndTheNextConnectionCatchesUp) {
  for (int deviceType : {301, 201, 101}) {
    KeysRig rig(deviceType);
    rig.Connect();
    const int macro = rig.AddMacro(L"M", {kA});
    // Odd keys (31, 33, 35, 37) get type 2 with their own code as the value, and even keys play
    // the macro.
    for (int key = 30; key < 38; ++key) rig.Store(0, key, key % 2 ? 2 : 3, key % 2 ? key : macro);
    // The device disappears after three writes, partway into the upload, and the store must still
    // keep all eight rows.
    rig.device->VanishAfterWrites(3);
    rig.rules->SelectProfile(0);
    rig.RunTasks();
    EXPECT_EQ(rig.Rows(0).size(), 8u) << deviceType;

    // Back again, as a fresh keyboard would be found.
    rig.sim.bus->Plug(rig.device);
    rig.sim.hid.CloseAll();
    rig.sim.List(rig.device, deviceType, kModeCable);
    rig.Connect();
    EXPECT_EQ(rig.Rows(0).size(), 8u) << deviceType;
    EXPECT_TRUE(rig.Differences().empty()) << deviceType;
  }
}
