// The window path through the SDL back end (under Xvfb with `make bench`): a 1280 x 720
// dialog with 150 controls. Measured: a redraw request of one control until its frame is on
// the screen, a full repaint (cached control pictures, and with every picture rebuilt), and
// the CPU an idle shown dialog uses while its message loop blocks.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tessel/core/backend/sdl_backend.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/manager.h"
#include "tessel/core/mcontrol.h"
#include "tessel/core/mdialog.h"
#include "tessel/core/render.h"

namespace {

using Clock = std::chrono::steady_clock;

// A skinned-looking button: gradient, frame and a label, drawn through the control cache.
class BenchButton : public MControl {
 public:
  // The label is "Key " followed by the control id, so ids 100 to 249 give "Key 100" to "Key 249".
  BenchButton(MObject* parent, unsigned id, const MRect& rect)
      : MControl(parent, id, rect), label_(L"Key " + std::to_wstring(id)) {}
  void DrawControl(cairo_t* cr, const MRect& paint) override { DrawThroughCache(cr, paint); }

 protected:
  // The cache is drawn in control-local coordinates, with its origin at 0,0 and the control's
  // width and height, so the picture does not depend on where the control sits.
  void BuildCache(cairo_t* cache, cairo_t*) override {
    const MRect r(0, 0, rect_.Width(), rect_.Height());
    // The id is multiplied with 32-bit wraparound and masked to at most 0x3F in each colour
    // channel. ORed into the base colour, this gives neighbouring buttons slightly different
    // tints.
    const uint32_t tint = (id_ * 2654435761u) & 0x3F3F3F;
    MRender::DrawGradient(cache, r, 0xFF303848u | tint, 0xFF181C24u, true, 16);
    MRender::DrawRectangle(cache, r, 0xFF10A8FD);
    MFont font;
    font.size = 12;
    MRender::DrawTextW(cache, label_, r, 0xFFFFFFFF, font,
                       MDT_CENTER | MDT_VCENTER | MDT_SINGLELINE);
  }

 private:
  std::wstring label_;
};

class BenchDialog : public MDialog {
 public:
  void InitUI(const MRect&) override {
    // There are 150 buttons in 15 columns of 10 rows: button i goes to column i % 15 and row i /
    // 15. The last one (i = 149, column 14, row 9) spans x 1186 to 1266 and y 640 to 702, inside
    // the 1280 x 720 dialog.
    for (int i = 0; i < 150; ++i) {
      const int col = i % 15, row = i / 15;
      auto* b =
          new BenchButton(this, 100 + i, MRect::FromXYWH(10 + col * 84, 10 + row * 70, 80, 62));
      paint_manager.AddControl(b);
      buttons.push_back(b);
    }
  }
  std::vector<BenchButton*> buttons;
};

// sdl does not own the back end, because ownership moves to WindowSystem. ok becomes true only
// after the dialog was created, shown and given time to paint.
struct Scene {
  SdlBackend* sdl = nullptr;
  std::unique_ptr<BenchDialog> dlg;
  bool ok = false;
};

// Pumps messages until the paint counter passes count or 2 s elapse; the caller cannot tell which
// happened. It yields when nothing was pending, so the loop does not spin.
void PumpUntilPainted(BenchDialog& dlg, unsigned count) {
  auto& ws = WindowSystem::Get();
  const auto until = Clock::now() + std::chrono::seconds(2);
  while (dlg.paint_manager.GetPaintCount() <= count && Clock::now() < until) {
    if (ws.PumpPending() == 0) std::this_thread::yield();
  }
}

// tried makes every later call return the same scene, even when setup failed. A missing display is
// therefore reported by each case rather than retried.
Scene& GetScene() {
  static Scene scene;
  static bool tried = false;
  if (tried) return scene;
  tried = true;
  const char* display = std::getenv("DISPLAY");
  // Without a non-empty DISPLAY, the SDL back end is never tried and ok stays false.
  if (display == nullptr || *display == 0) return scene;
  auto backend = std::make_unique<SdlBackend>();
  if (!backend->IsReady()) return scene;
  scene.sdl = backend.get();
  WindowSystem::Get().SetBackend(std::move(backend));
  scene.dlg = std::make_unique<BenchDialog>();
  if (scene.dlg->Create(nullptr, L"Bench", WS_POPUP, 0, MRect(0, 0, 1280, 720)) == nullptr)
    return scene;
  scene.dlg->ShowWindow(SW_SHOW);
  // A count of 0 waits for the first paint of the shown dialog.
  PumpUntilPainted(*scene.dlg, 0);
  // Let the first exposures settle.
  const auto until = Clock::now() + std::chrono::milliseconds(300);
  while (Clock::now() < until) WindowSystem::Get().PumpPending();
  scene.ok = true;
  return scene;
}

// Waits (untimed) until the next frame may be shown, then times `request` until the frame
// it caused is on the screen.
template <typename Request>
void TimeFrames(benchmark::State& state, Request request) {
  Scene& scene = GetScene();
  if (!scene.ok) {
    state.SkipWithError("no display: run under scripts/with-test-services");
    return;
  }
  BenchDialog& dlg = *scene.dlg;
  auto& ws = WindowSystem::Get();
  int i = 0;
  for (auto _ : state) {
    // Sleeping 1 ms past the frame interval lets the frame cap allow an immediate paint, so the
    // timed span never waits on the cap. Pending messages are then flushed before the paint
    // counter is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(ws.GetBackend().FrameIntervalMs() + 1));
    ws.PumpPending();
    const unsigned before = dlg.paint_manager.GetPaintCount();
    const auto start = Clock::now();
    request(dlg, i++);
    PumpUntilPainted(dlg, before);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

void BM_OneControlUpdate(benchmark::State& state) {
  // Steps through the buttons 37 at a time modulo 150. Since 37 and 150 share no factor, all 150
  // are visited before any repeats; i = 0, 1, 2 pick buttons 0, 37 and 74.
  TimeFrames(state, [](BenchDialog& dlg, int i) { dlg.buttons[(i * 37) % 150]->UpdateControl(1); });
}
BENCHMARK(BM_OneControlUpdate)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FullRepaintCached(benchmark::State& state) {
  // Only the whole dialog is invalidated and no control is touched, so each control's cached
  // picture is reused in the repaint.
  TimeFrames(state, [](BenchDialog& dlg, int) { dlg.paint_manager.Invalidate(); });
}
BENCHMARK(BM_FullRepaintCached)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FullRepaintRebuilt(benchmark::State& state) {
  TimeFrames(state, [](BenchDialog& dlg, int) {
    // This case relies on calling SetUpdate(0, 0) on every control before the invalidate to have
    // each control's cached picture rebuilt during the repaint.
    for (MControl* c : dlg.paint_manager.GetControls()) c->SetUpdate(0, 0);
    dlg.paint_manager.Invalidate();
  });
}
BENCHMARK(BM_FullRepaintRebuilt)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Sums user and system time of the whole process, adding the seconds and microsecond parts
// separately; 1 s 600000 us plus 0 s 500000 us gives 2.1 s.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The shown dialog with nothing animating: the message loop blocks in SDL_WaitEventTimeout.
void BM_IdleDialogCpu(benchmark::State& state) {
  Scene& scene = GetScene();
  if (!scene.ok) {
    state.SkipWithError("no display: run under scripts/with-test-services");
    return;
  }
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    // The message loop blocks this thread, so a second thread posts the quit message after 3 s to
    // end it.
    std::thread stopper([] {
      std::this_thread::sleep_for(std::chrono::seconds(3));
      WindowSystem::Get().PostQuitMessage(0);
    });
    Manager::MessageLoop();
    stopper.join();
    cpu += CpuSeconds() - cpu0;
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  state.counters["cpu_ms"] = cpu * 1000.0;
  state.counters["wall_ms"] = wall * 1000.0;
  // CPU over wall time, in percent of one core: 0.03 s of CPU over 3 s gives 1 %. The CPU figure
  // is process-wide, so work on any other thread is counted too.
  state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
}
// A single iteration is enough, since it already spans about 3 s of wall time.
BENCHMARK(BM_IdleDialogCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
