// One wheel notch over a record list of 1,000 rows, from the wheel message to the repainted
// frame, in a headless 800 x 600 window: the notch is routed to the list, the bar moves ten
// steps, and the damaged area (the visible rows and the bar) is painted.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "tessel/core/backend/headless_backend.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/image.h"
#include "tessel/core/mdialog.h"
#include "tessel/core/mpanel.h"
#include "tessel/device/record_list.h"

namespace {

class RecordDialog : public MDialog {
 public:
  void InitUI(const MRect&) override {
    auto* panel = new MPanel(this, 10, MRect(20, 20, 780, 580));
    paint_manager.AddControl(panel);
    list = dynamic_cast<CRecordList*>(
        panel->CreateControl(L"CRecordList", 11, MRect(40, 40, 480, 540)));
    for (int i = 0; i < 1000; ++i)
      list->AddString(L"Key " + std::to_wstring(i % 26), i % 2 ? RECORD_KEY_UP : RECORD_KEY_DOWN,
                      0x41 + i % 26, 10 + i);
  }
  CRecordList* list = nullptr;
};

struct RecordScene {
  RecordScene() {
    SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
    // Another family's scene may already own windows on the headless back end: share it.
    backend = dynamic_cast<HeadlessBackend*>(&WindowSystem::Get().GetBackend());
    if (backend == nullptr) {
      WindowSystem::Get().Reset();
      auto b = std::make_unique<HeadlessBackend>();
      backend = b.get();
      WindowSystem::Get().SetBackend(std::move(b));
    }
    dlg = std::make_unique<RecordDialog>();
    hwnd = dlg->Create(nullptr, L"Records", WS_POPUP, 0, MRect(0, 0, 800, 600));
    dlg->ShowWindow(SW_SHOW);
    Settle();
  }
  void Settle() {
    backend->AdvanceClock(20);
    WindowSystem::Get().PumpPending();
  }
  HeadlessBackend* backend = nullptr;
  std::unique_ptr<RecordDialog> dlg;
  HWND hwnd = nullptr;
};

RecordScene& GetRecordScene() {
  static RecordScene* scene = new RecordScene();
  return *scene;
}

// Notches up and down in runs of 20 (the list starts scrolled to its end).
void BM_RecordListWheelNotch(benchmark::State& state) {
  RecordScene& s = GetRecordScene();
  CRecordList* list = s.dlg->list;
  const MPoint at(100, 200);
  s.backend->MouseMove(s.hwnd, at.x, at.y);
  s.Settle();
  const unsigned before = s.dlg->paint_manager.GetPaintCount();
  int step = 0;
  int64_t moved = 0;
  for (auto _ : state) {
    const int first = list->GetFirstVisible();
    const int delta = (step++ / 20) % 2 == 0 ? WHEEL_DELTA : -WHEEL_DELTA;
    s.backend->Wheel(s.hwnd, at.x, at.y, delta);
    s.Settle();
    if (list->GetFirstVisible() != first) ++moved;
  }
  state.counters["frames"] = s.dlg->paint_manager.GetPaintCount() - before;
  state.counters["moved"] = static_cast<double>(moved);
}
BENCHMARK(BM_RecordListWheelNotch)->Unit(benchmark::kMicrosecond);

}  // namespace
