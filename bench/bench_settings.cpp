// The settings page's share of a language switch: the choice stored, every text of the page
// read again from the language file (LoadText reads the file on every call) and the page
// painted. The whole window's switch, frame and other pages included, must stay under 100 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/pages/settings_page.h"
#include "app/worker_task_queue.h"
#include "base/text_utf.h"
#include "bench/silent_view.h"
#include "device/device_monitor.h"
#include "device/keyboard_hid.h"
#include "platform/folders.h"
#include "platform/language_text.h"
#include "platform/private_folder.h"
#include "store/data_store.h"
#include "tessel/controls/mtab_layout.h"
#include "tessel/core/backend/headless_backend.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/image.h"
#include "tessel/core/mdialog.h"

namespace {

// Times the settings page's language switch on a headless back end. The config and data folders
// are pointed into a fresh temporary folder, then a store, device monitor and task queue are
// opened, and the page is built inside a host dialog whose tab layout holds it. Each iteration
// chooses a language through the page's rules and pumps the window system's pending work, so the
// re-read texts and the repaint are both inside the timing. Choices alternate so that every
// iteration is a real change.
class Host : public MDialog {
 public:
  void InitUI(const MRect& client) override {
    layout = new MTabLayout(this, 54, MRect(80, 100, client.right - 1, client.bottom - 1));
    paint_manager.AddControl(layout);
  }
  MTabLayout* layout = nullptr;
};

void BM_SettingsPageLanguageSwitch(benchmark::State& state) {
  std::string home = (std::filesystem::temp_directory_path() / "vantor-bench.XXXXXX").string();
  if (mkdtemp(home.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  // These are set before the window system, store and page exist, so that anything reading them
  // afterwards sees the temporary home.
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("VANTOR_PROGRAM_DIR", VANTOR_PROGRAM_DIR, 1);
  SetTesselProgramFolder(WideFromUtf8(VANTOR_PROGRAM_DIR));
  WindowSystem::Get().Reset();
  WindowSystem::Get().SetBackend(std::make_unique<HeadlessBackend>());
  {
    DataStore store;
    EnsureDirectory(GetDataFolder() + L"db");
    store.OpenForModel(GetDataFolder(), L"bench");
    KeyboardHid hid;
    SilentView view;
    DeviceMonitor monitor(hid, view, [](MonitorFollowUp) {});
    WorkerTaskQueue queue;
    Host host;
    host.Create(nullptr, L"Vantor", WS_POPUP | WS_VISIBLE, 0, MRect(0, 0, 1280, 720));
    // The language callback captures this pointer by reference; it is only filled in once the page
    // exists, so the callback must not run before then.
    SettingsPage* page_ptr = nullptr;
    SettingsPage page(SettingsPageDeps{store, hid, monitor, queue, [] { return SettingsModel{}; },
                                       [&page_ptr] { page_ptr->ApplyLanguage(); },
                                       [] { return std::wstring(L"0.1.0"); },
                                       [] { return std::wstring(L"https://vantor.example/"); }});
    page_ptr = &page;
    page.Build(host, *host.layout);
    page.Layout(host.layout->GetRect());
    // Drains the work queued by building and laying out, so the first timed iteration does not pay
    // for the first paint.
    WindowSystem::Get().PumpPending();
    // Alternates 1049, 1033, 1049, and so on, so each choice differs from the one already stored.
    int language = 1049;
    for (auto _ : state) {
      page.Rules().OnLanguageChosen(language);
      WindowSystem::Get().PumpPending();
      language = language == 1049 ? 1033 : 1049;
    }
    host.DestroyWindow();
  }
  WindowSystem::Get().Reset();
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_SettingsPageLanguageSwitch)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
