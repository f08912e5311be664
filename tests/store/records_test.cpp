// The record operations on a real database file.
#include "store_test_util.h"

using namespace store_test;

namespace {

// Fixture for the record tests: every test starts with the default model's database already open.
// A fatal ASSERT inside SetUp makes gtest skip the test body, so no record test runs against a
// store that failed to open.
class RecordsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(Open());
  }
  // Counts rows by querying the file at store_.Path() through RawQuery rather than through the
  // store's own load methods. The table name is pasted into the SQL text, so only the fixed table
  // names used in these tests are passed. at(0) throws if the query returns no row.
  int CountRows(const std::string& table) {
    return std::stoi(RawQuery(store_.Path(), "SELECT count(*) FROM " + table).at(0));
  }
};

// Builds an assignment whose layout fields follow from the code, so a row read back can be checked
// against it. For example, code 30 gives layout_value 31 and layout_desc "desc 30". The default
// type 2 is treated as not a macro by the macro tests below, while type 3 is.
KeyMacroData Key(int profile, int layer, int code, int value, int value2 = 0, int type = 2) {
  KeyMacroData k;
  k.key_id = 999;  // ignored by the save
  k.profile = profile;
  k.fn_layer = layer;
  k.key_code = code;
  k.layout_value = code + 1;
  k.layout_desc = L"desc " + std::to_wstring(code);
  k.macro_type = type;
  k.macro_value = value;
  k.macro_value2 = value2;
  k.macro_value3 = 5;
  k.macro_desc = L"Макрос";
  return k;
}

}  // namespace

// Profile ids count up from 1. Only one profile is active at a time, and every add stores type and
// status as 0.
TEST_F(RecordsTest, ProfilesActiveRowAndVectorReuse) {
  ProfileData p;
  p.name = L"one";
  p.app = L"app.exe";
  p.type = 7;    // stored as 0
  p.status = 1;  // stored as 0
  EXPECT_EQ(store_.AddProfile(p), 1);
  p.name = L"two";
  EXPECT_EQ(store_.AddProfile(p), 2);
  p.name = L"three";
  EXPECT_EQ(store_.AddProfile(p), 3);
  // Each add stored status 0, so no profile is active yet and the getter reports 0.
  EXPECT_EQ(store_.GetActiveProfile(), 0);

  std::vector<ProfileData> list(5);  // stale entries are replaced
  ASSERT_EQ(store_.LoadProfiles(list), 3);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, L"one");
  EXPECT_EQ(list[0].app, L"app.exe");
  EXPECT_EQ(list[0].type, 0);
  EXPECT_EQ(list[0].status, 0);
  EXPECT_EQ(list[2].profile, 3);

  // Activating 3 right after 2 leaves exactly one row with status 1, as the raw count below shows,
  // so activation also clears the previously active row.
  EXPECT_TRUE(store_.SetActiveProfile(2));
  EXPECT_TRUE(store_.SetActiveProfile(3));
  EXPECT_EQ(store_.GetActiveProfile(), 3);
  EXPECT_EQ(RawQuery(store_.Path(), "SELECT count(*) FROM t_profile_data WHERE status = 1"),
            std::vector<std::string>{"1"});
  // A profile that does not exist: true, and no profile is active afterwards.
  EXPECT_TRUE(store_.SetActiveProfile(42));
  EXPECT_EQ(store_.GetActiveProfile(), 0);

  EXPECT_TRUE(store_.RenameProfile(2, L"Второй"));
  std::wstring name = L"stale";
  // GetProfileName overwrites the output on success. On a missing id (9) it returns false and
  // empties the output rather than keeping the previous name.
  EXPECT_TRUE(store_.GetProfileName(2, name));
  EXPECT_EQ(name, L"Второй");
  EXPECT_FALSE(store_.GetProfileName(9, name));
  EXPECT_EQ(name, L"");
  EXPECT_TRUE(store_.DeleteProfile(2));
  EXPECT_EQ(store_.LoadProfiles(list), 2);
}

// SaveKeyAssignment: key_code 0 is ignored, and a second save for the same profile, layer and code
// replaces the row. Saving both macro values as 0 removes the row.
TEST_F(RecordsTest, SaveKeyAssignmentReplacesOrRemoves) {
  EXPECT_EQ(store_.SaveKeyAssignment(Key(1, 0, 0, 5)), 0);  // key_code 0: nothing
  EXPECT_EQ(CountRows("t_key_macro_data"), 0);

  const int first = store_.SaveKeyAssignment(Key(1, 0, 30, 5));
  EXPECT_GT(first, 0);
  EXPECT_NE(first, 999);
  // A non-zero macro_value2 alone still counts as an assignment worth storing.
  const int second = store_.SaveKeyAssignment(Key(1, 0, 30, 0, 6));  // only value2 set
  EXPECT_EQ(second, first + 1);  // replaced by a new row with a new id
  EXPECT_EQ(CountRows("t_key_macro_data"), 1);
  // Rows are told apart by profile, layer and code: these two add rows instead of replacing,
  // giving 3 rows.
  store_.SaveKeyAssignment(Key(1, 1, 30, 8));  // other layer
  store_.SaveKeyAssignment(Key(2, 0, 30, 9));  // other profile

  KeyMacroData got;
  // The fetched row is the replacement (its id equals second), carrying the derived layout fields
  // from Key.
  ASSERT_TRUE(store_.GetKeyAssignment(1, 0, 30, got));
  EXPECT_EQ(got.key_id, second);
  EXPECT_EQ(got.layout_value, 31);
  EXPECT_EQ(got.layout_desc, L"desc 30");
  EXPECT_EQ(got.macro_type, 2);
  EXPECT_EQ(got.macro_value, 0);
  EXPECT_EQ(got.macro_value2, 6);
  EXPECT_EQ(got.macro_value3, 5);
  EXPECT_EQ(got.macro_desc, L"Макрос");

  // Both values 0: the stored row goes and no new one comes.
  EXPECT_EQ(store_.SaveKeyAssignment(Key(1, 0, 30, 0, 0)), 0);
  KeyMacroData untouched;
  untouched.macro_desc = L"keep";
  EXPECT_FALSE(store_.GetKeyAssignment(1, 0, 30, untouched));
  EXPECT_EQ(untouched.macro_desc, L"keep");
  EXPECT_EQ(CountRows("t_key_macro_data"), 2);

  // Layer 1 of profile 1 now holds codes 30 and 31, which come back in that order.
  store_.SaveKeyAssignment(Key(1, 1, 31, 4));
  std::vector<KeyMacroData> keys;
  EXPECT_EQ(store_.LoadLayerAssignments(1, 1, keys), 2);
  EXPECT_EQ(keys[0].key_code, 30);
  EXPECT_EQ(keys[1].key_code, 31);
  EXPECT_EQ(store_.LoadProfileAssignments(2, keys), 1);
  // Removes both profile 1 rows and leaves profile 2's single row, hence the count of 1.
  EXPECT_TRUE(store_.DeleteProfileAssignments(1));
  EXPECT_EQ(store_.LoadProfileAssignments(1, keys), 0);
  EXPECT_EQ(CountRows("t_key_macro_data"), 1);
}

// Renaming and deleting by macro value touch only type 3 rows, across every profile. The type 2
// row with the same value 7 keeps its description and survives.
TEST_F(RecordsTest, MacroAssignmentsRenameAndDeleteOnlyMacroKeys) {
  store_.SaveKeyAssignment(Key(1, 0, 10, 7, 0, 3));  // macro 7
  store_.SaveKeyAssignment(Key(2, 1, 11, 7, 0, 3));  // macro 7, other profile
  store_.SaveKeyAssignment(Key(1, 0, 12, 7, 0, 2));  // value 7 but not a macro
  EXPECT_TRUE(store_.RenameMacroAssignments(7, L"新名字"));
  // Each row is read as "code:desc". Ordering by key_id gives insertion order 10, 11, 12.
  const auto descs = RawQuery(
      store_.Path(), "SELECT key_code || ':' || macro_desc FROM t_key_macro_data ORDER BY key_id");
  EXPECT_EQ(descs, (std::vector<std::string>{"10:新名字", "11:新名字", "12:Макрос"}));
  EXPECT_TRUE(store_.DeleteMacroAssignments(7));
  EXPECT_EQ(RawQuery(store_.Path(), "SELECT key_code FROM t_key_macro_data"),
            std::vector<std::string>{"12"});
}

TEST_F(RecordsTest, KeyOtherData) {
  // In an empty table the first id is 1. Both texts carry non-ASCII characters to check the round
  // trip.
  const int id = store_.AddKeyOtherData(L"https://例え.jp", L"/usr/bin/приложение", 9);
  EXPECT_EQ(id, 1);
  std::wstring desc, param;
  int type = 0;
  ASSERT_TRUE(store_.GetKeyOtherData(id, desc, param, type));
  EXPECT_EQ(desc, L"https://例え.jp");
  EXPECT_EQ(param, L"/usr/bin/приложение");
  EXPECT_EQ(type, 9);
  // A missing id: not found, and earlier values do not linger in the outputs.
  EXPECT_FALSE(store_.GetKeyOtherData(id + 1, desc, param, type));
  EXPECT_EQ(desc, L"");
  EXPECT_EQ(param, L"");
  EXPECT_EQ(type, 0);
}

// AddMacro stores defaults: play_times 1, delay_type 1, delay_time 0, link_count 0.
TEST_F(RecordsTest, MacrosAndTheirEvents) {
  const int a = store_.AddMacro(L"Macro A");
  ASSERT_GT(a, 0);
  MacroData m;
  ASSERT_TRUE(store_.GetMacro(a, m));
  EXPECT_EQ(m.play_times, 1);
  EXPECT_EQ(m.delay_type, 1);
  EXPECT_EQ(m.delay_time, 0);
  EXPECT_EQ(m.link_count, 0);
  EXPECT_EQ(m.name, L"Macro A");

  MacroData copy;
  copy.name = L"Macro B";
  copy.play_times = 4;
  copy.delay_type = 3;
  copy.delay_time = 25;
  copy.link_count = 2;
  // AddMacroData stores the given fields, and the id follows a's because ids come from one
  // counter.
  const int b = store_.AddMacroData(copy);
  EXPECT_EQ(b, a + 1);
  copy.macro_id = b;
  copy.play_times = 9;
  copy.delay_type = 2;
  copy.delay_time = 10;
  copy.link_count = 77;  // not updated
  // UpdateMacroSettings writes play_times, delay_type and delay_time only. link_count stays at 2
  // and the name changes only through RenameMacro.
  EXPECT_TRUE(store_.UpdateMacroSettings(copy));
  EXPECT_TRUE(store_.RenameMacro(b, L"Макрос Б"));
  ASSERT_TRUE(store_.GetMacro(b, m));
  EXPECT_EQ(m.play_times, 9);
  EXPECT_EQ(m.delay_type, 2);
  EXPECT_EQ(m.delay_time, 10);
  EXPECT_EQ(m.link_count, 2);
  EXPECT_EQ(m.name, L"Макрос Б");
  int plays = -1;
  EXPECT_TRUE(store_.GetMacroPlayTimes(b, plays));
  EXPECT_EQ(plays, 9);
  // A missing macro id gives false.
  EXPECT_FALSE(store_.GetMacroPlayTimes(99, plays));
  std::vector<MacroData> macros;
  EXPECT_EQ(store_.LoadMacros(macros), 2);

  // Events inserted out of order come back ordered by record_index.
  std::vector<MacroRecordData> events;
  // The events are inserted in the order 3, 0, 2, 1, and every field is derived from the index so
  // back[i] can be checked from i alone. For example, index 2 gets type 1, value 67 and delay 20,
  // while the other indexes get type 4.
  for (int index : {3, 0, 2, 1}) {
    MacroRecordData r;
    r.macro_id = a;
    r.type = index == 2 ? 1 : 4;
    r.record_index = index;
    r.value = 65 + index;
    r.delay_time = 10 * index;
    r.desc = L"键 " + std::to_wstring(index);
    events.push_back(r);
  }
  EXPECT_EQ(store_.AddMacroRecords(events), 4);
  MacroRecordData single;
  single.macro_id = b;
  single.type = 1;
  // The batch took record ids 1 to 4, so this single event gets a larger id.
  EXPECT_GT(store_.AddMacroRecord(single), 4);
  std::vector<MacroRecordData> back;
  ASSERT_EQ(store_.LoadMacroRecords(a, back), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(back[i].record_index, i);
    EXPECT_EQ(back[i].value, 65 + i);
    EXPECT_EQ(back[i].delay_time, 10 * i);
    EXPECT_EQ(back[i].desc, L"键 " + std::to_wstring(i));
    EXPECT_EQ(back[i].macro_id, a);
  }
  EXPECT_EQ(store_.CountMacroEvents(a), 3);  // the type 1 row does not count
  EXPECT_EQ(store_.CountMacroEvents(b), 0);  // only type 1 rows

  // Deleting a macro takes its events; assignments pointing at it stay.
  store_.SaveKeyAssignment(Key(1, 0, 10, a, 0, 3));
  EXPECT_TRUE(store_.DeleteMacro(a));
  EXPECT_FALSE(store_.GetMacro(a, m));
  EXPECT_EQ(store_.LoadMacroRecords(a, back), 0);
  // Only b's single event remains in t_macrorecord. The key assignment row is untouched.
  EXPECT_EQ(CountRows("t_macrorecord"), 1);
  EXPECT_EQ(CountRows("t_key_macro_data"), 1);
  EXPECT_TRUE(store_.DeleteMacroRecords(b));
  EXPECT_EQ(CountRows("t_macrorecord"), 0);
}

// Two profiles with modes 1 to 3 each. SetActiveLight keeps a single active row across all
// profiles.
TEST_F(RecordsTest, LightingRowsAndActiveModeAcrossProfiles) {
  EXPECT_EQ(store_.CountLights(1), 0);
  for (int profile : {1, 2}) {
    for (int mode : {1, 2, 3}) {
      LightData l;
      l.profile = profile;
      l.name = std::to_wstring(100 + mode);
      l.mode = mode;
      l.brightness = 4;
      l.speed = 2;
      l.color_value = 0x0000FF;
      l.config_func = 0x21;
      l.status = 0;
      EXPECT_GT(store_.AddLight(l), 0);
    }
  }
  EXPECT_EQ(store_.CountLights(1), 3);
  EXPECT_TRUE(store_.SetActiveLight(1, 2));
  EXPECT_TRUE(store_.SetActiveLight(2, 3));  // clears profile 1's active row too
  // Profile 1 has no active row left, so its active mode reads as 0.
  EXPECT_EQ(store_.GetActiveLightMode(1), 0);
  EXPECT_EQ(store_.GetActiveLightMode(2), 3);

  LightData l;
  // Lights are looked up by profile and mode, and the active row comes back with status 1.
  ASSERT_TRUE(store_.GetLight(2, 3, l));
  EXPECT_EQ(l.status, 1);
  EXPECT_EQ(l.name, L"103");
  l.brightness = 1;
  l.speed = 5;
  l.direction = 2;
  l.colorful = 1;
  l.colorindex = 7;
  l.color_value = 0x00FF8040;
  l.config_func = 0x7F;
  l.reserved = 3;
  l.status = 0;   // not written by an update
  l.name = L"x";  // neither
  // UpdateLight writes the style fields but keeps the stored status (1) and name ("103"), as the
  // checks below show.
  EXPECT_TRUE(store_.UpdateLight(2, 3, l));
  LightData back;
  ASSERT_TRUE(store_.GetLight(2, 3, back));
  EXPECT_EQ(back.brightness, 1);
  EXPECT_EQ(back.speed, 5);
  EXPECT_EQ(back.direction, 2);
  EXPECT_EQ(back.colorful, 1);
  EXPECT_EQ(back.colorindex, 7);
  EXPECT_EQ(back.color_value, 0x00FF8040);
  EXPECT_EQ(back.config_func, 0x7F);
  EXPECT_EQ(back.reserved, 3);
  EXPECT_EQ(back.status, 1);
  EXPECT_EQ(back.name, L"103");
  EXPECT_FALSE(store_.GetLight(3, 1, back));
  std::vector<LightData> lights;
  // Profile 2's three rows come back in mode order 1, 2, 3.
  ASSERT_EQ(store_.LoadLights(2, lights), 3);
  EXPECT_EQ(lights[0].mode, 1);
  EXPECT_EQ(lights[2].mode, 3);
}

// Four colours use light_id 128 (code 7 in profile 2, the rest in profile 1), and one uses
// light_id 5 in the default profile.
TEST_F(RecordsTest, PerKeyColours) {
  std::vector<KeyLightData> set;
  for (int code : {26, 4, 22, 7}) {
    KeyLightData k;
    k.profile = code == 7 ? 2 : 1;
    k.light_id = 128;
    k.key_code = code;
    k.key_rgb = 0xFFFFFF;
    set.push_back(k);
  }
  KeyLightData other;
  other.light_id = 5;
  other.key_code = 1;
  set.push_back(other);
  EXPECT_EQ(store_.AddKeyLights(set), 5);
  std::vector<KeyLightData> back;
  // The select is by light_id only, so profile 2's row is included. Rows come back in insertion
  // order 26, 4, 22, 7, not sorted by code.
  ASSERT_EQ(store_.LoadKeyLights(128, back), 4);
  EXPECT_EQ(back[0].key_code, 26);
  EXPECT_EQ(back[3].key_code, 7);
  EXPECT_EQ(back[3].profile, 2);
  EXPECT_EQ(back[0].key_rgb, 0xFFFFFF);
  // Rows from one batch get consecutive ids.
  EXPECT_EQ(back[1].keylight_id, back[0].keylight_id + 1);
  EXPECT_TRUE(store_.DeleteKeyLights());  // light_id 128 of every profile
  EXPECT_EQ(store_.LoadKeyLights(128, back), 0);
  // The light_id 5 row is outside what DeleteKeyLights removes.
  EXPECT_EQ(store_.LoadKeyLights(5, back), 1);
  // An empty batch stores nothing and returns 0.
  EXPECT_EQ(store_.AddKeyLights({}), 0);
}

// Music layers: an empty table reports count 0 and selected layer 0.
TEST_F(RecordsTest, MusicLayer) {
  EXPECT_EQ(store_.CountMusicLayers(), 0);
  EXPECT_EQ(store_.GetSelectedMusicLayer(), 0);
  // The first layer gets id 1 in profile 1, with defaults deviceindex 0, fore_amplitude 300,
  // backmode 0, backb_right 100, and sel 0 in the file.
  EXPECT_EQ(store_.AddMusicLayer(L"Музыка", 17), 1);
  EXPECT_EQ(store_.CountMusicLayers(), 1);
  MusicLayerData layer;
  ASSERT_TRUE(store_.GetMusicLayer(1, layer));
  EXPECT_EQ(layer.profile, 1);
  EXPECT_EQ(layer.name, L"Музыка");
  EXPECT_EQ(layer.deviceindex, 0);
  EXPECT_EQ(layer.foremode, 17);
  EXPECT_EQ(layer.fore_amplitude, 300);
  EXPECT_EQ(layer.backmode, 0);
  EXPECT_EQ(layer.backb_right, 100);
  EXPECT_EQ(RawQuery(store_.Path(), "SELECT sel FROM t_musiclayer_data"),
            std::vector<std::string>{"0"});
  // After selection the selected layer reads as 1.
  EXPECT_TRUE(store_.SelectMusicLayer());
  EXPECT_EQ(store_.GetSelectedMusicLayer(), 1);
  layer.layer_id = 7;  // the update always goes to layer 1
  layer.deviceindex = 2;
  layer.foremode = 3;
  layer.fore_amplitude = 250;
  layer.backmode = 4;
  layer.backb_right = 60;
  EXPECT_TRUE(store_.UpdateMusicLayer(layer));
  MusicLayerData back;
  ASSERT_TRUE(store_.GetMusicLayer(1, back));
  EXPECT_EQ(back.deviceindex, 2);
  EXPECT_EQ(back.foremode, 3);
  EXPECT_EQ(back.fore_amplitude, 250);
  EXPECT_EQ(back.backmode, 4);
  EXPECT_EQ(back.backb_right, 60);
  // Only layer 1 exists, so layer 2 is not found.
  EXPECT_FALSE(store_.GetMusicLayer(2, back));
}

// A name full of quotes and SQL is stored and read back as text. The profile table still holding
// exactly 1 row shows that none of that text ran as a statement.
TEST_F(RecordsTest, QuotesAndSqlInNamesAreData) {
  const std::wstring evil = L"x'); DROP TABLE t_profile_data; --\"";
  ProfileData p;
  p.name = evil;
  const int id = store_.AddProfile(p);
  ASSERT_GT(id, 0);
  EXPECT_TRUE(store_.RenameProfile(id, evil + L"2"));
  std::wstring back;
  ASSERT_TRUE(store_.GetProfileName(id, back));
  EXPECT_EQ(back, evil + L"2");
  EXPECT_TRUE(store_.SetConfig(evil, evil));
  EXPECT_GT(store_.AddMacro(evil), 0);
  EXPECT_EQ(CountRows("t_profile_data"), 1);
}
