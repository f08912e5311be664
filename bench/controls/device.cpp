// A full repaint of the key function picker (122 cells with their pictures, icons and labels,
// its cache rebuilt) in a headless window, from the redraw request to the painted frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "tessel/controls/mtab_layout.h"
#include "tessel/core/backend/headless_backend.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/image.h"
#include "tessel/core/mdialog.h"
#include "tessel/device/key_func_control.h"

namespace {

class PickerDialog : public MDialog {
 public:
  void InitUI(const MRect&) override {
    // The picker is created by class name through the layout's CreateControl. dynamic_cast leaves
    // picker null if the created control is not a KeyFuncControl.
    auto* layout = new MTabLayout(this, 10, MRect(0, 0, 940, 270));
    paint_manager.AddControl(layout);
    picker = dynamic_cast<KeyFuncControl*>(
        layout->CreateControl(L"KeyFuncControl", 20, MRect(16, 16, 920, 253)));
  }
  KeyFuncControl* picker = nullptr;
};

struct PickerScene {
  // Resets the window system and installs a fresh headless back end, so this scene does not depend
  // on any window set up earlier in the program.
  PickerScene() {
    SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
    WindowSystem::Get().Reset();
    auto b = std::make_unique<HeadlessBackend>();
    backend = b.get();
    WindowSystem::Get().SetBackend(std::move(b));
    dlg = std::make_unique<PickerDialog>();
    hwnd = dlg->Create(nullptr, L"Bench", WS_POPUP, 0, MRect(0, 0, 940, 270));
    dlg->picker->SetImage(L"img_customkey.png", 4);
    dlg->picker->InitItemInfo();
    dlg->picker->SetItemCheckByItemData(4, 0, 0);
    dlg->ShowWindow(SW_SHOW);
    Settle();
  }
  void Settle() {
    // Advancing the manual clock 20 ms lets the frame cap pass, so PumpPending dispatches and
    // paints whatever is due.
    backend->AdvanceClock(20);
    WindowSystem::Get().PumpPending();
  }
  HeadlessBackend* backend = nullptr;
  std::unique_ptr<PickerDialog> dlg;
  HWND hwnd = nullptr;
};

void BM_KeyFuncPickerFullRepaint(benchmark::State& state) {
  // Allocated once and never freed, so the window survives the library's repeated calls of this
  // function.
  static PickerScene* scene = new PickerScene();
  KeyFuncControl* picker = scene->dlg->picker;
  // Baselines are taken before the loop, so the counters show only this run's cache builds and
  // frames; if each of 1000 iterations rebuilt and painted once, both would read 1000.
  const unsigned builds = picker->GetCacheBuildCount();
  const unsigned paints = scene->dlg->paint_manager.GetPaintCount();
  for (auto _ : state) {
    // Each iteration requests a redraw of the picker and then settles, so every timed step ends
    // with its frame painted.
    picker->UpdateControl(1);
    scene->Settle();
  }
  state.counters["rebuilds"] = picker->GetCacheBuildCount() - builds;
  state.counters["frames"] = scene->dlg->paint_manager.GetPaintCount() - paints;
}
BENCHMARK(BM_KeyFuncPickerFullRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
