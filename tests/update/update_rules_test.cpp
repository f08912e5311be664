/*
 * Drives UpdateRules end to end against a local HTTP test server, a temporary data folder and a
 * recording view, so each test can see what the user would be shown, which updates were queued and
 * which updater programs were started. The fixture builds the rules from callbacks that append to
 * `queued` and `started`, and from `sources`, which the sources callback returns fresh on each
 * call, so tests can edit it before MakeRules or between calls. A typical flow is a check
 * (CheckSoftware or CheckFirmware) that fetches a version file and may show a badge, then Update,
 * which fetches, unpacks and hands over the updater. Firmware checks also read device versions
 * through a simulated HID rig, and the last test runs StartDetached directly on a shell script.
 */
#include "update/update_rules.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "base/text_utf.h"
#include "support/http_test_server.h"
#include "support/recording_update_view.h"
#include "support/sim_rig.h"
#include "support/temp_env.h"
#include "support/zip_writer.h"

namespace {

namespace fs = std::filesystem;

using Shown = std::vector<std::string>;

class UpdateRulesTest : public ::testing::Test {
 public:
  // Stops the test at once when the server helper did not start, since every test needs it. Proxy
  // settings are cleared so no proxy configured on the machine sits between the rules and
  // 127.0.0.1. Each base address ends in a slash, and the local version 1.0.5 is the one most
  // tests compare against.
  void SetUp() override {
    ASSERT_TRUE(server.Running()) << "the test server (python3) did not start";
    UnsetProxies(env);
    sources.softwareVersion = L"1.0.5";
    sources.softwareUrl = WideFromUtf8(server.Url("files", "sw/"));
    sources.firmwareUrl = WideFromUtf8(server.Url("files", "fw/"));
    sources.dongleUrl = WideFromUtf8(server.Url("files", "dg/"));
  }

  // The short connect and low-speed limits keep the no-network and stall tests to a few seconds.
  // start_updater only records the path and reports success, so no updater really runs.
  std::unique_ptr<UpdateRules> MakeRules(KeyboardHid* hid = nullptr) {
    UpdateDeps deps;
    deps.sources = [this] { return sources; };
    deps.hid = hid;
    deps.queue_update = [this](UpdateKind kind) { queued.push_back(kind); };
    deps.data_folder = [this] { return WideFromUtf8(data.path() + "/data/"); };
    deps.http.connect_timeout_ms = 2000;
    deps.http.low_speed_seconds = 2;
    deps.start_updater = [this](const std::string& program) {
      started.push_back(program);
      return true;
    };
    return std::make_unique<UpdateRules>(std::move(deps), view);
  }
  // An archive on the server carrying an updater under `program` (and what else is given).
  void PutArchive(const std::string& name, const std::string& program,
                  const std::vector<std::pair<std::string, std::string>>& more = {}) {
    // Creates the archive's folder under the server root first, because the zip is written
    // straight to that path; the updater entry is a shell script that exits 0.
    fs::create_directories(fs::path(server.Root() + "/" + name).parent_path());
    ZipWriter zip(server.Root() + "/" + name);
    ASSERT_TRUE(zip.Add(program, "#!/bin/sh\nexit 0\n"));
    for (const auto& [entry, content] : more) ASSERT_TRUE(zip.Add(entry, content));
  }
  // Downloaded archives and unpacked updaters land here, under the folder that deps.data_folder
  // returns.
  std::string Temp() const { return data.path() + "/data/temp/"; }

  ScopedEnv env;
  TestHttpServer server;
  TempFolder data;
  UpdateSources sources;
  RecordingUpdateView view;
  std::vector<UpdateKind> queued;
  std::vector<std::string> started;
};

// The remote "1.0.6\r\n" is trimmed to 1.0.6, which is newer than 1.0.5, so the check shows the
// badge, queues one software update and remembers the remote version.
TEST_F(UpdateRulesTest, NewerSoftwareIsOfferedDownloadedAndHandedOver) {
  server.Put("sw/version", "1.0.6\r\n");
  PutArchive("sw/Keyboard-Software-1.0.6.zip", "Keyboard-Software-1.0.6", {{"readme.txt", "hi"}});
  auto rules = MakeRules();

  rules->CheckSoftware();
  EXPECT_EQ(view.Shown(), Shown{"badge software"});
  EXPECT_EQ(queued, std::vector<UpdateKind>{UpdateKind::kSoftware});
  EXPECT_EQ(rules->RemoteVersion(UpdateKind::kSoftware), L"1.0.6");
  EXPECT_TRUE(rules->Available(UpdateButton::kSoftware));

  // Update asks before handing over, downloads with progress from 0 to 100, unpacks the updater
  // into Temp(), deletes the zip and starts the updater.
  rules->Update(UpdateKind::kSoftware);
  EXPECT_EQ(view.Shown(), (Shown{"badge software", "ask 193/194 two", "end"}));
  const std::string program = Temp() + "Keyboard-Software-1.0.6";
  EXPECT_EQ(started, std::vector<std::string>{program});
  ASSERT_FALSE(view.progress.empty());
  EXPECT_EQ(view.progress.front(), 0);
  EXPECT_EQ(view.progress.back(), 100);
  EXPECT_FALSE(fs::exists(Temp() + "Keyboard-Software-1.0.6.zip"));
  // lstat does not follow links, so the mode checked is that of the unpacked entry itself,
  // owner-only 0700.
  struct stat st {};
  ASSERT_EQ(lstat(program.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The address keeps its doubled slash.
  EXPECT_NE(server.Requests().find("GET /files/sw///Keyboard-Software-1.0.6.zip"),
            std::string::npos)
      << server.Requests();
}

// Each case gets its own folder (sw0/, sw1/, ...), so a version file put for one case is not seen
// by the next and the nullptr case really has none. Traced: "1.0" against "1.0.0" is offered
// because only the part counts differ, while "12345678901" has eleven characters and "2.0 beta" a
// space, so neither is accepted as a version text.
TEST_F(UpdateRulesTest, SoftwareCheckOffersOnlyNewerPlainVersions) {
  struct Case {
    const char* local;
    const char* remote;  // nullptr: no version file
    bool offered;
  };
  const Case cases[] = {
      {"1.0.5", "1.0.5", false}, {"1.0.5", "1.0.6", true},        {"1.1", "1.0.9", false},
      {"1.0", "1.0.0", true},    {"1.0.5", "12345678901", false}, {"1.0.5", "../../x", false},
      {"1.0.5", "", false},      {"1.0.5", nullptr, false},       {"1.0.5", "2.0 beta", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string folder = "sw" + std::to_string(n++) + "/";
    if (c.remote) server.Put(folder + "version", c.remote);
    sources.softwareVersion = WideFromUtf8(c.local);
    sources.softwareUrl = WideFromUtf8(server.Url("files", folder));
    // A fresh view and a minimal UpdateDeps for each case; the check uses only sources and
    // queue_update.
    RecordingUpdateView fresh;
    queued.clear();
    UpdateDeps deps;
    deps.sources = [this] { return sources; };
    deps.queue_update = [this](UpdateKind kind) { queued.push_back(kind); };
    UpdateRules rules(std::move(deps), fresh);
    rules.CheckSoftware();
    EXPECT_EQ(fresh.Shown(), c.offered ? Shown{"badge software"} : Shown{}) << c.remote;
    EXPECT_EQ(queued.size(), c.offered ? 1u : 0u) << (c.remote ? c.remote : "none");
  }
  // An error page of a few characters is no version, nor is a 1 GB one (read up to 64 KiB).
  for (const char* mode : {"404", "500", "huge"}) {
    // Only the server mode in the address changes; the shared view means an offer from an earlier
    // mode would also show up in the later checks.
    sources.softwareUrl = WideFromUtf8(server.Url(mode, "sw/"));
    auto rules = MakeRules();
    rules->CheckSoftware();
    EXPECT_EQ(view.Shown(), Shown{}) << mode;
    EXPECT_EQ(rules->RemoteVersion(UpdateKind::kSoftware), L"") << mode;
  }
}

// The cable keyboard reports release 0x0109 and the receiver 0x0005; rig.List must succeed for
// each so the rules can read those versions through rig.hid.
TEST_F(UpdateRulesTest, FirmwareChecksCompareWithTheSimulatedDevices) {
  SimRig rig;
  SimIdentity keyboard = SimulatedDevice::DefaultIdentity(301, SimConnection::Cable);
  keyboard.release = 0x0109;
  SimIdentity receiver = SimulatedDevice::DefaultIdentity(301, SimConnection::Receiver);
  receiver.release = 0x0005;
  auto cable = std::make_shared<SimulatedDevice>(keyboard, SimConnection::Cable, nullptr);
  auto dongle = std::make_shared<SimulatedDevice>(receiver, SimConnection::Receiver, nullptr);
  rig.bus->Plug(cable);
  rig.bus->Plug(dongle);
  ASSERT_GE(rig.List(cable, 301, kModeCable), 0);
  ASSERT_GE(rig.List(dongle, 301, kModeReceiver), 0);

  // The trailing newline in "5\n" is trimmed before the comparison.
  server.Put("fw/version", "110");
  server.Put("dg/dongle_version", "5\n");
  auto rules = MakeRules(&rig.hid);
  rules->CheckFirmware(UpdateKind::kFirmware);  // 109 < 110
  rules->CheckFirmware(UpdateKind::kDongle);    // 5 = 5
  EXPECT_EQ(view.Shown(), Shown{"badge firmware"});
  EXPECT_EQ(queued, std::vector<UpdateKind>{UpdateKind::kFirmware});
  EXPECT_EQ(rules->RemoteVersion(UpdateKind::kFirmware), L"110");
  EXPECT_EQ(rules->RemoteVersion(UpdateKind::kDongle), L"5");

  // Second round: dongle 6 beats 5 and is queued, while the eleven-character firmware text is
  // rejected and also clears the firmware version stored in the first round.
  server.Put("dg/dongle_version", "6");
  server.Put("fw/version", "12345678901");  // too long: ignored, and forgotten
  rules->CheckFirmware(UpdateKind::kDongle);
  rules->CheckFirmware(UpdateKind::kFirmware);
  EXPECT_EQ(queued, (std::vector<UpdateKind>{UpdateKind::kFirmware, UpdateKind::kDongle}));
  EXPECT_EQ(rules->RemoteVersion(UpdateKind::kFirmware), L"");

  // Without the devices their versions cannot be read: the comparison is skipped.
  queued.clear();
  server.Put("fw/version", "999");
  // After CloseAll neither device version can be read, so nothing is compared or queued, yet the
  // fetched remote version is still stored.
  rig.hid.CloseAll();
  auto unplugged = MakeRules(&rig.hid);
  unplugged->CheckFirmware(UpdateKind::kFirmware);
  unplugged->CheckFirmware(UpdateKind::kDongle);
  EXPECT_TRUE(queued.empty());
  EXPECT_EQ(unplugged->RemoteVersion(UpdateKind::kFirmware), L"999");
}

// Update runs without a prior check, so it fetches the version file itself and names the archive
// from it (FirmwareUpdateTool-110.zip, DongleFirmwareUpdateTool-7.zip). No hid is given, so device
// versions play no part here.
TEST_F(UpdateRulesTest, FirmwareUpdatesFetchTheirVersionAgain) {
  server.Put("fw/version", "110");
  server.Put("dg/dongle_version", "7");
  PutArchive("fw/FirmwareUpdateTool-110.zip", "FirmwareUpdateTool-110");
  PutArchive("dg/DongleFirmwareUpdateTool-7.zip", "DongleFirmwareUpdateTool-7");
  auto rules = MakeRules();
  rules->Update(UpdateKind::kFirmware);
  rules->Update(UpdateKind::kDongle);
  EXPECT_EQ(view.Shown(), (Shown{"ask 191/192 two", "end", "ask 195/196 two", "end"}));
  EXPECT_EQ(started, (std::vector<std::string>{Temp() + "FirmwareUpdateTool-110",
                                               Temp() + "DongleFirmwareUpdateTool-7"}));
  EXPECT_EQ(rules->RemoteVersion(UpdateKind::kDongle), L"7");
}

// All cases share one server, data folder, view and `started`, so a file or a start left by one
// case would also fail the checks of the later cases.
TEST_F(UpdateRulesTest, AFailedUpdateEndsQuietlyAndLeavesNothing) {
  struct Case {
    const char* version;
    std::function<void(UpdateRulesTest&)> archive;
  };
  const Case cases[] = {
      // No archive on the server.
      {"111", [](UpdateRulesTest&) {}},
      // Not a zip.
      {"112", [](UpdateRulesTest& t) { t.server.Put("fw/FirmwareUpdateTool-112.zip", "<html>"); }},
      // A zip without the updater.
      {"113", [](UpdateRulesTest& t) { t.PutArchive("fw/FirmwareUpdateTool-113.zip", "other"); }},
      // A zip whose other entry tries to leave the folder.
      {"114",
       [](UpdateRulesTest& t) {
         t.PutArchive("fw/FirmwareUpdateTool-114.zip", "FirmwareUpdateTool-114",
                      {{"../escaped.txt", "x"}});
       }},
      // A version text that would be a path.
      {"../../x", [](UpdateRulesTest&) {}},
  };
  for (const Case& c : cases) {
    // Each case overwrites fw/version; archives from earlier cases stay on the server under their
    // own names.
    server.Put("fw/version", c.version);
    c.archive(*this);
    auto rules = MakeRules();
    rules->Update(UpdateKind::kFirmware);
    EXPECT_TRUE(started.empty()) << c.version;
    // After each attempt no downloaded zip or partial .part file may remain anywhere under the
    // data folder, and the entry "../escaped.txt" must not have been written beside temp/.
    for (const auto& entry : fs::recursive_directory_iterator(data.path())) {
      EXPECT_NE(entry.path().extension(), ".zip") << entry.path();
      EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
    EXPECT_FALSE(fs::exists(data.path() + "/data/escaped.txt"));
  }
  // No box at all; only the failed download took its progress display away again.
  EXPECT_EQ(view.Shown(), Shown{"progress hidden"});
  // The "../../x" version text must never become part of a request path.
  EXPECT_EQ(server.Requests().find(".."), std::string::npos) << server.Requests();
}

// With view.answer false the user declines: nothing starts, the unpacked updater stays in Temp()
// and the software update stays available.
TEST_F(UpdateRulesTest, DeclinedUpdateKeepsTheProgramRunningAndTheUpdater) {
  server.Put("sw/version", "2.0");
  PutArchive("sw/Keyboard-Software-2.0.zip", "Keyboard-Software-2.0");
  view.answer = false;
  auto rules = MakeRules();
  rules->CheckSoftware();
  rules->Update(UpdateKind::kSoftware);
  EXPECT_EQ(view.Shown(), (Shown{"badge software", "ask 193/194 two"}));
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(fs::is_regular_file(Temp() + "Keyboard-Software-2.0"));
  EXPECT_TRUE(rules->Available(UpdateButton::kSoftware));
}

// Two ways of failing to connect: a port freed when the server in the inner block was destroyed,
// and a host under the reserved .invalid domain, which cannot resolve. Checks and updates of every
// kind must fail without showing or queuing anything.
TEST_F(UpdateRulesTest, NoNetworkShowsNothing) {
  int closedPort = 0;
  {
    TestHttpServer gone;
    closedPort = gone.Port();
  }
  const std::wstring bases[] = {
      L"http://127.0.0.1:" + std::to_wstring(closedPort) + L"/files/sw/",
      L"http://update.host.invalid/sw/",
  };
  for (const std::wstring& base : bases) {
    sources.softwareUrl = sources.firmwareUrl = sources.dongleUrl = base;
    auto rules = MakeRules();
    rules->CheckSoftware();
    rules->CheckFirmware(UpdateKind::kFirmware);
    rules->CheckFirmware(UpdateKind::kDongle);
    rules->Update(UpdateKind::kFirmware);
    rules->Update(UpdateKind::kDongle);
    EXPECT_EQ(view.Shown(), Shown{});
    EXPECT_TRUE(queued.empty());
  }
}

// The archive goes through the stall mode, and the progress handler calls StopTransfer from inside
// Update once 10 percent is reported. The stopped download must hide its progress, never reach 100
// and leave Temp() empty.
TEST_F(UpdateRulesTest, StoppingMidDownloadLeavesNoFile) {
  server.Put("sw/version", "3.0");
  server.Put("sw/Keyboard-Software-3.0.zip", std::string(300000, 'z'));
  sources.softwareUrl = WideFromUtf8(server.Url("stall", "sw/"));
  // The version through the stall mode is short enough to arrive whole.
  auto rules = MakeRules();
  rules->CheckSoftware();
  ASSERT_EQ(rules->RemoteVersion(UpdateKind::kSoftware), L"3.0");
  view.on_progress = [&](int percent) {
    if (percent == 10) rules->StopTransfer();
  };
  rules->Update(UpdateKind::kSoftware);
  EXPECT_EQ(view.Shown(), (Shown{"badge software", "progress hidden"}));
  EXPECT_NE(view.progress.back(), 100);
  EXPECT_TRUE(fs::is_empty(Temp()));
}

// Without a check no remote version is known: each button asks its own question and neither queues
// anything. After checks find 9.9 and 9999 newer than the local and simulated versions, a yes
// answer queues one update per button, in button order.
TEST_F(UpdateRulesTest, ButtonsAskOrQueue) {
  auto rules = MakeRules();
  rules->OnSoftwareButton();
  view.answer = false;
  rules->OnFirmwareButton();
  EXPECT_EQ(view.Shown(), (Shown{"ask 175/156 one", "ask 177/157 two"}));
  EXPECT_TRUE(queued.empty());

  server.Put("sw/version", "9.9");
  server.Put("fw/version", "9999");
  SimRig rig;
  // Plugs a simulated cable keyboard so CheckFirmware has a device version to compare with 9999.
  rig.CableKeyboard(301);
  auto offered = MakeRules(&rig.hid);
  offered->CheckSoftware();
  offered->CheckFirmware(UpdateKind::kFirmware);
  queued.clear();
  RecordingUpdateView& v = view;
  v.answer = true;
  offered->OnSoftwareButton();
  offered->OnFirmwareButton();
  EXPECT_EQ(queued, (std::vector<UpdateKind>{UpdateKind::kSoftware, UpdateKind::kFirmware}));
  EXPECT_EQ(view.Shown().back(), "ask 176/157 two");
}

// The script writes its pid and session id to marker.tmp and then renames it, so the polling loop
// below never reads a half-written marker. Equal pid and session mean the updater leads a new
// session, and that session must differ from the test's own.
TEST(StartDetachedTest, TheUpdaterRunsInASessionOfItsOwn) {
  TempFolder folder;
  const std::string program = folder / "Keyboard-Software-1.0";
  const std::string marker = folder / "marker";
  // Field 6 of /proc/<pid>/stat is the session: the updater leads its own.
  WriteTextFile(program, "#!/bin/sh\nset -- $(cat /proc/$$/stat)\necho \"$1 $6\" > '" + marker +
                             ".tmp'\nmv '" + marker + ".tmp' '" + marker + "'\n");
  ASSERT_EQ(chmod(program.c_str(), 0700), 0);
  ASSERT_TRUE(StartDetached(program));
  // The updater is not this program's child to wait for: its marker appears when it ran.
  for (int i = 0; i < 10000 && !fs::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The loop waits up to 10000 times 1 ms, about ten seconds; if the marker never appears the text
  // is empty and the pid check fails.
  std::istringstream line(ReadTextFile(marker).value_or(""));
  std::string pid, session;
  line >> pid >> session;
  EXPECT_FALSE(pid.empty());
  EXPECT_EQ(pid, session);
  EXPECT_NE(session, std::to_string(getsid(0)));
  // A path that does not exist makes StartDetached return false.
  EXPECT_FALSE(StartDetached(folder / "missing"));
}

}  // namespace
