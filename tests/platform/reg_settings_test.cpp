#include "platform/reg_settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "base/text_utf.h"
#include "platform/display_name.h"
#include "platform/ui_language.h"
#include "support/temp_env.h"

namespace {

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("XDG_CONFIG_HOME", config_.path());
    env_.Unset("LC_ALL");
    env_.Unset("LC_MESSAGES");
    env_.Unset("LANG");
  }
  std::string SettingsFile() const { return config_ / "Vantor/settings.ini"; }

  TempFolder config_;
  ScopedEnv env_;
};

TEST_F(Settings, MissingFileIsCreatedAndReadsZero) {
  EXPECT_EQ(Utf8FromWide(GetSettingsFilePath()), SettingsFile());
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
  EXPECT_EQ(ReadRegSetting(L"exit_mode"), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(SettingsFile()));
  EXPECT_EQ(ReadLanguageSetting(), 0);
}

TEST_F(Settings, ValuesReadWithLeadingDigitsRules) {
  const struct {
    const wchar_t* text;
    int expected;
  } cases[] = {
      {L"abc", 0},
      {L"", 0},
      {L"2", 2},
      {L"12abc", 12},
      {L"  -7", -7},
      {L"+5", 5},
      {L"99999999999", INT_MAX},
      {L"-99999999999", INT_MIN},
      {L"1049", 1049},
  };
  for (const auto& c : cases) {
    WriteRegSetting(L"exit_mode", c.text);
    EXPECT_EQ(ReadRegSetting(L"exit_mode"), c.expected) << Utf8FromWide(c.text);
  }
  EXPECT_EQ(ReadRegSetting(L"missing"), 0);
}

TEST_F(Settings, WritesKeepOtherValuesAndLandInTheIniFile) {
  WriteLanguageSetting(1033);
  WriteRegSetting(L"exit_mode", L"2");
  WriteLanguageSetting(2052);
  EXPECT_EQ(ReadLanguageSetting(), 2052);
  EXPECT_EQ(ReadRegSetting(L"exit_mode"), 2);
  EXPECT_EQ(ReadTextFile(SettingsFile()), "[Settings]\nLCID=2052\nexit_mode=2\n");
}

TEST_F(Settings, FileIsNamedByTheDisplayName) {
  SetDisplayName(L"Другое имя");
  WriteRegSetting(L"exit_mode", L"1");
  SetDisplayName(L"Vantor");
  EXPECT_EQ(ReadTextFile(config_ / "Другое имя/settings.ini"), "[Settings]\nexit_mode=1\n");
  EXPECT_EQ(ReadRegSetting(L"exit_mode"), 0);
}

// A folder that cannot be made (a file stands in the way) is a failure other than a
// missing value: 0 in general, 2052 for the language.
TEST_F(Settings, UnusableFolderReadsZeroButLanguage2052) {
  WriteTextFile(config_ / "Vantor", "a file, not a folder");
  EXPECT_EQ(ReadRegSetting(L"LCID"), 0);
  EXPECT_EQ(ReadLanguageSetting(), 2052);
  WriteLanguageSetting(1033);  // nothing to write into; must not crash or replace the file
  EXPECT_EQ(ReadTextFile(config_ / "Vantor"), "a file, not a folder");
}

TEST_F(Settings, UnreadableSettingsFileIsNotReplaced) {
  std::filesystem::create_directories(SettingsFile());  // a folder where the file belongs
  WriteRegSetting(L"exit_mode", L"1");
  EXPECT_TRUE(std::filesystem::is_directory(SettingsFile()));
  EXPECT_EQ(ReadLanguageSetting(), 2052);
}

// Recorded choices are the user's alone: the file 0600 in a 0700 folder, also when an
// older version left them open.
TEST_F(Settings, FileAndFolderArePrivate) {
  EXPECT_EQ(ReadRegSetting(L"exit_mode"), 0);  // creates the file
  EXPECT_EQ(ModeOf(config_ / "Vantor"), 0700);
  EXPECT_EQ(ModeOf(SettingsFile()), 0600);
  chmod((config_ / "Vantor").c_str(), 0755);
  chmod(SettingsFile().c_str(), 0644);
  WriteRegSetting(L"exit_mode", L"1");
  EXPECT_EQ(ModeOf(config_ / "Vantor"), 0700);
  EXPECT_EQ(ModeOf(SettingsFile()), 0600);
  EXPECT_EQ(ReadRegSetting(L"exit_mode"), 1);
}

// Settings in a folder that another user owns are neither trusted nor written to.
TEST_F(Settings, FolderOfAnotherUserIsNotUsed) {
  if (geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  WriteTextFile(SettingsFile(), "[Settings]\nLCID=1049\n");
  ASSERT_TRUE(GiveToOtherUser(config_ / "Vantor"));
  EXPECT_EQ(ReadLanguageSetting(), 2052);
  WriteLanguageSetting(1033);
  EXPECT_EQ(ReadTextFile(SettingsFile()), "[Settings]\nLCID=1049\n");
}

// A settings file that is refused (here far too large) reads like an unreadable one and
// is never written over, so what it holds is not lost; start-up then does not store a
// language either.
TEST_F(Settings, RefusedFileIsLeftAsItIs) {
  const std::string huge = "[Settings]\nLCID=1049\n" + std::string(2 << 20, ';') + "\n";
  WriteTextFile(SettingsFile(), huge);
  EXPECT_EQ(ReadRegSetting(L"LCID"), 0);
  EXPECT_EQ(ReadLanguageSetting(), 2052);
  WriteRegSetting(L"exit_mode", L"1");
  env_.Set("LANG", "en_US.UTF-8");
  EXPECT_EQ(StartupLanguage(), 2052);
  EXPECT_TRUE(ReadTextFile(SettingsFile()) == huge) << "the refused file was changed";
}

TEST(UiLanguage, LocaleNamesMapToLanguageIds) {
  const struct {
    const char* locale;
    int expected;
  } cases[] = {
      {"zh_CN.UTF-8", 2052}, {"zh_CN", 2052},       {"zh_SG.utf8", 2052},
      {"zh", 2052},          {"zh_TW.UTF-8", 1033}, {"zh_HK", 1033},
      {"en_US.UTF-8", 1033}, {"en_GB", 1033},       {"ru_RU.UTF-8", 1049},
      {"ru", 1049},          {"ja_JP.UTF-8", 1041}, {"de_DE@euro", 1033},
      {"C", 1033},           {"POSIX", 1033},       {"", 1033},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageFromLocaleName(c.locale), c.expected) << c.locale;
}

TEST_F(Settings, UiLanguageFollowsLocaleVariablePrecedence) {
  EXPECT_EQ(UserDefaultUILanguage(), 1033);
  env_.Set("LANG", "ja_JP.UTF-8");
  EXPECT_EQ(UserDefaultUILanguage(), 1041);
  env_.Set("LC_MESSAGES", "ru_RU.UTF-8");
  EXPECT_EQ(UserDefaultUILanguage(), 1049);
  env_.Set("LC_ALL", "zh_CN.UTF-8");
  EXPECT_EQ(UserDefaultUILanguage(), 2052);
}

// First start: the interface language is used and 2052 or 1033 is stored; later starts
// read the stored value. A stored "abc" counts as no value.
TEST_F(Settings, StartupLanguageIsStoredOnFirstStart) {
  const struct {
    const char* lang;
    int first_run;
    const char* stored;
  } cases[] = {
      {"zh_CN.UTF-8", 2052, "2052"},
      {"en_US.UTF-8", 1033, "1033"},
      {"ru_RU.UTF-8", 1049, "1033"},
      {"ja_JP.UTF-8", 1041, "1033"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(config_ / "Vantor");
    env_.Set("LANG", c.lang);
    EXPECT_EQ(StartupLanguage(), c.first_run) << c.lang;
    EXPECT_EQ(ReadTextFile(SettingsFile()), std::string("[Settings]\nLCID=") + c.stored + "\n");
    EXPECT_EQ(StartupLanguage(), std::stoi(c.stored)) << c.lang;
  }
  WriteRegSetting(L"LCID", L"abc");
  env_.Set("LANG", "zh_CN.UTF-8");
  EXPECT_EQ(StartupLanguage(), 2052);
  EXPECT_EQ(ReadTextFile(SettingsFile()), "[Settings]\nLCID=2052\n");
}

}  // namespace
