// The main window (under Xvfb with `make bench`): the program started until its window is
// painted, and until the simulated keyboard's pages are shown (VANTOR_EMULATE=301), both
// timed from the start of the process and read through the test-only "describe" command; a
// tab click until its frame is painted, and a switch of language until every text is drawn
// again, both in this process on the SDL back end. Medians of 10. Last, the shown window left
// idle (60 s, or VANTOR_BENCH_IDLE_SECONDS): its CPU share and its wake-ups per second (the
// voluntary context switches of all its threads), without a keyboard and with the simulated one.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window/keyboard_dlg.h"
#include "device/description_loader.h"
#include "platform/language_text.h"
#include "tessel/controls/mtab_ctrl.h"
#include "tessel/core/backend/sdl_backend.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/image.h"
#include "tests/support/fake_desktop_bus.h"
#include "tests/support/program_socket.h"

namespace {

using Clock = std::chrono::steady_clock;

// A private home for one run of the program.
struct Home {
  Home() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-bench.XXXXXX").string();
    path = mkdtemp(pattern.data()) ? pattern : std::string();
    for (const char* folder : {"run", "config", "data"})
      std::filesystem::create_directories(path + "/" + folder);
    std::filesystem::permissions(path + "/run", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
  }
  ~Home() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

pid_t Spawn(const Home& home, const std::string& emulate) {
  std::vector<std::string> env = test_support::PrivateProgramEnvironment(home.path, emulate);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string path = VANTOR_PROGRAM_DIR "/vantor";
  const pid_t child = fork();
  if (child == 0) {
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    freopen("/dev/null", "w", stderr);
    execve(path.c_str(), argv, envp.data());
    _exit(127);
  }
  return child;
}

// The program from its start until `ready` says so of its description; the seconds taken.
void TimeStart(benchmark::State& state, const std::string& emulate,
               bool (*ready)(const std::string& description)) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no DISPLAY: run under Xvfb (make bench)");
    return;
  }
  for (auto _ : state) {
    Home home;
    const std::string socket_path = home.path + "/run/Vantor.sock";
    const auto start = Clock::now();
    const pid_t pid = Spawn(home, emulate);
    const auto limit = start + std::chrono::seconds(20);
    bool done = false;
    while (!done && Clock::now() < limit) {
      done = ready(test_support::AskProgram(socket_path, "describe"));
      if (!done) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    test_support::AskProgram(socket_path, "exit");
    int status = 0;
    waitpid(pid, &status, 0);
    if (!done) {
      state.SkipWithError("the window did not get there within 20 s");
      return;
    }
  }
}

// The first line: "window l t r b visible minimised enabled painted".
bool ShownAndPainted(const std::string& d) {
  const size_t end = d.find('\n');
  return d.rfind("window ", 0) == 0 && end != std::string::npos && end >= 8 &&
         d.compare(end - 8, 8, " 1 0 1 1") == 0;
}

// The window line's flags: visible, minimised, enabled, painted.
bool HiddenNotMinimised(const std::string& d) {
  const size_t end = d.find('\n');
  return d.rfind("window ", 0) == 0 && end != std::string::npos && end >= 8 &&
         d.compare(end - 8, 4, " 0 0") == 0;
}

bool KeyboardPagePainted(const std::string& d) {
  return ShownAndPainted(d) && d.find("\ntab 1 ") != std::string::npos &&
         d.find("\ncontrol 51 ") != std::string::npos;
}

void BM_StartToFirstPaint(benchmark::State& state) { TimeStart(state, "", ShownAndPainted); }
BENCHMARK(BM_StartToFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

void BM_StartToKeyboardPage(benchmark::State& state) {
  TimeStart(state, "301", KeyboardPagePainted);
}
BENCHMARK(BM_StartToKeyboardPage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// Voluntary context switches of every thread of `pid`.
long VoluntarySwitches(pid_t pid) {
  long total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(24));
    }
  }
  return total;
}

// User and system CPU time of `pid`, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // Fields after the command's closing parenthesis; utime and stime are the 14th and 15th.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The process's CPU share and wake-ups (voluntary context switches of all its threads) over
// `seconds`, as the iteration's counters.
void MeasureIdle(benchmark::State& state, pid_t pid, int seconds) {
  const long switches = VoluntarySwitches(pid);
  const double cpu = CpuSeconds(pid);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  state.counters["cpu_percent"] = 100.0 * (CpuSeconds(pid) - cpu) / seconds;
  state.counters["wakeups_per_s"] = static_cast<double>(VoluntarySwitches(pid) - switches) / seconds;
  state.SetIterationTime(seconds);
}

void BM_ShownWindowIdle(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no DISPLAY: run under Xvfb (make bench)");
    return;
  }
  const bool keyboard = state.range(0) != 0;
  int seconds = 60;
  if (const char* text = std::getenv("VANTOR_BENCH_IDLE_SECONDS")) seconds = std::atoi(text);
  for (auto _ : state) {
    Home home;
    const std::string socket_path = home.path + "/run/Vantor.sock";
    const pid_t pid = Spawn(home, keyboard ? "301" : "");
    const auto limit = Clock::now() + std::chrono::seconds(20);
    bool shown = false;
    while (!shown && Clock::now() < limit) {
      const std::string d = test_support::AskProgram(socket_path, "describe");
      shown = keyboard ? KeyboardPagePainted(d) : ShownAndPainted(d);
      if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (shown) {
      std::this_thread::sleep_for(std::chrono::seconds(2));  // start-up work settles
      MeasureIdle(state, pid, seconds);
    }
    test_support::AskProgram(socket_path, "exit");
    int status = 0;
    waitpid(pid, &status, 0);
    if (!shown) state.SkipWithError("the window was not shown within 20 s");
  }
}
// The window hidden in the tray (a panel on the test session bus shows the icon; "exit_mode" 1
// hides on close), with and without a keyboard: the whole process's CPU share and wake-ups.
void BM_HiddenInTrayIdle(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr || std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
    state.SkipWithError("no DISPLAY or session bus: run under the test services (make bench)");
    return;
  }
  const bool keyboard = state.range(0) != 0;
  int seconds = 60;
  if (const char* text = std::getenv("VANTOR_BENCH_IDLE_SECONDS")) seconds = std::atoi(text);
  for (auto _ : state) {
    Home home;
    std::filesystem::create_directories(home.path + "/config/Vantor");
    std::ofstream(home.path + "/config/Vantor/settings.ini")
        << "[Settings]\nLCID=1033\nexit_mode=1\n";
    test_support::FakeDesktop panel(/*host_present=*/true);
    const std::string socket_path = home.path + "/run/Vantor.sock";
    const pid_t pid = Spawn(home, keyboard ? "301" : "");
    const auto limit = Clock::now() + std::chrono::seconds(20);
    bool shown = false, hidden = false;
    while (!shown && Clock::now() < limit) {
      const std::string d = test_support::AskProgram(socket_path, "describe");
      shown = (keyboard ? KeyboardPagePainted(d) : ShownAndPainted(d)) &&
              !panel.Registered().empty();
      if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (shown) {
      test_support::AskProgram(socket_path, "close button");
      while (!hidden && Clock::now() < limit) {
        const std::string d = test_support::AskProgram(socket_path, "describe");
        hidden = HiddenNotMinimised(d);
        if (!hidden) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    if (hidden) {
      std::this_thread::sleep_for(std::chrono::seconds(2));  // the hide settles
      MeasureIdle(state, pid, seconds);
    }
    test_support::AskProgram(socket_path, "exit");
    int status = 0;
    waitpid(pid, &status, 0);
    if (!hidden) state.SkipWithError("the window was not hidden in the tray within 20 s");
  }
}
BENCHMARK(BM_HiddenInTrayIdle)
    ->ArgName("keyboard")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

BENCHMARK(BM_ShownWindowIdle)
    ->ArgName("keyboard")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The main window in this process, on the SDL back end, with the shipped files and no keyboard
// worker (its pages shown as a connected keyboard would show them).
class Window {
 public:
  bool Open() {
    if (std::getenv("DISPLAY") == nullptr) return false;
    setenv("VANTOR_PROGRAM_DIR", VANTOR_PROGRAM_DIR, 1);
    SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
    CurrentLanguage = 1033;
    WindowSystem::Get().Reset();
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->IsReady()) return false;
    WindowSystem::Get().SetBackend(std::move(backend));
    MainWindowServices s;
    s.load_descriptions = [this](ModelLoadObserver& observer) {
      DescriptionLoader(model_, L"" VANTOR_PROGRAM_DIR, &observer).LoadDeviceList();
      return model_.device_type;
    };
    dlg_ = std::make_unique<KeyboardDlg>(std::move(s));
    if (!dlg_->Create(nullptr, L"Vantor", 0x96000000, 0, MRect(0, 0, 1280, 720))) return false;
    dlg_->SetDeviceState(model_.device_type, 1);
    dlg_->Connection().ShowPages(true);
    return UntilPainted();
  }
  ~Window() {
    dlg_.reset();
    WindowSystem::Get().Reset();
  }
  // Dispatches until nothing waits to be drawn and a paint has happened since `paints`.
  // False when that has not happened within 5 s (a fault: the benchmark reports it).
  bool UntilPainted(unsigned paints = 0) {
    auto& ws = WindowSystem::Get();
    const auto limit = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < limit) {
      ws.PumpPending();
      if (dlg_->paint_manager.GetPaintCount() > paints &&
          !ws.GetUpdateRect(dlg_->GetSafeHwnd(), nullptr))
        return true;
    }
    std::fprintf(stderr, "bench: paints %u (before %u), visible %d\n",
                 dlg_->paint_manager.GetPaintCount(), paints, dlg_->IsWindowVisible() ? 1 : 0);
    return false;
  }
  KeyboardDlg& Dlg() { return *dlg_; }

 private:
  KeyboardModel model_;
  std::unique_ptr<KeyboardDlg> dlg_;
};

// Times each change (called with the iteration's number) until its frame is painted. The
// window paints at most once a frame (16 ms): changes come a little over a frame apart, as a
// person's clicks do, so that each one is timed from the change, not from the previous frame.
void TimeUntilPainted(benchmark::State& state,
                      const std::function<void(KeyboardDlg&, int)>& change) {
  Window window;
  if (!window.Open()) {
    state.SkipWithError("no SDL display: run under Xvfb (make bench)");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const unsigned paints = window.Dlg().paint_manager.GetPaintCount();
    const auto start = Clock::now();
    change(window.Dlg(), i++);
    if (!window.UntilPainted(paints)) {
      state.SkipWithError("the change was not painted within 5 s");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

void BM_TabClickToFrame(benchmark::State& state) {
  // Tabs 2, 3, 4, 1, ... in turn (the key tab is on show at first), as the strip's click selects
  // them.
  TimeUntilPainted(state,
                   [](KeyboardDlg& dlg, int i) { dlg.TabStrip()->SetSelectItem(1 + (i + 1) % 4); });
}
BENCHMARK(BM_TabClickToFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

void BM_LanguageSwitch(benchmark::State& state) {
  const int languages[] = {2052, 1041, 1049, 1033};
  TimeUntilPainted(state, [&](KeyboardDlg& dlg, int i) {
    CurrentLanguage = languages[i % 4];
    dlg.ApplyLanguage();
  });
  CurrentLanguage = 1033;
}
BENCHMARK(BM_LanguageSwitch)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
