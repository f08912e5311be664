// Start-up of the real program, run as a child process in a private environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/text_utf.h"

#include "platform/display_name.h"
#include "platform/single_instance.h"
#include "run_program.h"
#include "support/temp_env.h"

namespace {

using namespace std::chrono_literals;

// How a start without a display ends.
constexpr int kNoDisplay = 1;

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"run", "config", "data", "program"}) {
      std::filesystem::create_directories(root_ / folder);
    }
    std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
  }

  std::vector<std::string> Environment(const std::string& lang = "en_US.UTF-8") const {
    return {"HOME=" + root_.path(),
            "XDG_RUNTIME_DIR=" + (root_ / "run"),
            "XDG_CONFIG_HOME=" + (root_ / "config"),
            "XDG_DATA_HOME=" + (root_ / "data"),
            "VANTOR_PROGRAM_DIR=" + (root_ / "program"),
            "LANG=" + lang,
            "PATH=/usr/bin:/bin"};
  }
  ProgramRun Run(const std::string& lang = "en_US.UTF-8") const {
    return RunProgram(VANTOR_PROGRAM_DIR "/vantor", Environment(lang));
  }
  void WriteConfig(const std::string& name) {
    WriteTextFile(root_ / "program/config.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n  <software name=\"" +
                      name + "\" version=\"1.0\"/>\n</config>\n");
  }

  TempFolder root_;
};

TEST_F(Startup, SecondStartShowsTheFirstAndEndsWithZero) {
  SingleInstance first(L"Vantor", root_ / "run");
  ASSERT_EQ(first.Acquire(), SingleInstance::Role::kFirst);
  const ProgramRun run = Run();
  EXPECT_EQ(run.exit_code, 0) << run.error_output;
  EXPECT_EQ(first.WaitCommand(10s), InstanceCommand::kShow);
  // It ended before touching the settings or the data folder.
  EXPECT_FALSE(std::filesystem::exists(root_ / "config/Vantor"));
  EXPECT_FALSE(std::filesystem::exists(root_ / "data/Vantor Files"));
}

// These runs have no display: the program prepares its environment, then says it has nowhere
// to show its window and ends with 1 (the window's own runs are the end-to-end tests').
TEST_F(Startup, FirstStartPreparesSettingsAndDataFolder) {
  const ProgramRun run = Run("ru_RU.UTF-8");
  EXPECT_EQ(run.exit_code, kNoDisplay);
  EXPECT_NE(run.error_output.find("no display to show the window on"), std::string::npos)
      << run.error_output;
  EXPECT_EQ(ReadTextFile(root_ / "config/Vantor/settings.ini"), "[Settings]\nLCID=1033\n");
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "data/Vantor Files/db"));
  // Settings and data are the user's alone.
  EXPECT_EQ(ModeOf(root_ / "config/Vantor/settings.ini"), 0600);
  for (const char* folder : {"config/Vantor", "data/Vantor Files", "data/Vantor Files/db"}) {
    EXPECT_EQ(ModeOf(root_ / folder), 0700) << folder;
  }
  // The name is free again once it has ended.
  SingleInstance next(L"Vantor", root_ / "run");
  EXPECT_EQ(next.Acquire(), SingleInstance::Role::kFirst);

  // A stored language binds later starts, whatever the locale says.
  WriteTextFile(root_ / "config/Vantor/settings.ini", "[Settings]\nLCID=2052\nexit_mode=1\n");
  EXPECT_EQ(Run("en_US.UTF-8").exit_code, 0);  // `next` holds the name: a second start
  EXPECT_EQ(ReadTextFile(root_ / "config/Vantor/settings.ini"),
            "[Settings]\nLCID=2052\nexit_mode=1\n");
}

TEST_F(Startup, TheConfiguredNameNamesInstanceSettingsAndData) {
  WriteConfig("Test Board");
  SingleInstance other_name(L"Vantor", root_ / "run");  // a different program: no effect
  ASSERT_EQ(other_name.Acquire(), SingleInstance::Role::kFirst);
  EXPECT_EQ(Run("zh_CN.UTF-8").exit_code, kNoDisplay);
  EXPECT_EQ(other_name.TakeCommand(), std::nullopt);
  EXPECT_EQ(ReadTextFile(root_ / "config/Test Board/settings.ini"), "[Settings]\nLCID=2052\n");
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "data/Test Board Files/db"));

  SingleInstance first(L"Test Board", root_ / "run");
  ASSERT_EQ(first.Acquire(), SingleInstance::Role::kFirst);
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(first.WaitCommand(10s), InstanceCommand::kShow);
}

// Without an absolute home there is no folder of the user's own: the program says so and
// stops, instead of using a shared place or the current folder.
TEST_F(Startup, NoUsableHomeStopsWithAMessage) {
  for (const char* home : {"", "HOME=relative-vantor-home"}) {
    std::vector<std::string> environment;
    for (const std::string& entry : Environment()) {
      if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_DATA_HOME=", 0) != 0) {
        environment.push_back(entry);
      }
    }
    if (*home) environment.push_back(home);
    const ProgramRun run = RunProgram(VANTOR_PROGRAM_DIR "/vantor", environment);
    EXPECT_EQ(run.exit_code, 1) << home;
    EXPECT_NE(run.error_output.find("no home folder"), std::string::npos) << run.error_output;
    EXPECT_FALSE(std::filesystem::exists("relative-vantor-home"));
  }
}

TEST_F(Startup, DataFolderOfAnotherUserStopsWithAMessage) {
  if (geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  std::filesystem::create_directories(root_ / "data/Vantor Files");
  ASSERT_TRUE(GiveToOtherUser(root_ / "data/Vantor Files"));
  const ProgramRun run = Run();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.error_output.find("is not usable"), std::string::npos) << run.error_output;
  EXPECT_FALSE(std::filesystem::exists(root_ / "data/Vantor Files/db"));
}

// A name made of path pieces cannot lead the settings or the data elsewhere.
TEST_F(Startup, NameWithPathPiecesStaysInsideTheUserFolders) {
  const std::wstring name = L"../escaped/x";
  WriteConfig(Utf8FromWide(name));
  SetDisplayName(name);
  const std::string folder = DisplayNameFolder();
  SetDisplayName(L"Vantor");
  EXPECT_EQ(Run().exit_code, kNoDisplay);
  EXPECT_FALSE(std::filesystem::exists(root_ / "escaped"));
  EXPECT_TRUE(std::filesystem::is_regular_file(root_ / ("config/" + folder + "/settings.ini")));
  EXPECT_TRUE(std::filesystem::is_directory(root_ / ("data/" + folder + " Files/db")));
}

}  // namespace
