// The lighting page's sends on the real clock against the simulated keyboard.
//
//  BM_PaletteDrag      a 2-second palette drag at 60 moves per second on an opcode keyboard,
//                      the worker thread running: sends made, the most sends ever waiting,
//                      and the time from the last move until the keyboard holds the final
//                      colour. Goal: never more than one send waiting, settle under 150 ms.
//  BM_LiveFrame        one live frame from the picture's key items (104 keys) to the sixth
//                      report on a framed keyboard. Goal: under 100 us.
//  BM_SelectLightMode  choosing a mode that is not per-key, on the UI thread's side (real
//                      database, a view that shows nothing). Goal: under 5 ms. The per-key
//                      mode pauses 10 ms by design before painting starts.
//  BM_ReplugResync     a framed keyboard that forgets its settings on unplug, pulled and put
//                      back with the worker running: from the plug to the end of the re-sync
//                      (keys in page loading, then lighting mode and per-key colours), split
//                      into the protocol's own pauses and the rest. Goal: the rest < 300 ms.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/follow_up_tasks.h"
#include "app/keyboard_resync.h"
#include "app/keys_tasks.h"
#include "app/keyboard_worker.h"
#include "app/lighting_tasks.h"
#include "app/task_codes.h"
#include "base/text_utf.h"
#include "bench/silent_view.h"
#include "device/description_loader.h"
#include "emulator/emulator_backend.h"
#include "emulator/shipped_identity.h"
#include "lighting/default_key_lights.h"
#include "lighting/light_maths.h"
#include "lighting/lighting_rules.h"
#include "store/data_store.h"

namespace {

// Shows nothing; keeps the edits' texts and queues the rules' tasks as the page does.
class QueueingView : public LightView {
 public:
  // queue may be null; QueueTask then returns false and queues nothing.
  explicit QueueingView(WorkerTaskQueue* queue) : queue_(queue) {}
  void ShowModes(const std::vector<LightModeItem>&, int) override {}
  void SetPreviewMode(int) override {}
  void SetPreviewSpeed(int) override {}
  void SetPreviewColour(bool, uint32_t) override {}
  void SetPainting(bool) override {}
  void SetBrush(uint32_t) override {}
  void SetKeyColours(const std::vector<KeyColour>&) override {}
  std::vector<KeyColour> KeyColours() const override { return {}; }
  void ShowBrightness(bool, int) override {}
  void ShowSpeed(bool, int) override {}
  void ShowDirection(const DirectionShown&) override {}
  void ShowApply(bool) override {}
  void ShowCustomColour(bool) override {}
  void SetCustomColour(uint32_t) override {}
  void ShowColourful(bool) override {}
  // The colourful state is kept so that when the rules read it back, they get what they last set.
  void SetColourfulChecked(bool checked) override { colourful_ = checked; }
  bool ColourfulChecked() const override { return colourful_; }
  void ShowPalette(bool) override {}
  // Fills the three edit texts from the colour's channels, so ChannelText returns what the page's
  // edits would show after a colour is shown.
  void ShowChannels(uint32_t colour) override {
    for (int c = 0; c < 3; ++c) edits_[c] = std::to_wstring(ChannelOf(colour, c));
  }
  std::wstring ChannelText(int channel) const override { return edits_[channel]; }
  void SetChannelText(int channel, const std::wstring& text) override { edits_[channel] = text; }
  void SetChannelSlider(int, int) override {}
  void ShowPresets(bool, int) override {}
  void ShowGradients(bool, int) override {}
  void ShowMusicControls(MusicControlSet, bool) override {}
  // Forwards every task to QueueLightTask with false and nullptr. The second argument is ignored.
  bool QueueTask(LightTask task, bool) override {
    return queue_ != nullptr && QueueLightTask(*queue_, task, false, nullptr);
  }

 private:
  WorkerTaskQueue* queue_;
  bool colourful_ = false;
  std::wstring edits_[3];
};

// A model database in a folder of its own, removed afterwards.
struct TempStore {
  // The folder is named after the process id, so two benchmark processes running at once do not
  // share a database. The db subfolder must exist before OpenForModel.
  TempStore() {
    folder = std::filesystem::temp_directory_path() /
             ("vantor_bench_lighting_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "db");
    // OpenForModel is given the folder with a trailing slash.
    store.OpenForModel(WideFromUtf8(folder.string() + "/"), L"bench");
  }
  ~TempStore() {
    store.Close();
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
  DataStore store;
};

// Loads the device list for deviceType from the data folder in the source tree, so the benchmarks
// use the shipped descriptions.
KeyboardModel ShippedModel(int deviceType) {
  KeyboardModel model;
  DescriptionLoader(model, WideFromUtf8(VANTOR_SOURCE_DIR "/data"), nullptr)
      .LoadDeviceList(deviceType);
  return model;
}

// Returns the first mode whose attribute holds every bit of caps and no bit of without, or 0 if
// none does. Asking for PALETTE | COLOURS skips a mode that has only the palette bit.
int ModeWith(const KeyboardModel& model, int caps, int without = 0) {
  for (const LightModeDescriptor& mode : model.lightModes)
    if ((mode.attribute & caps) == caps && !(mode.attribute & without)) return mode.mode;
  return 0;
}

// The shipped model's simulated keyboard on a cable, with the monitor that finds it.
struct BenchKeyboard {
  // Members are built in declaration order, so bus exists before hid, and hid and queue exist
  // before monitor. The body gives the monitor the model's identities and an empty drive list,
  // then plugs the keyboard by cable with the journal off.
  explicit BenchKeyboard(int deviceType) : model(ShippedModel(deviceType)) {
    bus->Journal().SetRecording(false);
    monitor.SetDriveLister([] { return std::vector<UpdateDrive>{}; });
    for (const DeviceModeEntry& entry : model.deviceModes) monitor.AddIdentity(entry);
    monitor.SetDeviceType(deviceType);
    hid.SetDeviceTypeFilter(deviceType);
    keyboard = PlugShipped(*bus, deviceType, SimConnection::Cable);
  }
  KeyboardModel model;
  std::shared_ptr<SimulatedBus> bus = std::make_shared<SimulatedBus>();
  KeyboardHid hid{std::make_shared<EmulatorBackend>(bus)};
  SilentView connection;
  WorkerTaskQueue queue;
  DeviceMonitor monitor{hid, connection, QueueFollowUpTasks(queue)};
  std::shared_ptr<SimulatedDevice> keyboard;
};

// The worker runs the startup task first. The drag starts only once the queue has drained and the
// monitor reports the keyboard, and the palette mode has been chosen.
void BM_PaletteDrag(benchmark::State& state) {
  BenchKeyboard bench(101);
  KeyboardModel& model = bench.model;
  KeyboardHid& hid = bench.hid;
  SilentView& connection = bench.connection;
  WorkerTaskQueue& queue = bench.queue;
  DeviceMonitor& monitor = bench.monitor;
  auto& keyboard = bench.keyboard;
  TaskTable tasks;
  TempStore temp;
  QueueingView view(&queue);
  LightingRules rules(LightingDeps{temp.store, hid, view,
                                   [&model]() -> const KeyboardModel& { return model; }, nullptr,
                                   &SteadyClock::Instance()});
  RegisterLightingTasks(rules, tasks);
  KeyboardWorker worker(queue, tasks, monitor, connection);
  queue.Append(TASK_STARTUP);
  worker.Start();
  // Polls the queue every 2 ms.
  auto waitIdle = [&] {
    while (!queue.Empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  };
  waitIdle();
  if (!monitor.State().keyboardPresent) {
    state.SkipWithError("keyboard not found");
    return;
  }
  rules.RefreshLightModes();
  rules.OnModeClicked(ModeWith(model, LIGHT_CAP_PALETTE));
  waitIdle();

  using Clock = std::chrono::steady_clock;
  // 1'000'000 / 60 gives 16666 us between moves, so the 120 moves below take about 2 seconds.
  const auto movePeriod = std::chrono::microseconds(1'000'000 / 60);
  uint32_t base = 0x102030;
  for (auto _ : state) {
    const int commandsBefore = keyboard->Keyboard()->State().lighting.commands;
    size_t mostWaiting = 0;
    uint32_t last = 0;
    // Each move's wake-up time adds to the previous target rather than to the moment of waking, so
    // lateness in one sleep does not push back the later moves.
    auto next = Clock::now();
    for (int move = 0; move < 120; ++move) {
      // Each move changes the colour by 0x010203 within 24 bits. With base 0x102030, move 2 gives
      // 0x102030 + 0x020406 = 0x122436.
      last = (base + static_cast<uint32_t>(move) * 0x010203) & 0xFFFFFF;
      rules.OnPaletteColour(last);
      // The number of send tasks waiting is sampled right after each move, and the largest value
      // is kept.
      mostWaiting = std::max(mostWaiting, queue.Waiting(TASK_SEND_LIGHT));
      next += movePeriod;
      std::this_thread::sleep_until(next);
    }
    const auto lastMove = Clock::now();
    auto holds = [&] {
      const SimLighting l = keyboard->Keyboard()->State().lighting;
      // The colour is read as 0xBBGGRR: the low byte is compared with red, the next with green and
      // the third with blue.
      return l.r == (last & 0xFF) && l.g == ((last >> 8) & 0xFF) && l.b == ((last >> 16) & 0xFF);
    };
    // Polls every 200 us, for at most 5 seconds, until the keyboard holds the last colour. The
    // time since the last move is the iteration's manual time.
    while (!holds() && Clock::now() - lastMove < std::chrono::seconds(5))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    const double settle = std::chrono::duration<double>(Clock::now() - lastMove).count();
    state.SetIterationTime(settle);
    // sends is the rise in the keyboard's lighting command count during this drag.
    state.counters["sends"] = keyboard->Keyboard()->State().lighting.commands - commandsBefore;
    state.counters["most_waiting"] = static_cast<double>(mostWaiting);
    state.counters["settle_ms"] = settle * 1000.0;
    // The queue drains before the next drag. base moves by 0x111111 so that the next drag's
    // colours differ from this one's.
    waitIdle();
    base += 0x111111;
  }
  worker.Stop();
}

void BM_LiveFrame(benchmark::State& state) {
  BenchKeyboard bench(301);
  // With no worker here, the device is refreshed directly. The view's null queue drops any task
  // the rules queue.
  bench.monitor.RefreshDevice();
  KeyboardModel& model = bench.model;
  KeyboardHid& hid = bench.hid;
  auto& keyboard = bench.keyboard;
  TempStore temp;
  QueueingView view(nullptr);
  LightingRules rules(LightingDeps{temp.store, hid, view,
                                   [&model]() -> const KeyboardModel& { return model; }, nullptr,
                                   &SteadyClock::Instance()});
  std::vector<KeyColour> keys;
  for (const LayoutKey& key : model.keys)
    keys.push_back({key.code, static_cast<uint32_t>(key.code * 0x010305) & 0xFFFFFF});
  rules.SendLiveColours(keys);  // the begin report, once
  // Frames are counted from after the first call, so the begin report is outside the count.
  const int before = keyboard->Keyboard()->State().liveFrames;
  for (auto _ : state) benchmark::DoNotOptimize(rules.SendLiveColours(keys));
  const int frames = keyboard->Keyboard()->State().liveFrames - before;
  // Every timed call must add exactly one live frame on the keyboard.
  if (frames != static_cast<int>(state.iterations())) state.SkipWithError("frames lost");
  state.counters["keys"] = static_cast<double>(keys.size());
}

void BM_SelectLightMode(benchmark::State& state) {
  KeyboardModel model = ShippedModel(301);
  // Nothing is plugged on this bus, so only the UI thread's side of mode selection runs.
  KeyboardHid hid(std::make_shared<EmulatorBackend>(std::make_shared<SimulatedBus>()));
  TempStore temp;
  QueueingView view(nullptr);
  LightingRules rules(LightingDeps{temp.store, hid, view,
                                   [&model]() -> const KeyboardModel& { return model; }, nullptr,
                                   &SteadyClock::Instance()});
  rules.RefreshLightModes();
  // The three modes are cycled by i % 3. A capability that no mode has yields mode 0.
  const int modes[] = {ModeWith(model, LIGHT_CAP_PALETTE | LIGHT_CAP_COLOURS),
                       ModeWith(model, LIGHT_CAP_GRADIENTS), ModeWith(model, LIGHT_CAP_SPEED)};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rules.SelectLightMode(modes[i++ % 3]));
}

// The steady clock, adding up the protocol's pauses.
class PauseCountingClock final : public Clock {
 public:
  // Every call goes to the steady clock. Only SleepMs also adds its milliseconds to paused_ms, so
  // waits on condition variables are not counted as pauses.
  int64_t NowUs() const override { return SteadyClock::Instance().NowUs(); }
  void SleepMs(int ms) override {
    paused_ms += ms;
    SteadyClock::Instance().SleepMs(ms);
  }
  void WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                 int64_t deadlineUs) override {
    SteadyClock::Instance().WaitUntil(cv, lock, deadlineUs);
  }
  // Atomic because the worker thread, which is given this clock, may sleep while the benchmark
  // thread reads the total.
  std::atomic<int64_t> paused_ms{0};
};

void BM_ReplugResync(benchmark::State& state) {
  const int deviceType = 301;
  KeyboardModel model = ShippedModel(deviceType);
  PauseCountingClock clock;
  auto bus = std::make_shared<SimulatedBus>();
  bus->Journal().SetRecording(false);
  // hid, monitor and worker all share the counting clock, so every protocol pause they take is
  // added up.
  KeyboardHid hid{std::make_shared<EmulatorBackend>(bus), &clock};
  SilentView connection;
  WorkerTaskQueue queue;
  TaskTable tasks;
  KeyboardResync resync;
  DeviceMonitor monitor{hid, connection, QueueFollowUpTasks(queue, &resync), &clock};
  monitor.SetDriveLister([] { return std::vector<UpdateDrive>{}; });
  for (const DeviceModeEntry& entry : model.deviceModes) monitor.AddIdentity(entry);
  monitor.SetDeviceType(deviceType);
  hid.SetDeviceTypeFilter(deviceType);
  // Plug and unplug events on the bus reach the monitor, which is what starts the loss handling
  // and the re-sync.
  bus->AddListener([&monitor](DeviceChange event, const std::wstring& path) {
    monitor.OnDeviceChange(event, path);
  });
  auto keyboard = PlugShipped(*bus, deviceType, SimConnection::Cable);
  // The keyboard forgets its settings on unplug, so each replug needs the full re-sync to restore
  // them.
  keyboard->SetForgetsOnUnplug(true);

  TempStore temp;
  SilentKeysView keysView;
  KeysRules keys(KeysDeps{temp.store, hid, keysView,
                          [&model]() -> const KeyboardModel& { return model; },
                          [deviceType] { return deviceType; }, nullptr, nullptr, nullptr,
                          [&temp](int profile) { InitDefaultKeyLights(temp.store, profile); }});
  QueueingView lightView(&queue);
  LightingRules lighting(LightingDeps{temp.store, hid, lightView,
                                      [&model]() -> const KeyboardModel& { return model; },
                                      nullptr, &clock});
  RegisterLightingTasks(lighting, tasks);
  // Loading the pages loads the key page, then hands its current profile to the lighting rules.
  tasks.Register(TASK_LOAD_PAGES, [&] {
    keys.LoadKeyPage();
    lighting.SetProfile(keys.CurrentProfile());
  });
  keys.RegisterTasks([&tasks](KeysTask task, std::function<void()> routine) {
    tasks.Register(TaskCodeOf(task), std::move(routine));
  });
  // On loss, the key rules note that the keyboard is gone. The re-sync's step sends the lighting.
  // RegisterTask puts the re-sync's task in the table the worker runs.
  resync.AddLossHandler([&keys] { keys.NoteKeyboardLost(); });
  resync.AddStep([&lighting] { ResyncLighting(lighting); });
  resync.RegisterTask(tasks);
  KeyboardWorker worker(queue, tasks, monitor, connection, &clock);
  queue.Append(TASK_STARTUP);
  worker.Start();
  auto waitIdle = [&] {
    while (!queue.Empty()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  };
  waitIdle();
  // The per-key mode with its stored colours, so that the re-sync has every part to send.
  lighting.OnModeClicked(ModeWith(model, LIGHT_CAP_PER_KEY));
  waitIdle();

  using Clock = std::chrono::steady_clock;
  double rest_ms = 0, pause_ms = 0;
  for (auto _ : state) {
    // The queue drains after the unplug, so the loss handling is done before the plug is timed.
    bus->Unplug(keyboard);
    waitIdle();
    // The run count and pause total are taken before the plug. The wait ends only when the re-sync
    // has run once more and the queue is empty.
    const int runs = resync.Runs();
    const int64_t pausedBefore = clock.paused_ms;
    const auto plugged = Clock::now();
    bus->Plug(keyboard);
    while (!(resync.Runs() > runs && queue.Empty()))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    const double total = std::chrono::duration<double>(Clock::now() - plugged).count();
    // paused_ms is in milliseconds; dividing by 1000 gives seconds, the same unit as total.
    const double paused = static_cast<double>(clock.paused_ms - pausedBefore) / 1000.0;
    state.SetIterationTime(total);
    // rest_ms and pause_ms hold only the last iteration's split; earlier ones are overwritten.
    rest_ms = (total - paused) * 1000.0;
    pause_ms = paused * 1000.0;
  }
  state.counters["rest_ms"] = rest_ms;
  state.counters["pauses_ms"] = pause_ms;
  worker.Stop();
}

// The drag and the replug set their own iteration times and run fixed counts: 3 drags of about 2
// seconds and 5 replugs.
BENCHMARK(BM_PaletteDrag)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectLightMode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplugResync)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
