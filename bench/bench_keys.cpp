// The key page with every key of a 104-key layout assigned on both layers:
// - BM_ShowProfileAssignments: the marks and tips of one layer built on the UI thread, from
//   the database to the view (goal: under 10 ms median);
// - BM_FullFramedUpload: the worker's CPU for the full upload of such a profile to a
//   simulated framed keyboard, its pauses taken by a virtual clock (goal: under 5 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "device/clock.h"
#include "device/keyboard_hid.h"
#include "device/keyboard_model.h"
#include "emulator/emulator_backend.h"
#include "emulator/simulated_bus.h"
#include "keys/keys_rules.h"
#include "lighting/default_key_lights.h"
#include "protocol/command_codes.h"
#include "store/data_store.h"
#include "tests/support/key_layout_104.h"
#include "tests/support/sim_rig.h"

namespace {

class CountingView final : public SilentKeysView {
 public:
  void ShowAssignments(const std::vector<KeyTip>& marks, const std::vector<int>&) override {
    shown = marks.size();
  }
  size_t shown = 0;
};

// A database in a temporary folder whose current profile has all 104 keys assigned on both
// layers (functions, disabled keys, shortcuts and macros), and a framed simulated keyboard.
struct Bench {
  Bench() {
    char pattern[] = "/tmp/vantor-bench-keys.XXXXXX";
    folder = mkdtemp(pattern);
    std::filesystem::create_directories(folder + "/db");
    store.OpenForModel(std::wstring(folder.begin(), folder.end()), L"K");
    sim.bus->Journal().SetRecording(false);
    sim.CableKeyboard(301);
    rules = std::make_unique<KeysRules>(
        KeysDeps{store, sim.hid, view, [this]() -> const KeyboardModel& { return model; },
                 [] { return 301; }, [](int id) { return L"Text " + std::to_wstring(id); },
                 [] { return 1033; }, nullptr,
                 [this](int profile) { InitDefaultKeyLights(store, profile); }});
    rules->LoadProfileList();

    MacroData macro;
    macro.name = L"Macro 1";
    macro.play_times = 1;
    const int macroId = store.AddMacroData(macro);
    for (int n = 0; n < 20; ++n) {
      MacroRecordData record;
      record.macro_id = macroId;
      record.type = n % 2 ? MACRO_EVENT_RELEASE : MACRO_EVENT_PRESS;
      record.record_index = n;
      record.value = 0x41 + n / 2;
      record.delay_time = 30;
      store.AddMacroRecord(record);
    }
    for (int layer = 0; layer <= 1; ++layer) {
      for (int i = 0; i < 104; ++i) {
        KeyMacroData row;
        row.profile = rules->CurrentProfile();
        row.fn_layer = layer;
        row.key_code = 4 + i;
        row.macro_desc = L"Function " + std::to_wstring(i);
        switch (i % 4) {
          case 0:
            row.macro_type = 2;
            row.macro_value = 5 + i;
            break;
          case 1:
            row.macro_type = 1;
            row.macro_value = 1;
            break;
          case 2:
            row.macro_type = 7;
            row.macro_value = 1 + i % 15;
            break;
          default:
            row.macro_type = 3;
            row.macro_value = macroId;
            break;
        }
        store.SaveKeyAssignment(row);
      }
    }
  }
  ~Bench() {
    rules.reset();
    store.Close();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::string folder;
  DataStore store;
  KeyboardModel model = Layout104(301);
  SimRig sim;
  CountingView view;
  std::unique_ptr<KeysRules> rules;
};

void BM_ShowProfileAssignments(benchmark::State& state) {
  Bench bench;
  bench.rules->SelectLayer(static_cast<int>(state.range(0)));
  for (auto _ : state) bench.rules->ShowProfileAssignments();
  if (bench.view.shown != 104) state.SkipWithError("not every key was shown");
}

void BM_FullFramedUpload(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) bench.rules->RunResendAllKeys();
}

}  // namespace

BENCHMARK(BM_ShowProfileAssignments)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullFramedUpload)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
