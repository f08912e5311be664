/*
 * Drives the profile rules through KeysRig, which holds a data store, a view double and a
 * simulated keyboard, and checks what each action leaves in the list, the store and the sent
 * reports. Each test connects first, which loads the profile list, then acts through rig.rules.
 * Where an upload is queued it runs RunTasks before expecting Differences to be empty. The helpers
 * reduce the view's items, the config table and the sent reports to plain values that are easy to
 * compare.
 */
#include <gtest/gtest.h>

#include "keys_rig.h"
#include "lighting/default_key_lights.h"
#include "platform/forbidden_words.h"
#include "protocol/commands_framed.h"
#include "store/sqlite_statement.h"

namespace {

std::vector<std::wstring> Texts(const std::vector<ProfileItem>& items) {
  std::vector<std::wstring> texts;
  for (const ProfileItem& item : items) texts.push_back(item.text);
  return texts;
}

// Counts every row of t_configdata, so a second load can be shown to insert nothing.
int ConfigRows(DataStore& store) {
  SQLiteStatement st;
  store.Database()->Prepare(st, "SELECT COUNT(*) FROM t_configdata");
  st.Step();
  return st.GetInt(0);
}

// The framed command bytes of the output reports sent.
std::vector<int> FramedCommands(KeysRig& rig) {
  std::vector<int> commands;
  // Byte 0 of each sent report is skipped, so offsets count from index 1, and reports too short to
  // hold the command byte are left out.
  for (const std::vector<uint8_t>& bytes : rig.Sent())
    if (bytes.size() > 1 + FR_CMD_OFFSET) commands.push_back(bytes[1 + FR_CMD_OFFSET]);
  return commands;
}

}  // namespace

TEST(Profiles, FreshDatabaseGetsThreeProfilesInTheCurrentLanguageOnce) {
  // Each language gets a fresh rig, so the seeded names must follow the language set before
  // Connect, with the word taken from TestText for that language.
  for (int language : {1033, 2052}) {
    KeysRig rig;
    rig.language = language;
    rig.Connect();
    const std::wstring word = TestText(language, keytext::kProfileWord);
    EXPECT_EQ(Texts(rig.view.items),
              (std::vector<std::wstring>{word + L" 1", word + L" 2", word + L" 3"}));
    EXPECT_EQ(rig.view.selected, 0);
    EXPECT_TRUE(rig.view.keyboardEnabled);
    EXPECT_EQ(rig.store.GetActiveProfile(), rig.view.items[0].id);
    EXPECT_EQ(rig.rules->CurrentProfile(), rig.view.items[0].id);
    const int configRows = ConfigRows(rig.store);
    EXPECT_GT(configRows, 0);

    std::vector<KeyLightData> lights;
    rig.store.LoadKeyLights(KEY_LIGHT_SET_ID, lights);
    // Seeding also writes eight key lights under KEY_LIGHT_SET_ID, each white, with exactly the
    // key codes listed below in this order.
    ASSERT_EQ(lights.size(), 8u);
    std::vector<int> codes;
    for (const KeyLightData& light : lights) {
      codes.push_back(light.key_code);
      EXPECT_EQ(light.key_rgb, 0xFFFFFF);
    }
    EXPECT_EQ(codes, (std::vector<int>{26, 4, 22, 7, 82, 80, 81, 79}));

    // Loading again adds nothing.
    rig.rules->LoadProfileList();
    EXPECT_EQ(rig.view.items.size(), 3u);
    EXPECT_EQ(ConfigRows(rig.store), configRows);
    EXPECT_TRUE(rig.Differences().empty());
  }
}

TEST(Profiles, ListRestoresLayerAndFnSwitchAndFallsBackToTheFirstProfile) {
  KeysRig rig;
  rig.Connect();
  rig.store.SetConfig(L"fn_layer", L"1");
  rig.store.SetConfig(L"fn_switch", L"1");
  // No profile active: the first list item becomes current and active.
  rig.store.DeleteProfile(rig.view.items[0].id);
  rig.rules->LoadProfileList();
  // Layer and fn switch come back from the fn_layer and fn_switch values set above, and the fn
  // layer key list holds only kFnLayerKey.
  EXPECT_EQ(rig.view.layer, 1);
  EXPECT_EQ(rig.view.fnSwitch, 1);
  EXPECT_EQ(rig.view.selected, 0);
  EXPECT_EQ(rig.store.GetActiveProfile(), rig.view.items[0].id);
  EXPECT_EQ(rig.view.fnLayerKeys, std::vector<int>{kFnLayerKey});
}

TEST(Profiles, AddRefusedAtTwoHundredAndNumbersFillGaps) {
  KeysRig rig;
  rig.Connect();
  // Clearing the queue first means the single kSendKeys expected below is the add's own task.
  rig.view.queued.clear();

  rig.rules->AddProfile();
  EXPECT_EQ(rig.view.items.back().text, L"Profile 4");
  EXPECT_EQ(rig.view.selected, 3);
  EXPECT_EQ(rig.rules->CurrentProfile(), rig.view.items.back().id);
  EXPECT_EQ(rig.view.queued, std::vector<KeysTask>{KeysTask::kSendKeys});

  rig.rules->DeleteProfile(1);  // "Profile 2"
  rig.rules->AddProfile();
  // Deleting "Profile 2" left a gap that the next add fills, while the new item still goes to the
  // end of the list.
  EXPECT_EQ(rig.view.items.back().text, L"Profile 2");

  // Rows are added through the store rather than AddProfile. n starts at the four items already
  // listed, so exactly kMaxProfiles rows exist after the loop.
  for (int n = static_cast<int>(rig.view.items.size()); n < kMaxProfiles; ++n) {
    ProfileData profile;
    profile.name = L"Extra " + std::to_wstring(n);
    rig.store.AddProfile(profile);
  }
  rig.rules->LoadProfileList();
  ASSERT_EQ(rig.view.items.size(), static_cast<size_t>(kMaxProfiles));
  rig.view.messages.clear();
  rig.rules->AddProfile();
  // The refused add shows kTooManyProfiles with the profile word as its pair, and the store count
  // proves no row was written.
  EXPECT_EQ(rig.view.messages,
            (std::vector<std::pair<int, int>>{{keytext::kTooManyProfiles, keytext::kProfileWord}}));
  std::vector<ProfileData> rows;
  EXPECT_EQ(rig.store.LoadProfiles(rows), kMaxProfiles);
}

TEST(Profiles, DeleteAsksSendsTheResetAndSelectsTheItemBefore) {
  KeysRig rig;
  rig.Connect();
  const std::vector<ProfileItem> three = rig.view.items;

  // Declined: nothing changes.
  rig.view.confirmAnswer = false;
  rig.rules->DeleteProfile(1);
  EXPECT_EQ(rig.view.items.size(), 3u);

  rig.view.confirmAnswer = true;
  rig.ClearJournal();
  // ClearJournal before the delete leaves only the delete's own reports and pauses to compare.
  rig.rules->DeleteProfile(1);
  EXPECT_EQ(rig.view.questions.back(),
            (std::pair<int, int>{keytext::kDeleteProfile, keytext::kDeleteProfileTitle}));
  EXPECT_EQ(Texts(rig.view.items), (std::vector<std::wstring>{L"Profile 1", L"Profile 3"}));
  // Deleting index 1 selects index 0, the item before it, and makes that profile current. The
  // keyboard gets only FR_RESET_KEYS followed by one pause of 100.
  EXPECT_EQ(rig.view.selected, 0);
  EXPECT_EQ(rig.rules->CurrentProfile(), three[0].id);
  EXPECT_EQ(FramedCommands(rig), std::vector<int>{FR_RESET_KEYS});
  EXPECT_EQ(rig.sim.clock.Pauses(), std::vector<int>{100});

  // Deleting the first item makes the new first one current.
  rig.rules->DeleteProfile(0);
  EXPECT_EQ(Texts(rig.view.items), std::vector<std::wstring>{L"Profile 3"});
  // Of the two items left, deleting index 0 makes three[2], the former "Profile 3", current.
  EXPECT_EQ(rig.rules->CurrentProfile(), three[2].id);

  // The last profile stays, without a question.
  const size_t asked = rig.view.questions.size();
  rig.rules->DeleteProfile(0);
  EXPECT_EQ(rig.view.items.size(), 1u);
  // The question count stays the same, which shows the last profile is kept without asking.
  EXPECT_EQ(rig.view.questions.size(), asked);
  rig.RunTasks();
  EXPECT_TRUE(rig.Differences().empty());
}

// The profile that becomes current by an add or a delete is the one the next page loading (a
// reconnection, the next start) shows, and the keyboard holds.
TEST(Profiles, AddedOrDeletedToTheCurrentProfileStaysCurrentAfterAReload) {
  KeysRig rig;
  rig.Connect();
  rig.rules->AddProfile();
  const int added = rig.rules->CurrentProfile();
  // The added profile is the fourth item, so the reload must select index 3 and keep it current.
  rig.rules->LoadProfileList();
  EXPECT_EQ(rig.rules->CurrentProfile(), added);
  EXPECT_EQ(rig.view.selected, 3);

  // Deleting that fourth item makes index 2 current, and the reload that follows must agree.
  rig.rules->DeleteProfile(3);
  const int before = rig.rules->CurrentProfile();
  rig.rules->LoadProfileList();
  EXPECT_EQ(rig.rules->CurrentProfile(), before);
  EXPECT_EQ(rig.view.selected, 2);
}

TEST(Profiles, RenameRefusesEmptyAndBlockedNamesAndKeepsTheStoredWord) {
  KeysRig rig;
  // The language is set, and the English-named profile added, before Connect, so the first load
  // shows the stored name with this language's word.
  rig.language = 2052;
  // Stored in English: shown with the current language's word, and kept as stored.
  ProfileData english;
  english.name = L"Profile 2";
  const int id = rig.store.AddProfile(english);
  rig.Connect();
  ASSERT_EQ(rig.view.items.size(), 1u);
  EXPECT_EQ(rig.view.items[0].text, L"配置方案 2");
  std::wstring stored;
  rig.store.GetProfileName(id, stored);
  EXPECT_EQ(stored, L"Profile 2");

  // Both an empty name and one containing the first forbidden word must be refused.
  for (const std::wstring& refused : {std::wstring(), L"my " + ForbiddenWords().front()}) {
    rig.view.items[0].text = refused;  // what the in-place edit left in the list
    // RenameProfile gets the refused text and must put the displayed name back into the list item.
    rig.rules->RenameProfile(0, refused);
    EXPECT_EQ(rig.view.messages.back(),
              (std::pair<int, int>{keytext::kInvalidName, keytext::kInvalidNameTitle}));
    EXPECT_EQ(rig.view.items[0].text, L"配置方案 2");
    rig.store.GetProfileName(id, stored);
    EXPECT_EQ(stored, L"Profile 2");
  }
  // An accepted rename stores the new text as given, replacing the stored English name.
  rig.rules->RenameProfile(0, L"Work");
  rig.store.GetProfileName(id, stored);
  EXPECT_EQ(stored, L"Work");
}

TEST(Profiles, SelectMarksActiveAndUploadsTheProfile) {
  KeysRig rig;
  rig.Connect();
  const int second = rig.view.items[1].id;
  rig.rules->SelectProfile(1);
  // These keys are stored after the select and before the worker runs, and RunTasks must still
  // leave no differences.
  rig.Store(0, 30, 2, 0x1E);
  rig.Store(1, 31, 1, 1);
  EXPECT_EQ(rig.store.GetActiveProfile(), second);
  rig.RunTasks();
  EXPECT_TRUE(rig.Differences().empty());
  // An index of -1, meaning no selection, disables the keyboard controls in the view.
  rig.rules->SelectProfile(-1);
  EXPECT_FALSE(rig.view.keyboardEnabled);
}

TEST(Profiles, LayerAndFnSwitchAreStoredAndTheSwitchIsSentAtOnce) {
  KeysRig rig;
  rig.Connect();
  // A layer-1 key is stored first, so selecting layer 1 can be seen to mark key 30.
  rig.Store(1, 30, 1, 1);
  rig.rules->SelectLayer(1);
  std::wstring value;
  rig.store.GetConfig(L"fn_layer", value);
  EXPECT_EQ(value, L"1");
  EXPECT_EQ(rig.view.marks.count(30), 1u);
  rig.ClearJournal();
  // The fn switch bypasses the task queue. It is written at once to the config, the simulated
  // keyboard and the view.
  rig.rules->SetFnSwitch(1);
  rig.store.GetConfig(L"fn_switch", value);
  EXPECT_EQ(value, L"1");
  EXPECT_EQ(rig.device->Keyboard()->State().fnSwitch, 1);
  EXPECT_EQ(rig.view.fnSwitch, 1);
  EXPECT_TRUE(rig.view.queued.empty());
}
