/*
 * Tests the key-assignment rules on a KeysRig. Picker and menu choices become rows in the store
 * and marks on the view, and they reach the simulated keyboard once RunTasks runs. Refusals for
 * the Fn keys, empty macros and full groups leave no row. The Assignments fixture connects a rig
 * for each test and clears its queued list, so each test sees only the work it causes.
 */
#include <gtest/gtest.h>

#include "keys_rig.h"
#include "protocol/key_codes.h"

namespace {

using Message = std::pair<int, int>;

class Assignments : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_.Connect();
    // Connecting queues work of its own; clearing it lets tests check that a refused action queued
    // nothing.
    rig_.view.queued.clear();
  }
  // Assigns a picker entry and sends it.
  void Pick(int keyCode, int value) {
    rig_.rules->ApplyPickerFunction(keyCode, PickerEntry{value, 0, 0, L"f"});
    // Sending to the keyboard happens in the rig's tasks, so without RunTasks the keyboard would
    // not yet hold the value.
    rig_.RunTasks();
  }
  std::optional<KeyMacroData> Row(int layer, int keyCode) {
    KeyMacroData row;
    // Rows are looked up under the rules' current profile; nullopt means the key has no assignment
    // on that layer.
    if (!rig_.store.GetKeyAssignment(rig_.rules->CurrentProfile(), layer, keyCode, row))
      return std::nullopt;
    return row;
  }
  KeysRig rig_;
};

}  // namespace

TEST_F(Assignments, RestoreDefaultRemovesTheRowAndSendsValueZero) {
  Pick(30, 0x1E);
  ASSERT_TRUE(Row(0, 30));
  EXPECT_EQ(rig_.view.marks[30].titleId, keytext::kTitleFunction);
  EXPECT_EQ(rig_.view.pickerChecked, 0x1E);

  rig_.rules->ApplyKeyMenu(kMenuRestoreDefault, 30);
  rig_.RunTasks();
  EXPECT_FALSE(Row(0, 30));
  EXPECT_EQ(rig_.view.marks.count(30), 0u);
  const SimKeyboardState state = rig_.device->Keyboard()->State();
  EXPECT_EQ((state.keyValues.at({0, 30})), 0);
  EXPECT_TRUE(rig_.Differences().empty());
}

TEST_F(Assignments, DisableStoresTypeOneAndShowsTheDisabledTitle) {
  rig_.rules->ApplyKeyMenu(kMenuDisable, 31);
  rig_.RunTasks();
  const auto row = Row(0, 31);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->macro_type, 1);
  EXPECT_EQ(row->macro_value, 1);
  EXPECT_EQ(rig_.view.marks[31].titleId, keytext::kTitleDisabled);
  EXPECT_TRUE(rig_.Differences().empty());
}

TEST_F(Assignments, FnKeyAndFnLayerKeysAreRefusedAndNothingIsSaved) {
  const struct {
    int layer;
    int key;
    Message message;
  } cases[] = {
      {0, kFnKeyUsage, {keytext::kFnKey, keytext::kFnKeyTitle}},
      {1, kFnKeyUsage, {keytext::kFnKey, keytext::kFnKeyTitle}},
      {1, kFnLayerKey, {keytext::kFnLayerKey, keytext::kTitleFunction}},
  };
  for (const auto& c : cases) {
    rig_.rules->SelectLayer(c.layer);
    // Disable, picker and macro menu must each give the same single message and leave no row.
    for (int step = 0; step < 3; ++step) {
      rig_.view.messages.clear();
      if (step == 0) rig_.rules->ApplyKeyMenu(kMenuDisable, c.key);
      if (step == 1) rig_.rules->ApplyPickerFunction(c.key, PickerEntry{5, 0, 0, L"f"});
      if (step == 2) rig_.rules->ApplyKeyMenu(kMenuMacro, c.key);
      EXPECT_EQ(rig_.view.messages, std::vector<Message>{c.message}) << c.key << " " << step;
      EXPECT_FALSE(Row(c.layer, c.key));
    }
  }
  // No refused case opened a custom-key dialog or queued a send.
  EXPECT_TRUE(rig_.view.dialogs.empty());
  EXPECT_TRUE(rig_.view.queued.empty());
  // Esc is an ordinary key on the base layer.
  rig_.rules->SelectLayer(0);
  // On layer 0 the row is stored at once, without RunTasks, so the refusal above belongs to layer
  // 1 alone.
  rig_.rules->ApplyKeyMenu(kMenuDisable, kFnLayerKey);
  EXPECT_TRUE(Row(0, kFnLayerKey));
}

TEST_F(Assignments, CustomKeyDialogSavesShortcutsAndRefusesEmptyMacros) {
  const int empty = rig_.store.AddMacro(L"Empty");
  MacroRecordData typeOne;  // a row that is no event
  typeOne.macro_id = empty;
  typeOne.type = 1;
  // A macro whose only record has type 1 counts as empty, so choosing it is refused with
  // kEmptyMacro.
  rig_.store.AddMacroRecord(typeOne);
  const int full = rig_.AddMacro(L"Macro 1", {0x41});
  // With language 2052 the macro named Macro 1 is offered as 宏 1.
  rig_.language = 2052;

  const std::vector<CustomKeyChoice> macros = rig_.rules->CustomKeyChoices(ASSIGN_MACRO);
  // The empty macro is still offered, first; it is refused only when chosen.
  ASSERT_EQ(macros.size(), 2u);
  EXPECT_EQ(macros[1].text, L"宏 1");
  const std::vector<CustomKeyChoice> shortcuts = rig_.rules->CustomKeyChoices(ASSIGN_SHORTCUT);
  // Shortcut value n shows as T70n, so index 1 is value 2, T702, as checked below.
  ASSERT_EQ(shortcuts.size(), 15u);
  EXPECT_EQ(shortcuts[0].text, L"T701");

  CustomKeyChoice pick;
  // Each dialog is answered by this callback, which applies whatever pick holds when the menu is
  // run.
  rig_.view.customKey = [&](const CustomKeyRequest& request) {
    return rig_.rules->ApplyCustomKey(request, pick);
  };
  pick = macros[0];
  rig_.rules->ApplyKeyMenu(kMenuMacro, 32);
  EXPECT_EQ(rig_.view.messages.back(), (Message{keytext::kEmptyMacro, keytext::kTitleMacro}));
  EXPECT_FALSE(Row(0, 32));
  EXPECT_TRUE(rig_.view.queued.empty());

  pick = macros[1];
  rig_.rules->ApplyKeyMenu(kMenuMacro, 32);
  pick = shortcuts[1];
  rig_.rules->ApplyKeyMenu(kMenuShortcut, 33);
  rig_.RunTasks();
  EXPECT_EQ(Row(0, 32)->macro_value, full);
  EXPECT_EQ(Row(0, 33)->macro_value, 2);
  EXPECT_EQ(rig_.view.marks[32].text, L"宏 1");
  EXPECT_EQ(rig_.view.marks[33].text, L"T702");
  // The view records each dialog's kind; the last one opened was for the shortcut.
  EXPECT_EQ(rig_.view.dialogs.back().kind, ASSIGN_SHORTCUT);
  EXPECT_TRUE(rig_.Differences().empty());
}

// The limits count a layer's macro-or-shortcut keys and its function keys; report-7 keyboards
// have 13 and 10 slots for them.
TEST(AssignmentLimits, RefuseTheKeyBeyondTheFamilysRoom) {
  const Message macroRefusal{keytext::kTooManyMacroKeys, keytext::kTooManyMacroKeysTitle};
  const Message functionRefusal{keytext::kTooManyFunctions, keytext::kTooManyFunctionsTitle};
  // With 301 both groups hold 200 and disabled rows do not fill the function group; with 201
  // disabled rows count toward its 10; 101 is not refused at 13.
  const struct {
    int deviceType;
    int storedType;  // kind of the keys already assigned
    int stored;      // how many
    int item;        // 0: the picker
    bool refused;
  } cases[] = {
      {301, ASSIGN_SHORTCUT, 200, kMenuMacro, true},
      {301, ASSIGN_SHORTCUT, 199, kMenuShortcut, false},
      {301, 2, 200, 0, true},
      {301, 2, 199, 0, false},
      {301, 1, 230, 0, false},
      {301, ASSIGN_SHORTCUT, 200, 0, false},
      {201, ASSIGN_SHORTCUT, 13, kMenuShortcut, true},
      {201, ASSIGN_SHORTCUT, 12, kMenuMacro, false},
      {201, 2, 10, 0, true},
      {201, 1, 10, kMenuDisable, true},
      {201, 2, 9, kMenuDisable, false},
      {101, ASSIGN_SHORTCUT, 13, kMenuMacro, false},
  };
  for (const auto& c : cases) {
    KeysRig rig(c.deviceType);
    rig.Connect();
    // Keys 1-230 hold the stored kind; 240 is the key being assigned.
    for (int n = 0; n < c.stored; ++n) rig.Store(0, n + 1, c.storedType, c.storedType == 1 ? 1 : 3);
    rig.view.messages.clear();
    // The dialog declines, so an allowed macro or shortcut item opens one dialog but saves
    // nothing.
    rig.view.customKey = [](const CustomKeyRequest&) { return false; };
    if (c.item == 0) {
      rig.rules->ApplyPickerFunction(240, PickerEntry{5, 0, 0, L"f"});
    } else {
      rig.rules->ApplyKeyMenu(c.item, 240);
    }
    const bool macroItem = c.item == kMenuMacro || c.item == kMenuShortcut;
    const std::vector<Message> expected =
        c.refused ? std::vector<Message>{macroItem ? macroRefusal : functionRefusal}
                  : std::vector<Message>{};
    EXPECT_EQ(rig.view.messages, expected) << c.deviceType << " " << c.stored << " " << c.item;
    KeyMacroData row;
    const bool saved = rig.store.GetKeyAssignment(rig.rules->CurrentProfile(), 0, 240, row);
    // Only an allowed picker or disable choice saves at once; macro items depend on the dialog,
    // which declines here.
    EXPECT_EQ(saved, !c.refused && !macroItem);
    EXPECT_EQ(rig.view.dialogs.size(), !c.refused && macroItem ? 1u : 0u);

    // A key already in its group may change its function however full the group is.
    if (c.refused && c.storedType != 1) {
      rig.view.messages.clear();
      rig.rules->ApplyPickerFunction(1, PickerEntry{6, 0, 0, L"f"});
      // Only type 2 is checked: key 1 is already in the function group that the picker fills, so
      // it must pass with no message.
      if (c.storedType == 2) EXPECT_TRUE(rig.view.messages.empty());
    }
  }
}

TEST_F(Assignments, KeySelectionChecksThePickerEntry) {
  rig_.rules->ApplyPickerFunction(40, PickerEntry{600, 2, 3, L"special"});
  // Picker entry 600 is stored as type 12 with 3 in macro_value3; selecting the key again checks
  // 600 in the picker, and a key with no row checks 0.
  EXPECT_EQ(Row(0, 40)->macro_type, 12);
  EXPECT_EQ(Row(0, 40)->macro_value3, 3);
  rig_.rules->OnKeySelected(40);
  EXPECT_EQ(rig_.view.pickerChecked, 600);
  rig_.rules->OnKeySelected(41);
  EXPECT_EQ(rig_.view.pickerChecked, 0);
  // OnKeyMenu refuses the Fn key and accepts an ordinary one.
  EXPECT_FALSE(rig_.rules->OnKeyMenu(kFnKeyUsage));
  EXPECT_TRUE(rig_.rules->OnKeyMenu(40));
}

TEST_F(Assignments, TipsShowEachKindsTitleAndText) {
  const int macro = rig_.AddMacro(L"Macro 9", {0x41});
  const struct {
    int key, type, value;
    KeyTip tip;
  } cases[] = {
      {30, 1, 1, {30, keytext::kTitleDisabled, L""}},
      {31, 2, 5, {31, keytext::kTitleFunction, L"d"}},
      {32, 3, macro, {32, keytext::kTitleMacro, L"d"}},
      {33, 5, 3, {33, keytext::kTitleMouse, L"T223"}},
      {34, 6, 2, {34, keytext::kTitleSecondList, L"d"}},
      {35, 7, 4, {35, keytext::kTitleShortcut, L"T704"}},
      {36, 10, 7, {36, keytext::kTitleText, L"d"}},
      {37, 11, 7, {37, 0, L"d"}},
      {38, 12, 700, {38, keytext::kTitleFunction, L"d"}},
  };
  // Rows are stored directly, bypassing the rules, so ShowProfileAssignments alone builds the
  // marks.
  for (const auto& c : cases) rig_.Store(0, c.key, c.type, c.value);
  rig_.rules->ShowProfileAssignments();
  for (const auto& c : cases) EXPECT_EQ(rig_.view.marks[c.key], c.tip) << c.type;
}
