// Profile exchange files at their largest: 200 key assignments and 50 macros of 80 events
// each. Import (goal: under 250 ms) into a database that already holds the macros' names
// under other ids, so that every macro is added; export (goal: under 50 ms) of the profile.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/text_utf.h"
#include "keys/profile_exchange.h"
#include "store/data_store.h"

namespace {

// The 200 assignments cover key codes 1 to 100 on both layers: fn_layer is i % 2 and key_code is 1
// + i / 2, so i = 7 gives layer 1 and code 4. The first kMacros of them point at the macros.
constexpr int kItems = 200;
constexpr int kMacros = 50;
constexpr int kEvents = 80;

// Builds a temporary folder and a source database holding the big profile, then exports it once to
// Big.xml. The benchmarks reuse that file and that database. The destructor closes the store
// before removing the folder.
struct Files {
  Files() {
    std::string templ = (std::filesystem::temp_directory_path() / "bench_exchange_XXXXXX").string();
    // mkdtemp fills in the XXXXXX of templ's own buffer, which is why the template is a writable
    // std::string.
    root = mkdtemp(templ.data());
    // The trailing slash lets OpenForModel and the file names below be appended directly to data.
    data = WideFromUtf8(root) + L"/";
    std::filesystem::create_directories(root + "/db");
    source.OpenForModel(data, L"Source");
    ProfileData profile;
    profile.name = L"Big";
    profileId = source.AddProfile(profile);
    int macroIds[kMacros];
    for (int m = 0; m < kMacros; ++m) {
      MacroData macro;
      macro.name = L"Macro " + std::to_wstring(m + 1);
      macro.play_times = 1;
      macro.delay_type = 1;
      macroIds[m] = source.AddMacroData(macro);
      std::vector<MacroRecordData> events;
      for (int e = 0; e < kEvents; ++e)
        events.push_back({0, macroIds[m], 2 + e % 2, e, 0x41 + e % 26, 25, L"A"});
      source.AddMacroRecords(events);
    }
    for (int i = 0; i < kItems; ++i) {
      KeyMacroData key;
      key.profile = profileId;
      key.fn_layer = i % 2;
      key.key_code = 1 + i / 2;
      key.macro_type = i < kMacros ? 3 : 2;
      key.macro_value = i < kMacros ? macroIds[i] : 5;
      key.macro_desc = L"desc";
      source.SaveKeyAssignment(key);
    }
    file = data + L"Big.xml";
    ExportProfileFile(source, profileId, L"Big", file);
  }
  ~Files() {
    source.Close();
    std::filesystem::remove_all(root);
  }
  std::string root;
  std::wstring data;
  std::wstring file;
  DataStore source;
  int profileId = 0;
};

void BM_ImportProfile(benchmark::State& state) {
  // Only the import is timed. Opening a target named Target0, Target1, ... each round means no
  // round opens a model an earlier round already imported into.
  Files files;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DataStore target;
    const std::wstring model = L"Target" + std::to_wstring(round++);
    target.OpenForModel(files.data, model);
    state.ResumeTiming();
    const ProfileImport imported = ImportProfileFile(target, files.file);
    benchmark::DoNotOptimize(imported.profile);
    state.PauseTiming();
    // The count check and the closing of the target run with timing paused, so they do not add to
    // the import time.
    if (imported.macros.size() != kMacros) state.SkipWithError("not every macro was imported");
    target.Close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportProfile)->Unit(benchmark::kMillisecond);

void BM_ExportProfile(benchmark::State& state) {
  Files files;
  const std::wstring out = files.data + L"Out.xml";
  for (auto _ : state) benchmark::DoNotOptimize(ExportProfileFile(files.source, files.profileId, L"Big", out));
}
BENCHMARK(BM_ExportProfile)->Unit(benchmark::kMillisecond);

// The document alone, without the file.
void BM_ProfileDocument(benchmark::State& state) {
  Files files;
  // Builds only the document, so the difference from BM_ExportProfile is the cost of writing the
  // file.
  for (auto _ : state) benchmark::DoNotOptimize(ProfileDocument(files.source, files.profileId, L"Big"));
}
BENCHMARK(BM_ProfileDocument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
