#pragma once
// A user's folders for the settings tests: configuration (settings file, autostart entry) and
// data (the model's database, opened with its default configuration rows as the profile
// start-up writes them) in a temporary home, the program folder of the build for the
// language files, an English locale, and the current language restored afterwards.
#include <gtest/gtest.h>

#include <string>

#include "base/text_utf.h"
#include "platform/folders.h"
#include "platform/language_text.h"
#include "platform/private_folder.h"
#include "store/data_store.h"
#include "support/temp_env.h"

struct SettingsHome {
  static constexpr wchar_t kModel[] = L"vantor_k3_104";

  SettingsHome() {
    env.Set("XDG_CONFIG_HOME", home / "config");
    env.Set("XDG_DATA_HOME", home / "data");
    env.Set("VANTOR_PROGRAM_DIR", VANTOR_PROGRAM_DIR);
    env.Unset("LC_ALL");
    env.Unset("LC_MESSAGES");
    env.Set("LANG", "en_US.UTF-8");
    data_folder = GetDataFolder();
    EXPECT_TRUE(EnsureDirectory(data_folder + L"db"));
    EXPECT_TRUE(store.OpenForModel(data_folder, kModel));
    store.InsertDefaultConfig();
    saved_language = CurrentLanguage.load();
    CurrentLanguage = 1033;
  }
  ~SettingsHome() {
    store.Close();
    CurrentLanguage = saved_language;
  }

  // A stored configuration value, "<none>" without its row.
  std::wstring Config(const std::wstring& key) {
    std::wstring value;
    return store.GetConfig(key, value) ? value : L"<none>";
  }
  std::string DatabasePath() const {
    return Utf8FromWide(DataStore::DatabasePath(data_folder, kModel));
  }

  TempFolder home;
  ScopedEnv env;
  DataStore store;
  std::wstring data_folder;
  int saved_language = 1033;
};
