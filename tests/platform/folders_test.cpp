#include "platform/folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/text_utf.h"
#include "platform/display_name.h"
#include "platform/reg_settings.h"
#include "support/temp_env.h"

namespace {

namespace fs = std::filesystem;

bool Ensure(const std::string& path) { return EnsureDirectory(WideFromUtf8(path)); }

TEST(Folders, EnsureDirectoryCreatesEveryMissingParentPrivate) {
  TempFolder dir;
  const std::string deep = dir / "a/b/c";
  EXPECT_TRUE(Ensure(deep));
  EXPECT_TRUE(fs::is_directory(deep));
  for (const char* created : {"a", "a/b", "a/b/c"}) {
    EXPECT_EQ(ModeOf(dir / created), 0700) << created;
  }
  EXPECT_TRUE(Ensure(deep));        // already there
  EXPECT_TRUE(Ensure(deep + "/"));  // trailing slash
  WriteTextFile(dir / "file", "x");
  EXPECT_FALSE(Ensure(dir / "file"));
  EXPECT_FALSE(Ensure(dir / "file/sub"));
  EXPECT_FALSE(EnsureDirectory(L""));
  // A relative path would depend on wherever the program was started.
  EXPECT_FALSE(Ensure("relative-vantor-test/db"));
  EXPECT_FALSE(fs::exists("relative-vantor-test"));
}

// A folder of ours left open to others (made by an older version, or by hand) is closed.
TEST(Folders, EnsureDirectoryClosesAnOpenFolderOfOurs) {
  TempFolder dir;
  fs::create_directory(dir / "db");
  chmod((dir / "db").c_str(), 0755);
  EXPECT_TRUE(Ensure(dir / "db"));
  EXPECT_EQ(ModeOf(dir / "db"), 0700);
}

// What another user could have prepared is refused: a folder on the way or the folder
// itself owned by them, a folder on the way that anyone may write to, a symlink in
// place of the folder (to somewhere else of ours, even).
TEST(Folders, EnsureDirectoryRefusesWhatAnotherUserCouldHavePrepared) {
  const struct {
    const char* what;
    bool needs_root;
    void (*prepare)(const TempFolder& dir);
  } cases[] = {
      {"folder on the way owned by another user", true,
       [](const TempFolder& dir) {
         fs::create_directory(dir / "data");
         GiveToOtherUser(dir / "data");
       }},
      {"the folder itself owned by another user", true,
       [](const TempFolder& dir) {
         fs::create_directories(dir / "data/db");
         GiveToOtherUser(dir / "data/db");
       }},
      {"folder on the way writable by everyone, not sticky", false,
       [](const TempFolder& dir) {
         fs::create_directory(dir / "data");
         chmod((dir / "data").c_str(), 0777);
       }},
      {"a symlink where the folder belongs", false,
       [](const TempFolder& dir) {
         fs::create_directories(dir / "elsewhere");
         fs::create_directory(dir / "data");
         fs::create_directory_symlink(dir / "elsewhere", dir / "data/db");
       }},
  };
  for (const auto& c : cases) {
    if (c.needs_root && geteuid() != 0) continue;
    TempFolder dir;
    c.prepare(dir);
    EXPECT_FALSE(Ensure(dir / "data/db")) << c.what;
  }
  // A sticky shared folder on the way (as /tmp) is fine: nobody can take our entries.
  TempFolder dir;
  fs::create_directory(dir / "shared");
  chmod((dir / "shared").c_str(), 01777);
  EXPECT_TRUE(Ensure(dir / "shared/data/db"));
  if (geteuid() != 0) GTEST_SKIP() << kNeedsRoot << "; those cases were left out";
}

TEST(Folders, DataFolderNeedsAnAbsoluteHome) {
  const struct {
    const char* xdg_data_home;  // nullptr: unset
    const char* home;
    const char* expected;  // "" : no data folder
  } cases[] = {
      {"/x/share", "/home/u", "/x/share/Vantor Files/"},
      {"/x/share/", nullptr, "/x/share/Vantor Files/"},
      {"relative/share", "/home/u", "/home/u/.local/share/Vantor Files/"},
      {nullptr, "/home/u/", "/home/u/.local/share/Vantor Files/"},
      {nullptr, "relative-home", ""},
      {"relative/share", "", ""},
      {nullptr, nullptr, ""},  // no shared fallback under /tmp
  };
  for (const auto& c : cases) {
    ScopedEnv env;
    if (c.xdg_data_home) env.Set("XDG_DATA_HOME", c.xdg_data_home);
    else env.Unset("XDG_DATA_HOME");
    if (c.home) env.Set("HOME", c.home);
    else env.Unset("HOME");
    EXPECT_EQ(Utf8FromWide(GetDataFolder()), c.expected)
        << (c.xdg_data_home ? c.xdg_data_home : "-") << " " << (c.home ? c.home : "-");
  }
}

TEST(Folders, ProgramFolderFollowsTheOverride) {
  TempFolder dir;
  ScopedEnv env;
  env.Set("VANTOR_PROGRAM_DIR", dir.path() + "/");
  EXPECT_EQ(GetProgramFolder(), WideFromUtf8(dir.path()) + L"/");
  EXPECT_EQ(GetProgramFolderNoSlash(), WideFromUtf8(dir.path()));
}

// Whatever config.xml calls the program, its data and settings folders are one folder
// each, right inside their base folders; a plain name is used as it is.
TEST(Folders, DataAndSettingsStayInsideTheirBaseFolders) {
  TempFolder dir;
  ScopedEnv env;
  const std::string data = dir / "a/b/data", config = dir / "a/b/config";
  env.Set("XDG_DATA_HOME", data);
  env.Set("XDG_CONFIG_HOME", config);
  const struct {
    const wchar_t* name;
    const char* folder;  // nullptr: changed into a safe name
  } cases[] = {
      {L"Vantor", "Vantor"},
      {L"Test Board", "Test Board"},
      {L"Клавиатура 字", "Клавиатура 字"},
      {L"../../escaped/x", nullptr},
      {L"..", nullptr},
      {L".hidden", nullptr},
      {L"a/b", nullptr},
      {L"tab\there", nullptr},
      {L"/absolute", nullptr},
  };
  for (const auto& c : cases) {
    SetDisplayName(c.name);
    const fs::path data_folder = Utf8FromWide(GetDataFolder());
    const fs::path settings = Utf8FromWide(GetSettingsFilePath());
    const std::string label = Utf8FromWide(c.name);
    const std::string data_name = data_folder.parent_path().filename().string();
    const std::string settings_name = settings.parent_path().filename().string();
    EXPECT_EQ(data_folder.parent_path().parent_path(), data) << label;
    EXPECT_EQ(settings.parent_path().parent_path(), config) << label;
    EXPECT_EQ(data_name, settings_name + " Files") << label;
    if (c.folder) {
      EXPECT_EQ(settings_name, c.folder) << label;
    } else {
      EXPECT_EQ(settings_name, FileNameStem(c.name)) << label;
    }
    WriteRegSetting(L"exit_mode", L"1");
    EXPECT_TRUE(Ensure(data_folder.string() + "db")) << label;
  }
  SetDisplayName(L"Vantor");
  // Everything landed inside the two base folders.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "a/b"), {}), 2);
  EXPECT_FALSE(fs::exists(dir / "a/escaped"));
  EXPECT_FALSE(fs::exists(dir / "a/b/escaped"));
}

}  // namespace
