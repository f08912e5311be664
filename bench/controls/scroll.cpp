// One drag step of a scroll bar thumb and of a slider thumb, from the pointer move to the
// repainted frame, in a headless 800 x 600 window: the move is routed to the control, the
// thumb and the content move, code 8 is reported and the damaged area is painted.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "bench/controls/headless_scene.h"
#include "tessel/controls/mslider.h"
#include "tessel/core/mdialog.h"
#include "tessel/core/mpanel.h"

namespace {

// A panel that draws its scrolled content, as the list panels do.
class ContentPanel : public MPanel {
 public:
  using MPanel::MPanel;
  void DrawSubControls(cairo_t* cr, const MRect& paint) override {
    DrawScrolledChildren(cr, paint);
  }
};

class ScrollDialog : public MDialog {
 public:
  void InitUI(const MRect&) override {
    // A panel 500 high over content 4000 high made of 40 slider rows.
    panel = new ContentPanel(this, 10, MRect(20, 20, 420, 520));
    paint_manager.AddControl(panel);
    for (int i = 0; i < 40; ++i) {
      auto* row = new MSlider(panel, 100 + i, MRect::FromXYWH(20, 20 + i * 100, 380, 60));
      panel->AddControl(row);
      row->SetImage(L"img_slider_back.png", 1);
      row->SetThumbImage(L"img_thumb.png");
      row->SetProgress(i % 11);
    }
    panel->SetVirtualHeight(4000);
    slider = new MSlider(this, 20, MRect(440, 20, 780, 80));
    paint_manager.AddControl(slider);
    slider->SetImage(L"img_slider_back.png", 1);
    slider->SetThumbImage(L"img_thumb.png");
    slider->SetMaxProgress(100);
  }
  ContentPanel* panel = nullptr;
  MSlider* slider = nullptr;
};

using Scene = HeadlessScene<ScrollDialog>;

Scene& GetScene() {
  static Scene* scene = new Scene();
  return *scene;
}

// Press the thumb, then move it back and forth by 3 pixels per step.
void DragSteps(benchmark::State& state, MPoint grab, bool vertical,
               const std::function<int()>& value) {
  Scene& s = GetScene();
  s.backend->MouseMove(s.hwnd, grab.x, grab.y);
  s.backend->LButtonDown(s.hwnd, grab.x, grab.y);
  s.Settle();
  const unsigned before = s.dlg->paint_manager.GetPaintCount();
  int step = 0;
  int last = value();
  int64_t changes = 0;
  for (auto _ : state) {
    const int d = (step++ / 20) % 2 == 0 ? 3 : -3;
    grab = vertical ? MPoint(grab.x, grab.y + d) : MPoint(grab.x + d, grab.y);
    s.backend->MouseMove(s.hwnd, grab.x, grab.y);
    s.Settle();
    if (value() != last) ++changes;
    last = value();
  }
  s.backend->LButtonUp(s.hwnd, grab.x, grab.y);
  s.Settle();
  state.counters["frames"] = s.dlg->paint_manager.GetPaintCount() - before;
  state.counters["moved"] = static_cast<double>(changes);
}

void BM_ScrollThumbDragStep(benchmark::State& state) {
  Scene& s = GetScene();
  CScrollVertical* bar = s.dlg->panel->GetScrollVertical();
  const MRect thumb = bar->GetThumbRect();
  DragSteps(state, MPoint((thumb.left + thumb.right) / 2, thumb.top + 20), true,
            [bar] { return bar->GetScrollCurrentPos(); });
}
BENCHMARK(BM_ScrollThumbDragStep)->Unit(benchmark::kMicrosecond);

void BM_SliderDragStep(benchmark::State& state) {
  Scene& s = GetScene();
  MSlider* slider = s.dlg->slider;
  const MRect thumb = slider->GetThumbRect();
  DragSteps(state, MPoint((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2), false,
            [slider] { return slider->GetProgress(); });
}
BENCHMARK(BM_SliderDragStep)->Unit(benchmark::kMicrosecond);

}  // namespace

