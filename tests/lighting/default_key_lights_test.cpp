#include "lighting/default_key_lights.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/data_store.h"
#include "support/temp_env.h"

// The default set replaces whatever per-key colours any profile saved, as one set.
TEST(DefaultKeyLights, ReplaceTheSharedSetWithWhiteWasdAndArrows) {
  TempFolder folder;
  std::filesystem::create_directories(folder / "db");
  DataStore store;
  ASSERT_TRUE(store.OpenForModel(std::wstring(folder.path().begin(), folder.path().end()), L"K"));
  KeyLightData old;
  old.profile = 9;
  old.light_id = KEY_LIGHT_SET_ID;
  old.key_code = 30;
  old.key_rgb = 0x0000FF;
  ASSERT_EQ(store.AddKeyLights({old, old}), 2);

  ASSERT_TRUE(InitDefaultKeyLights(store, 2));
  std::vector<KeyLightData> lights;
  store.LoadKeyLights(KEY_LIGHT_SET_ID, lights);
  std::vector<int> codes;
  for (const KeyLightData& light : lights) {
    codes.push_back(light.key_code);
    EXPECT_EQ(light.profile, 2);
    EXPECT_EQ(light.key_rgb, 0xFFFFFF);
  }
  EXPECT_EQ(codes, (std::vector<int>{26, 4, 22, 7, 82, 80, 81, 79}));

  // Without a database nothing is stored, and nothing claims it was.
  store.Close();
  EXPECT_FALSE(InitDefaultKeyLights(store, 2));
}
