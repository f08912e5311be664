/*
 * Checks the desktop autostart entry: where it lives, what it holds and what counts as on. The
 * fixture points XDG_CONFIG_HOME at a fresh temporary folder, so every path here is built from
 * that folder. Turning autostart on writes <config>/autostart/<stem>.desktop, with mode 0600 in a
 * 0700 folder and a quoted Exec line for the running program. Reading back ignores entries the
 * desktop would skip. Failing to make the folder, or having no absolute base folder, is reported
 * and leaves autostart off.
 */
#include "platform/autostart.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/display_name.h"
#include "support/temp_env.h"

namespace {

// Each test gets its own config folder as XDG_CONFIG_HOME, so entries never reach the real
// autostart folder.
class Autostart : public ::testing::Test {
 protected:
  void SetUp() override { env_.Set("XDG_CONFIG_HOME", config_.path()); }
  // SetDisplayName changes a name that later tests read, and they expect the default "Vantor", so
  // every test ends by setting it back.
  void TearDown() override { SetDisplayName(L"Vantor"); }
  // Holds only while the display name is the default; a test that renames builds the path from
  // FileNameStem instead.
  std::string EntryPath() const { return config_ / "autostart/Vantor.desktop"; }

  // Declared before env_ so that it exists when SetUp hands its path to env_.
  TempFolder config_;
  ScopedEnv env_;
};

TEST_F(Autostart, TurningOnWritesAPrivateEntryForTheRunningProgramAndOffRemovesIt) {
  // No entry exists yet, but the path is already derived from XDG_CONFIG_HOME.
  EXPECT_EQ(AutostartFilePath(), EntryPath());
  EXPECT_FALSE(IsAutostartEnabled());

  ASSERT_TRUE(SetAutostartEnabled(true));
  EXPECT_TRUE(IsAutostartEnabled());
  EXPECT_EQ(ModeOf(EntryPath()), 0600);
  EXPECT_EQ(ModeOf(config_ / "autostart"), 0700);
  const std::string text = ReadTextFile(EntryPath()).value_or("");
  EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Type=Application\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Name=Vantor\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Exec=" + DesktopExecArgument(RunningExecutablePath()) + "\n"),
            std::string::npos)
      << text;
  // Makes sure the Exec check above compared against the test binary itself and not some other
  // path.
  EXPECT_NE(RunningExecutablePath().find("test_platform"), std::string::npos);

  // Turning on twice keeps one good entry.
  ASSERT_TRUE(SetAutostartEnabled(true));
  EXPECT_TRUE(IsAutostartEnabled());

  ASSERT_TRUE(SetAutostartEnabled(false));
  EXPECT_FALSE(std::filesystem::exists(EntryPath()));
  EXPECT_FALSE(IsAutostartEnabled());
  // Removing an entry that is already gone still counts as success.
  EXPECT_TRUE(SetAutostartEnabled(false)) << "off when already off is no failure";
}

TEST_F(Autostart, EntryIsNamedByTheDisplayNameStem) {
  // The slash and ".." in this name must not lead the entry outside the autostart folder, so the
  // file name comes from FileNameStem.
  SetDisplayName(L"Test Board/../x");
  const std::string path = AutostartFilePath();
  EXPECT_EQ(path, config_ / ("autostart/" + FileNameStem(L"Test Board/../x") + ".desktop"));
  ASSERT_TRUE(SetAutostartEnabled(true));
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
  // The name line stays one line whatever the display name holds.
  EXPECT_NE(AutostartEntryText(L"Two\nLines", "/p").find("Name=Two Lines\n"), std::string::npos);
}

// Only keys in the [Desktop Entry] group count. Hidden=true or X-GNOME-Autostart-enabled=false
// turn the entry off, and the same key in another group is ignored. An empty but present file
// reads as on.
TEST_F(Autostart, EntriesTheDesktopWouldSkipCountAsOff) {
  const struct {
    const char* text;
    bool enabled;
  } cases[] = {
      {"[Desktop Entry]\nType=Application\nExec=x\n", true},
      {"[Desktop Entry]\nExec=x\nHidden=true\n", false},
      {"[Desktop Entry]\nExec=x\nHidden=false\n", true},
      {"[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled=false\n", false},
      {"[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled=true\n", true},
      {"[Other Group]\nHidden=true\n[Desktop Entry]\nExec=x\n", true},
      {"", true},
  };
  for (const auto& c : cases) {
    // Every case overwrites the same entry file, so each case is judged on its own text.
    WriteTextFile(EntryPath(), c.text);
    EXPECT_EQ(IsAutostartEnabled(), c.enabled) << c.text;
  }
  // Turning on replaces a disabled entry.
  WriteTextFile(EntryPath(), "[Desktop Entry]\nHidden=true\n");
  ASSERT_TRUE(SetAutostartEnabled(true));
  EXPECT_TRUE(IsAutostartEnabled());

  // Something that is not a file is no entry.
  std::filesystem::remove(EntryPath());
  // A folder at the entry's path is no entry, so autostart reads as off.
  std::filesystem::create_directories(EntryPath());
  EXPECT_FALSE(IsAutostartEnabled());
}

TEST_F(Autostart, AFolderThatCannotBeMadeIsReportedAndLeavesItOff) {
  // A regular file sits where the autostart folder should be. Enabling must fail and must leave
  // that file's text unchanged.
  WriteTextFile(config_ / "autostart", "a file where the folder should be");
  EXPECT_FALSE(SetAutostartEnabled(true));
  EXPECT_FALSE(IsAutostartEnabled());
  EXPECT_EQ(ReadTextFile(config_ / "autostart").value_or(""), "a file where the folder should be");

  env_.Unset("XDG_CONFIG_HOME");
  env_.Set("HOME", "relative/home");
  // With no XDG_CONFIG_HOME and a relative HOME there is no usable base folder, so the path is
  // empty and enabling fails.
  EXPECT_EQ(AutostartFilePath(), "");
  EXPECT_FALSE(SetAutostartEnabled(true));
  EXPECT_FALSE(IsAutostartEnabled());
}

TEST(AutostartExec, ArgumentsAreQuotedAndEscapedAsTheDesktopEntryRulesSay) {
  const struct {
    const char* path;
    const char* exec;
  } cases[] = {
      {"/usr/bin/vantor", R"("/usr/bin/vantor")"},
      {"/opt/My Apps/vantor", R"("/opt/My Apps/vantor")"},
      // '"', '`', '$' and '\' get a backslash; the value then doubles every backslash.
      {R"(/a"b)", R"("/a\\"b")"},
      {"/a`b", R"("/a\\`b")"},
      {"/a$HOME", R"("/a\\$HOME")"},
      {R"(/a\b)", R"("/a\\\\b")"},
      // '%' would start a field code.
      {"/100%/v", R"("/100%%/v")"},
      {"/a;b&c|d", R"("/a;b&c|d")"},
      {"/a\nb", R"("/a\nb")"},
  };
  for (const auto& c : cases) EXPECT_EQ(DesktopExecArgument(c.path), c.exec) << c.path;
}

}  // namespace
