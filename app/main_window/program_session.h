#pragma once
// The main window's life in the running program (steps 9 and 10 of the start-up): builds the
// parts the window works with (HID link, device monitor, task queue and worker, hot-plug,
// the adaptor that hands the device layer's calls to the UI thread), wires the commands of
// later starts to the window, creates and shows the window, runs it until it closes, and
// takes everything down again in order.
//
// With VANTOR_EMULATE (see ParseEmulateRequest) the HID link talks to a simulated keyboard of
// the requested model instead of the hardware, and its hot-plug comes from the simulated bus.
// With VANTOR_TEST_COMMANDS=1 the single-instance socket also answers "describe" (what the
// window shows, see DescribeWindow, then "queue <n>": the worker's tasks not yet done) and
// "sim plug" / "sim unplug" (the simulated keyboard), "sim deny-open" / "sim allow-open" (plugged
// in again with its interfaces refused to this user, or opened again), "sim forgets-on-unplug"
// (from now on unplugging wipes the simulated keyboard's settings), "sim power-loss" (wiped
// now, still plugged in), and "close button" (as
// its click: hidden in the tray, minimised or ended as the close behaviour says).
#include <optional>
#include <string>
#include <vector>

#include "emulator/emulate_request.h"

class SingleInstance;

struct SessionOptions {
  std::optional<EmulateRequest> emulate;
  bool test_commands = false;
};

// What the environment asks for. A VANTOR_EMULATE that is set but not understood gives
// `error` its one-line answer (naming what is accepted).
struct SessionRequest {
  SessionOptions options;
  std::string error;
};
SessionRequest ReadSessionRequest();

// The line that names the accepted VANTOR_EMULATE values: the listed models' device_types,
// each optionally followed by ",receiver".
std::string EmulateUsageLine(const std::string& given, const std::vector<int>& listedTypes);

// Runs the main window until it closes; answers the program's exit code. `instance` (may be
// null when the single-instance service is unavailable) delivers later starts' commands.
int RunMainWindow(SingleInstance* instance, const SessionOptions& options);
