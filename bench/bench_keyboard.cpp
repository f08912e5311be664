// The keyboard control with 104 keys in a dialog on the headless back end: a full repaint
// with mode-100 labels (cache rebuilt, until the frame is presented), one lighting preview
// frame (mode 102 and 104: cache rebuilt and presented), and the worker's side of a live
// preview (104 SetKeyColor calls and a redraw request).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "tessel/core/backend/headless_backend.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/image.h"
#include "tessel/core/mdialog.h"
#include "tessel/core/render.h"
#include "tessel/device/keyboard_ctrl.h"

namespace {

constexpr int kKeyCount = 104;

// A full-size board: six rows of 1-unit keys with a few wide ones, 54 pixels a unit.
struct Row {
  int top;
  std::vector<double> units;  // key widths in units, a negative width is a gap
};

const std::vector<Row>& BoardRows() {
  static const std::vector<Row> kRows = {
      {14, {1, -1, 1, 1, 1, 1, -0.5, 1, 1, 1, 1, -0.5, 1, 1, 1, 1, -0.5, 1, 1, 1}},
      {95, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, -0.5, 1, 1, 1, -0.5, 1, 1, 1, 1}},
      {149, {1.5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1.5, -0.5, 1, 1, 1, -0.5, 1, 1, 1, 1}},
      {203, {1.75, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2.25, -4, 1, 1, 1}},
      {257, {2.25, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2.75, -1.5, 1, -1.5, 1, 1, 1, 1}},
      {311, {1.25, 1.25, 1.25, 6.25, 1.25, 1.25, 1.25, 1.25, -0.5, 1, 1, 1, -0.5, 2, 1}},
  };
  return kRows;
}

class BenchDialog : public MDialog {
 public:
  void InitUI(const MRect&) override {
    kb = new KeyboardCtrl(this, 50, MRect(8, 8, 1286, 395));
    paint_manager.AddControl(kb);
  }
  KeyboardCtrl* kb = nullptr;
};

struct Scene {
  std::unique_ptr<BenchDialog> dlg;
  KeyboardCtrl* kb = nullptr;
  bool ok = false;
};

Scene& GetScene() {
  static Scene scene;
  static bool tried = false;
  if (tried) return scene;
  tried = true;
  SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
  WindowSystem::Get().SetBackend(std::make_unique<HeadlessBackend>());
  scene.dlg = std::make_unique<BenchDialog>();
  if (scene.dlg->Create(nullptr, L"Bench", WS_POPUP, 0, MRect(0, 0, 1300, 410)) == nullptr)
    return scene;
  scene.kb = scene.dlg->kb;
  int added = 0;
  for (const Row& row : BoardRows()) {
    double x = 14;
    for (double units : row.units) {
      const int width = static_cast<int>((units < 0 ? -units : units) * 54);
      if (units > 0 && added < kKeyCount) {
        scene.kb->AddKeyItem(L"Key" + std::to_wstring(added), L"Key " + std::to_wstring(added),
                             added + 1,
                             MRect::FromXYWH(static_cast<int>(x), row.top, width - 4, 50));
        ++added;
      }
      x += width;
    }
  }
  scene.kb->SetKeyboardImage(L"kb_vantor_k3_104.png");
  scene.kb->SetWidthAndHeight(1266, 375);
  std::vector<uint8_t> data(kKeyCount * 32);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13);
  scene.kb->SetLightModeData(data.data(), static_cast<int>(data.size()));
  scene.kb->SetLightSpeed(4);
  scene.dlg->ShowWindow(SW_SHOW);
  WindowSystem::Get().PumpPending();
  scene.ok = added == kKeyCount && scene.kb->HasKeyboardImage();
  return scene;
}

// The scene, or null (the benchmark then reports why it did not run).
Scene* ReadyScene(benchmark::State& state) {
  Scene& scene = GetScene();
  if (scene.ok) return &scene;
  state.SkipWithError("the keyboard scene did not build (skins missing?)");
  return nullptr;
}

// Times `request` and the dispatching that presents the frame it caused.
template <typename Request>
void TimeFrames(benchmark::State& state, int mode, Request request) {
  Scene* ready = ReadyScene(state);
  if (ready == nullptr) return;
  Scene& scene = *ready;
  scene.kb->SetKeyboardCtrlMode(mode);
  auto& ws = WindowSystem::Get();
  ws.PumpPending();
  unsigned frames = 0;
  const unsigned composed = scene.kb->GetBackdropComposeCount();
  for (auto _ : state) {
    const unsigned before = scene.dlg->paint_manager.GetPaintCount();
    request(*scene.kb);
    ws.PumpPending();
    frames += scene.dlg->paint_manager.GetPaintCount() - before;
  }
  if (frames != state.iterations()) state.SkipWithError("a request did not present one frame");
  state.counters["backdrops"] = scene.kb->GetBackdropComposeCount() - composed;
}

void BM_FullRepaintLabels(benchmark::State& state) {
  TimeFrames(state, KBMODE_NONE, [](KeyboardCtrl& kb) { kb.UpdateControl(1); });
}
BENCHMARK(BM_FullRepaintLabels)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PreviewFrameLight(benchmark::State& state) {
  TimeFrames(state, KBMODE_LIGHT, [](KeyboardCtrl& kb) { kb.OnTimer(); });
}
BENCHMARK(BM_PreviewFrameLight)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PreviewFrameMusic(benchmark::State& state) {
  TimeFrames(state, KBMODE_MUSIC, [](KeyboardCtrl& kb) { kb.UpdateControl(1); });
}
BENCHMARK(BM_PreviewFrameMusic)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The control's own part of a preview frame: the cache rebuilt (mode 102, next frame) and
// copied onto the window's frame, which already holds the dialog's background.
void BM_PreviewRebuildAndBlit(benchmark::State& state) {
  Scene* scene = ReadyScene(state);
  if (scene == nullptr) return;
  scene->kb->SetKeyboardCtrlMode(KBMODE_LIGHT);
  WindowSystem::Get().PumpPending();
  // The dialog's background as the paint manager leaves it before drawing its controls.
  const MRect rect = scene->kb->GetRect();
  cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1300, 410);
  cairo_surface_t* background = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1300, 410);
  cairo_t* bg = cairo_create(background);
  SetSourceColorRef(bg, 0x130D09);
  cairo_paint(bg);
  cairo_destroy(bg);
  cairo_t* cr = cairo_create(frame);
  const unsigned builds = scene->kb->GetCacheBuildCount();
  const unsigned composed = scene->kb->GetBackdropComposeCount();
  for (auto _ : state) {
    state.PauseTiming();
    MRender::BitBlt(cr, MRect(0, 0, 1300, 410), background, 0, 0);
    state.ResumeTiming();
    scene->kb->OnTimer();
    scene->kb->Draw(cr, rect);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(frame);
  cairo_surface_destroy(background);
  state.counters["backdrops"] = scene->kb->GetBackdropComposeCount() - composed;
  if (scene->kb->GetCacheBuildCount() - builds != state.iterations())
    state.SkipWithError("a frame did not rebuild the cache once");
  WindowSystem::Get().PumpPending();
}
BENCHMARK(BM_PreviewRebuildAndBlit)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What the worker does per preview frame; the UI thread's painting is not part of it.
void BM_WorkerColoursAndRedrawRequest(benchmark::State& state) {
  Scene* scene = ReadyScene(state);
  if (scene == nullptr) return;
  COLORREF colour = 0;
  for (auto _ : state) {
    ++colour;
    for (uint32_t key = 1; key <= kKeyCount; ++key) scene->kb->SetKeyColor(key, colour);
    scene->kb->UpdateControl(1);
  }
  WindowSystem::Get().PumpPending();
}
BENCHMARK(BM_WorkerColoursAndRedrawRequest)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
