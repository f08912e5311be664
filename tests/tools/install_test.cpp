// `cmake --install` of the built tree into a temporary prefix: the files it lays out, the
// desktop entries, DESTDIR, and the installed program started through its bin/ link.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/e2e/running_program.h"
#include "platform/autostart.h"
#include "support/temp_env.h"
#include "tools/command_run.h"

namespace {

namespace fs = std::filesystem;

// Every file and link below `root`, as paths relative to it.
std::set<std::string> FilesBelow(const std::string& root) {
  std::set<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_directory(ec) || it->is_symlink(ec))
      files.insert(it->path().lexically_relative(root).string());
  }
  return files;
}

// What the prefix must hold: the program folder, its link, the desktop files and the rules.
// The skins are the ones the build drew.
std::set<std::string> ExpectedManifest() {
  std::set<std::string> files = {
      "bin/vantor",
      "lib/udev/rules.d/70-vantor.rules",
      "lib/vantor/vantor",
      "lib/vantor/libtessel.so",
      "lib/vantor/config.xml",
      "lib/vantor/Vantor.ico",
      "lib/vantor/Vantor.png",
      "share/applications/vantor.desktop",
      "share/icons/hicolor/scalable/apps/vantor.svg",
  };
  for (const char* size : {"16", "22", "24", "32", "48", "64", "128", "256"})
    files.insert(std::string("share/icons/hicolor/") + size + "x" + size + "/apps/vantor.png");
  for (const char* folder : {"language", "layouts"})
    for (const std::string& file : FilesBelow(VANTOR_SOURCE_DIR "/data/" + std::string(folder)))
      files.insert("lib/vantor/" + std::string(folder) + "/" + file);
  for (const std::string& file : FilesBelow(VANTOR_PROGRAM_DIR "/skins"))
    files.insert("lib/vantor/skins/" + file);
  return files;
}

// The paths one set has and the other lacks, for a readable failure.
std::string Difference(const std::set<std::string>& found, const std::set<std::string>& expected) {
  std::string text;
  for (const std::string& path : found)
    if (!expected.count(path)) text += "  unexpected: " + path + "\n";
  for (const std::string& path : expected)
    if (!found.count(path)) text += "  missing: " + path + "\n";
  return text;
}

CommandRun CmakeInstall(const std::string& prefix, const std::string& destdir = "") {
  const std::string env = destdir.empty() ? "env -u DESTDIR " : "env DESTDIR='" + destdir + "' ";
  return RunCommand(env + CMAKE_COMMAND_PATH " --install '" VANTOR_BUILD_DIR "' --prefix '" +
                    prefix + "'");
}

// One installation for the whole suite: it only copies, but there is no need to repeat it.
class Install : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempFolder;
    run_ = new CommandRun(CmakeInstall(Prefix()));
  }
  static void TearDownTestSuite() {
    delete run_;
    delete root_;
  }
  void SetUp() override { ASSERT_EQ(run_->status, 0) << run_->output; }
  static std::string Prefix() { return *root_ / "P"; }

  static TempFolder* root_;
  static CommandRun* run_;
};
TempFolder* Install::root_ = nullptr;
CommandRun* Install::run_ = nullptr;

TEST_F(Install, PrefixHoldsExactlyTheManifest) {
  EXPECT_EQ(Difference(FilesBelow(Prefix()), ExpectedManifest()), "");
  EXPECT_EQ(fs::read_symlink(Prefix() + "/bin/vantor"), "../lib/vantor/vantor");
  EXPECT_EQ(ReadTextFile(Prefix() + "/lib/udev/rules.d/70-vantor.rules"),
            ReadTextFile(VANTOR_SOURCE_DIR "/tests/tools/golden/70-vantor.rules"));
  // The program and the toolkit find each other in the program folder, wherever it lies.
  for (const char* binary : {"vantor", "libtessel.so"}) {
    const CommandRun elf = RunCommand("readelf -d '" + Prefix() + "/lib/vantor/" + binary + "'");
    EXPECT_NE(elf.output.find("path: [$ORIGIN]"), std::string::npos) << binary << elf.output;
  }
  // udev does not read rules below this prefix, and the installation says so.
  EXPECT_NE(run_->output.find("make install-udev-rules"), std::string::npos) << run_->output;
}

// Each hicolor folder holds the icon at its own size; the scalable one is an SVG in pixels.
TEST_F(Install, IconsHaveTheSizesOfTheirThemeFolders) {
  const std::string icons = Prefix() + "/share/icons/hicolor/";
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string png =
        ReadTextFile(icons + std::to_string(size) + "x" + std::to_string(size) + "/apps/vantor.png")
            .value_or("");
    ASSERT_GE(png.size(), 24u) << size;
    ASSERT_EQ(png.substr(1, 3), "PNG");
    auto be32 = [&](size_t at) {
      return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
             (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), uint32_t(size));  // IHDR width
    EXPECT_EQ(be32(20), uint32_t(size));  // IHDR height
  }
  const std::string svg = ReadTextFile(icons + "scalable/apps/vantor.svg").value_or("");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("width=\"256px\" height=\"256px\""), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

TEST_F(Install, DesktopEntriesPassTheValidator) {
  ASSERT_EQ(RunCommand("command -v desktop-file-validate").status, 0)
      << "desktop-file-validate is missing (scripts/install-deps installs desktop-file-utils)";
  // The installed entry, and the autostart entry the program writes for the installed
  // program (a path with a blank, which the Exec line must quote).
  const std::string autostart = *root_ / "autostart.desktop";
  WriteTextFile(autostart, AutostartEntryText(L"Vantor", Prefix() + "/lib/vantor/van tor"));
  for (const std::string& entry : {Prefix() + "/share/applications/vantor.desktop", autostart}) {
    const CommandRun check = RunCommand("desktop-file-validate '" + entry + "'");
    EXPECT_EQ(check.status, 0) << entry << "\n" << check.output;
    EXPECT_EQ(check.output, "") << entry;
  }
}

TEST_F(Install, DestdirStagesTheSameTreeAndLeavesThePrefixUntouched) {
  const std::string prefix = *root_ / "staged-prefix";
  const std::string stage = *root_ / "stage";
  const CommandRun staged = CmakeInstall(prefix, stage);
  ASSERT_EQ(staged.status, 0) << staged.output;
  EXPECT_FALSE(fs::exists(prefix));
  EXPECT_EQ(Difference(FilesBelow(stage + prefix), ExpectedManifest()), "");
  EXPECT_EQ(FilesBelow(stage).size(), ExpectedManifest().size());  // nothing beside the prefix
}

// The installed program, started through P/bin/vantor on the test display with the simulated
// keyboard, finds its program folder through the link and shows the keyboard's pages.
class InstalledProgramSdl : public Install {};

TEST_F(InstalledProgramSdl, StartsThroughTheBinLinkAndShowsTheKeyboard) {
  ASSERT_NO_FATAL_FAILURE(e2e::RunningProgram::CheckTools());
  TempFolder home;
  e2e::RunningProgram program(home, Prefix() + "/bin/vantor");
  const pid_t pid = program.Start("301");
  const e2e::Description d = program.WaitFor(
      [](const e2e::Description& now) {
        return now.enabled && now.queued == 0 && now.Has("tab", 1) && now.Has("control", 51);
      },
      20000);
  EXPECT_TRUE(d.Has("tab", 1) && d.Has("control", 51))
      << program.Command("describe") << program.ErrorOutput();
  // The pointer, wherever an earlier test left it, goes to an empty spot of the page.
  RunCommand("xdotool mousemove " + std::to_string(d.left + 640) + " " +
             std::to_string(d.top + 600));
  EXPECT_TRUE(program.Snap("installed_program_keys_page.png"));
  // The window's class matches the desktop entry's StartupWMClass.
  const CommandRun window_class =
      RunCommand("for w in $(xdotool search --pid " + std::to_string(pid) +
                 "); do xprop -id $w WM_CLASS; done");
  EXPECT_NE(window_class.output.find("WM_CLASS(STRING) = \"vantor\", \"vantor\""),
            std::string::npos)
      << window_class.output;
  EXPECT_EQ(program.Command("exit"), "ok\n");
  EXPECT_EQ(program.WaitExit(), 0) << program.ErrorOutput();
}

}  // namespace
