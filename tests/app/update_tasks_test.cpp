// The update tasks on the worker: registered routines run against the local update server,
// the simulated keyboard and the monitor's update-mode drives.
#include "app/update_tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>

#include "app/task_codes.h"
#include "base/text_utf.h"
#include "support/http_test_server.h"
#include "support/recording_update_view.h"
#include "support/temp_env.h"
#include "support/worker_rig.h"
#include "support/zip_writer.h"

namespace {

namespace fs = std::filesystem;
using Shown = std::vector<std::string>;

class UpdateTasksTest : public ::testing::Test {
 protected:
  // A fatal assertion here ends SetUp before any routine is registered, and gtest then skips the
  // test body.
  void SetUp() override {
    ASSERT_TRUE(server.Running()) << "the test server (python3) did not start";
    UnsetProxies(env);
    UpdateDeps deps;
    // The lambda reads the member at each call. Sources set after SetUp, such as by Serve, still
    // reach the routines.
    deps.sources = [this] { return sources; };
    deps.hid = &rig.hid;
    deps.queue_update = QueueUpdateTasks(rig.queue);
    // The trailing slash puts the routines' temp folder at data.path() + "/temp", where the tests
    // look for it.
    deps.data_folder = [this] { return WideFromUtf8(data.path() + "/"); };
    deps.http.connect_timeout_ms = 2000;
    deps.http.low_speed_seconds = 600;  // only the stop ends a stalled download here
    // Tying cancellation to StopRequested lets worker.Stop end a stalled transfer that the
    // 600-second low-speed limit would not.
    deps.http.cancelled = [this] { return rig.worker.StopRequested(); };
    // Records the program instead of launching it and reports success, so the hand-over can be
    // checked in started.
    deps.start_updater = [this](const std::string& program) {
      started.push_back(program);
      return true;
    };
    rules = std::make_unique<UpdateRules>(std::move(deps), view);
    RegisterUpdateTasks(*rules, rig.tasks);
    sources.softwareVersion = L"1.0.0";
  }
  // Each routine's requests go under the sw/ or fw/ base, where Put and PutArchive stored the
  // files. The mode chooses how the server delivers them.
  void Serve(const std::string& mode) {
    sources.softwareUrl = WideFromUtf8(server.Url(mode, "sw/"));
    sources.firmwareUrl = WideFromUtf8(server.Url(mode, "fw/"));
  }
  // Creates the parent folders first, since the archive is written at that path. It holds one
  // small shell-script entry named after the program.
  void PutArchive(const std::string& name, const std::string& program) {
    fs::create_directories(fs::path(server.Root() + "/" + name).parent_path());
    ZipWriter zip(server.Root() + "/" + name);
    ASSERT_TRUE(zip.Add(program, "#!/bin/sh\n"));
  }

  ScopedEnv env;
  TestHttpServer server;
  TempFolder data;
  WorkerRig rig;
  RecordingUpdateView view;
  UpdateSources sources;
  std::vector<std::string> started;
  std::unique_ptr<UpdateRules> rules;
};

// Assumes the update codes run contiguously from TASK_CHECK_SOFTWARE to TASK_UPDATE_DONGLE.
TEST_F(UpdateTasksTest, EveryUpdateCodeHasItsRoutine) {
  for (int code = TASK_CHECK_SOFTWARE; code <= TASK_UPDATE_DONGLE; ++code)
    EXPECT_TRUE(rig.tasks.HasRoutine(code)) << code;
}

// Served version 1.0.1 is above the 1.0.0 set in SetUp, so the check queues the update. The update
// extracts the program under data/temp and hands it to start_updater.
TEST_F(UpdateTasksTest, TheSoftwareCheckQueuesTheUpdateWhichHandsOver) {
  server.Put("sw/version", "1.0.1");
  PutArchive("sw/Keyboard-Software-1.0.1.zip", "Keyboard-Software-1.0.1");
  Serve("files");
  rig.queue.Append(TASK_CHECK_SOFTWARE);
  rig.Drain();
  EXPECT_EQ(view.Shown(), (Shown{"badge software", "ask 193/194 two", "end"}));
  EXPECT_EQ(started, Shown{data.path() + "/temp/Keyboard-Software-1.0.1"});
}

TEST_F(UpdateTasksTest, AKeyboardInUpdateModeQueuesTheFirmwareUpdateOnce) {
  server.Put("fw/version", "120");
  PutArchive("fw/FirmwareUpdateTool-120.zip", "FirmwareUpdateTool-120");
  Serve("files");
  int runs = 0;
  // Re-registering wraps the real routine in a counter, so runs shows how many times start-up
  // queued TASK_UPDATE_FIRMWARE.
  rig.tasks.Register(TASK_UPDATE_FIRMWARE, [&] {
    ++runs;
    rules->Update(UpdateKind::kFirmware);
  });
  rig.drives = {UpdateDrive{"/dev/sdz", kUpdateModeVendor, kKeyboardUpdateProduct, 0x0100}};
  rig.queue.Append(TASK_STARTUP);
  rig.Drain();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(view.Shown(), (Shown{"ask 191/192 two", "end"}));
}

TEST_F(UpdateTasksTest, QuittingDuringADownloadDoesNotHang) {
  server.Put("sw/version", "2.0");
  server.Put("sw/Keyboard-Software-2.0.zip", std::string(100000, 'z'));
  Serve("stall");  // the short version arrives whole; the archive stops after 10 bytes
  std::promise<void> downloading;
  std::atomic<bool> told{false};
  view.on_progress = [&](int percent) {
    // The exchange lets only the first 10 percent report fulfil the promise. A second set_value
    // would throw std::future_error.
    if (percent == 10 && !told.exchange(true)) downloading.set_value();
  };
  ASSERT_TRUE(rig.worker.Start());
  rig.queue.Append(TASK_CHECK_SOFTWARE);
  ASSERT_EQ(downloading.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  // Stop returns only once the download routine has seen the cancel and returned. Nothing is
  // handed over and the temp folder stays empty.
  EXPECT_TRUE(rig.worker.Stop());
  EXPECT_EQ(view.Shown(), (Shown{"badge software", "progress hidden"}));
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(fs::is_empty(data.path() + "/temp"));
}

}  // namespace
