// scripts/with-test-services: its bus, display and sound server are its own and leave nothing
// behind; a sound server the user already runs keeps its process and its default output.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "scripts/script_run.h"
#include "support/temp_env.h"

namespace {

namespace fs = std::filesystem;
using script_test::AwaitLine;
using script_test::Environment;

const std::string kServices = VANTOR_SOURCE_DIR "/scripts/with-test-services";

std::vector<pid_t> PidsIn(const std::string& text) {
  std::vector<pid_t> pids;
  std::istringstream in(text);
  for (pid_t pid; in >> pid;) pids.push_back(pid);
  return pids;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// A desktop user's session in a temporary folder: a home, a runtime folder, a session bus, and
// (when asked) a PulseAudio started the way a desktop starts it, whose default output is the
// user's own "users_speakers". TMPDIR of the session is a folder of its own, so what the
// services script leaves behind shows there.
class UserSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.path().empty());
    for (const char* folder : {"home", "run", "tmp"}) {
      fs::create_directory(root_ / folder);
      fs::permissions(root_ / folder, fs::perms::owner_all);
    }
    env_ = script_test::CurrentEnvironment();
    for (const char* name : {"PULSE_SERVER", "PULSE_COOKIE", "PULSE_RUNTIME_PATH",
                             "PULSE_STATE_PATH", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"})
      env_.erase(name);
    env_["HOME"] = root_ / "home";
    env_["XDG_RUNTIME_DIR"] = root_ / "run";
    env_["TMPDIR"] = root_ / "tmp";
    env_["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (root_ / "bus");
    bus_ = script_test::Start("exec dbus-daemon --session --nofork --nopidfile --address=" +
                                  env_["DBUS_SESSION_BUS_ADDRESS"] + " --print-address=1",
                              env_, root_ / "bus.out");
    ASSERT_NE(AwaitLine(bus_.output_file), "") << "the user's session bus did not start";
  }

  void TearDown() override {
    if (user_pulse_ > 0) {
      kill(user_pulse_, SIGTERM);
      for (int i = 0; i < 100 && script_test::Alive(user_pulse_); ++i) usleep(50'000);
    }
    if (bus_.pid > 0) {
      kill(-bus_.pid, SIGTERM);
      script_test::Wait(bus_);
    }
  }

  script_test::Finished Run(const std::string& command) {
    return script_test::Run(command, env_, root_ / "run.out");
  }

  void StartUsersPulseAudio() {
    const auto started = Run("pulseaudio --start --exit-idle-time=-1");
    ASSERT_EQ(started.status, 0) << started.output;
    const auto sink =
        Run("pactl load-module module-null-sink sink_name=users_speakers >/dev/null && "
            "pactl set-default-sink users_speakers");
    ASSERT_EQ(sink.status, 0) << sink.output;
    const auto pids = PidsIn(ReadTextFile(root_ / "run/pulse/pid").value_or(""));
    ASSERT_EQ(pids.size(), 1u);
    user_pulse_ = pids[0];
  }

  std::string UsersDefaultSink() { return Trimmed(Run("pactl get-default-sink").output); }

  bool TmpIsEmpty() { return fs::is_empty(root_ / "tmp"); }

  TempFolder root_;
  Environment env_;
  script_test::Started bus_;
  pid_t user_pulse_ = -1;
};

TEST_F(UserSession, UsersPulseAudioKeepsItsProcessAndDefaultOutputAcrossTheTestServices) {
  StartUsersPulseAudio();
  ASSERT_EQ(UsersDefaultSink(), "users_speakers");

  // What the tests see inside: their own server, with the silent sink as default output.
  const auto inside = Run(kServices +
                          " bash -c 'pactl get-default-sink; pactl info | sed -n "
                          "\"s/^Server String: //p\"; echo $VANTOR_TEST_SERVICE_PIDS'");
  ASSERT_EQ(inside.status, 0) << inside.output;
  std::istringstream lines(inside.output);
  std::string sink, server, pids;
  std::getline(lines, sink);
  std::getline(lines, server);
  std::getline(lines, pids);
  EXPECT_EQ(sink, "vantor_test");
  EXPECT_EQ(server.rfind("unix:" + (root_ / "tmp/"), 0), 0u) << server;

  EXPECT_TRUE(script_test::Alive(user_pulse_));
  EXPECT_EQ(PidsIn(ReadTextFile(root_ / "run/pulse/pid").value_or("")),
            std::vector<pid_t>{user_pulse_});
  EXPECT_EQ(UsersDefaultSink(), "users_speakers");
  EXPECT_EQ(Run("pactl list short sinks").output.find("vantor_test"), std::string::npos);
  for (pid_t pid : PidsIn(pids)) EXPECT_FALSE(script_test::Alive(pid)) << pid;
  EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(UserSession, ServicesAreTheirOwnAndThereIsNothingLeftAfterAFailingCommand) {
  env_["DISPLAY"] = ":4242";
  env_["WAYLAND_DISPLAY"] = "wayland-users";
  const auto inside = Run(kServices +
                          " bash -c 'echo $DISPLAY; echo ${WAYLAND_DISPLAY:-none}; "
                          "echo $DBUS_SESSION_BUS_ADDRESS; echo $XDG_RUNTIME_DIR; "
                          "xdpyinfo >/dev/null && echo display-answers; "
                          "echo $VANTOR_TEST_SERVICE_PIDS; exit 3'");
  EXPECT_EQ(inside.status, 3) << inside.output;
  std::istringstream lines(inside.output);
  std::vector<std::string> seen;
  for (std::string line; std::getline(lines, line);) seen.push_back(line);
  ASSERT_EQ(seen.size(), 6u) << inside.output;
  EXPECT_NE(seen[0], ":4242");
  EXPECT_EQ(seen[1], "none");
  EXPECT_NE(seen[2].find(root_ / "tmp/"), std::string::npos) << seen[2];
  EXPECT_EQ(seen[3].rfind(root_ / "tmp/", 0), 0u) << seen[3];
  EXPECT_EQ(seen[4], "display-answers");
  const auto pids = PidsIn(seen[5]);
  EXPECT_EQ(pids.size(), 3u);
  for (pid_t pid : pids) EXPECT_FALSE(script_test::Alive(pid)) << pid;
  EXPECT_TRUE(TmpIsEmpty());
}

// Ctrl+C in a terminal: SIGINT to the whole foreground process group.
TEST_F(UserSession, InterruptLeavesNoServiceAndNoTemporaryFolder) {
  const auto job = script_test::Start(
      kServices + " bash -c 'echo $VANTOR_TEST_SERVICE_PIDS > " + (root_ / "pids") + "; sleep 120'",
      env_, root_ / "job.out");
  const auto pids = PidsIn(AwaitLine(root_ / "pids"));
  ASSERT_EQ(pids.size(), 3u) << ReadTextFile(job.output_file).value_or("");
  for (pid_t pid : pids) ASSERT_TRUE(script_test::Alive(pid)) << pid;

  ASSERT_EQ(kill(-job.pid, SIGINT), 0);
  EXPECT_EQ(script_test::Wait(job, std::chrono::seconds(20)), 130);
  for (pid_t pid : pids) EXPECT_FALSE(script_test::Alive(pid)) << pid;
  EXPECT_TRUE(TmpIsEmpty());
}

// A program that install-deps provides, missing from PATH: the script refuses to run the
// command (so that no test can skip for want of it) and names what is missing.
TEST_F(UserSession, AMissingServiceProgramFailsTheRun) {
  for (const char* program : {"Xvfb", "pulseaudio", "dbus-daemon"}) {
    SCOPED_TRACE(program);
    const std::string bin = root_ / (std::string("bin-without-") + program);
    fs::create_directory(bin);
    for (const char* folder : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"}) {
      std::error_code ec;
      for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename();
        if (name != program && !fs::exists(bin + "/" + name))
          fs::create_symlink(entry.path(), bin + "/" + name);
      }
    }
    Environment env = env_;
    env["PATH"] = bin;
    const auto run =
        script_test::Run(kServices + " touch " + (root_ / "ran"), env, root_ / "missing.out");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(std::string("missing ") + program), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("scripts/install-deps"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(root_ / "ran"));
    EXPECT_TRUE(TmpIsEmpty());
  }
}

}  // namespace
