// One wheel notch over a 1,000-item DListBox and over the open popup of a 1,000-item combo
// box, from the wheel message to the repainted frame, in a headless window: the rows move ten
// bar steps, the shown rows are drawn again and the damaged area is painted.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/controls/bench_window.h"
#include "tessel/controls/dlist_box.h"
#include "tessel/controls/mcombo_box.h"
#include "tessel/core/mdialog.h"

namespace {

constexpr int kItems = 1000;

class ListsDialog : public MDialog {
 public:
  void InitUI(const MRect&) override {
    list = new DListBox(this, 10, MRect(20, 20, 320, 560));
    paint_manager.AddControl(list);
    combo = new MComboBox(this, 11, MRect(400, 20, 600, 52));
    paint_manager.AddControl(combo);
    combo->SetImage(L"img_combobox.png", 4);
    for (int i = 0; i < kItems; ++i) {
      list->AddItem(L"Profile " + std::to_wstring(i + 1), i);
      combo->AddItem(L"Option " + std::to_wstring(i + 1), i);
    }
    list->SetCurSel(3);
    combo->SetCurSel(0);
  }
  DListBox* list = nullptr;
  MComboBox* combo = nullptr;
};

using Scene = BenchWindow<ListsDialog>;

Scene& GetScene() {
  static Scene* scene = new Scene();
  return *scene;
}

// Wheel notches over a window point: 30 down, then 30 up, so the rows keep moving.
void WheelNotches(benchmark::State& state, HWND hwnd, MPoint at, const PaintManager& pm,
                  MScroll* bar) {
  Scene& s = GetScene();
  const unsigned before = pm.GetPaintCount();
  int step = 0;
  int64_t moved = 0;
  for (auto _ : state) {
    const int old = bar->GetScrollCurrentPos();
    s.backend->Wheel(hwnd, at.x, at.y, (step++ / 30) % 2 == 0 ? -WHEEL_DELTA : WHEEL_DELTA);
    s.Settle();
    if (bar->GetScrollCurrentPos() != old) ++moved;
  }
  state.counters["frames"] = pm.GetPaintCount() - before;
  state.counters["moved"] = static_cast<double>(moved);
}

void BM_ListWheelNotch(benchmark::State& state) {
  Scene& s = GetScene();
  WheelNotches(state, s.hwnd, MPoint(150, 300), s.dlg->paint_manager,
               s.dlg->list->GetScrollVertical());
}
BENCHMARK(BM_ListWheelNotch)->Unit(benchmark::kMicrosecond);

void BM_ComboPopupWheelNotch(benchmark::State& state) {
  Scene& s = GetScene();
  MComboBox* combo = s.dlg->combo;
  if (!combo->IsPopupOpen()) {
    combo->OpenPopup();
    s.Settle();
  }
  CComboBoxWnd* popup = combo->GetPopup();
  if (popup == nullptr) {
    state.SkipWithError("the popup did not open");
    return;
  }
  WheelNotches(state, popup->GetSafeHwnd(), MPoint(60, 60), popup->paint_manager,
               popup->GetList()->GetScrollVertical());
}
BENCHMARK(BM_ComboPopupWheelNotch)->Unit(benchmark::kMicrosecond);

}  // namespace
