// The real program finds a newer version on a local update server at start, asks, and hands
// over to the updater from the downloaded archive, then ends.
#include <filesystem>
#include <fstream>

#include "app/dialogs/ui_message_box.h"
#include "running_program.h"
#include "support/http_test_server.h"
#include "support/zip_writer.h"

namespace {

namespace fs = std::filesystem;
using e2e::Description;
using e2e::RunningProgram;

class UpdateSdl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RunningProgram::CheckTools());
    ASSERT_TRUE(server_.Running()) << "the test server (python3) did not start";
    // A program folder like the built one whose config.xml names the test server.
    const std::string program = root_ / "program";
    fs::create_directories(program);
    for (const auto& entry : fs::directory_iterator(VANTOR_PROGRAM_DIR)) {
      if (entry.path().filename() != "config.xml")
        fs::create_symlink(entry.path(), program + "/" + entry.path().filename().string());
    }
    std::string config = ReadTextFile(VANTOR_PROGRAM_DIR "/config.xml").value_or("");
    const std::string shipped = "https://updates.vantor.invalid/software/";
    const size_t at = config.find(shipped);
    ASSERT_NE(at, std::string::npos);
    config.replace(at, shipped.size(), server_.Url("files", "sw/"));
    WriteTextFile(program + "/config.xml", config);
    program_.AddEnvironment("VANTOR_PROGRAM_DIR=" + program);
  }

  TestHttpServer server_;
  TempFolder root_;
  RunningProgram program_{root_};
};

TEST_F(UpdateSdl, ANewerVersionAtStartIsOfferedAndItsUpdaterRunsAsTheProgramEnds) {
  const std::string marker = root_ / "updater-ran";
  server_.Put("sw/version", "9.0.0\n");
  {
    fs::create_directories(server_.Root() + "/sw");
    ZipWriter zip(server_.Root() + "/sw/Keyboard-Software-9.0.0.zip");
    ASSERT_TRUE(zip.Add("Keyboard-Software-9.0.0", "#!/bin/sh\necho \"$0 $*\" > '" + marker +
                                                       ".tmp'\nmv '" + marker + ".tmp' '" + marker +
                                                       "'\n"));
  }
  program_.Start("301");
  // The box over the window is modal: the window takes no input while it asks.
  const Description asking =
      program_.WaitFor([](const Description& now) { return !now.enabled && now.visible; }, 20000);
  ASSERT_FALSE(asking.enabled) << program_.ErrorOutput();
  EXPECT_NE(server_.Requests().find("Keyboard-Software-9.0.0.zip"), std::string::npos);
  EXPECT_TRUE(program_.Snap("e2e_update_offered.png"));

  // OK, the first of the box's two buttons; the box is centred over the window.
  const int left = (asking.right - asking.left - 380) / 2;
  const int top = (asking.bottom - asking.top - 200) / 2;
  ASSERT_TRUE(RunningProgram::Click(asking, left + 120, top + 175));
  EXPECT_EQ(program_.WaitExit(), 0) << program_.ErrorOutput();
  for (int i = 0; i < 10000 && !fs::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string ran = ReadTextFile(marker).value_or("");
  EXPECT_NE(ran.find("/Vantor Files/temp/Keyboard-Software-9.0.0"), std::string::npos) << ran;
  EXPECT_FALSE(fs::exists(root_ / "data/Vantor Files/temp/Keyboard-Software-9.0.0.zip"));
}

}  // namespace
