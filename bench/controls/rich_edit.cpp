// Rich edits in a headless 800 x 600 window, from the input to the repainted frame: a typed
// character (then a Backspace) in a multi-line MRichEdit holding 40 lines of text, which keeps
// an undo snapshot per change and scrolls to the caret, and an arrow click on a CSpinButton.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/controls/bench_window.h"
#include "tessel/controls/cimage_button.h"
#include "tessel/controls/cspin_button.h"
#include "tessel/controls/mrich_edit.h"
#include "tessel/core/mdialog.h"

namespace {

class RichEditDialog : public MDialog {
 public:
  void InitUI(const MRect&) override {
    std::wstring text;
    for (int i = 0; i < 40; ++i) text += L"Line " + std::to_wstring(i) + L" of the notes 中文\n";
    edit = new MRichEdit(this, 10, MRect(20, 20, 420, 220), text);
    paint_manager.AddControl(edit);
    edit->SetMultiLine(true);
    spin = new CSpinButton(this, 11, MRect(460, 20, 560, 50));
    paint_manager.AddControl(spin);
  }
  MRichEdit* edit = nullptr;
  CSpinButton* spin = nullptr;
};

using Scene = BenchWindow<RichEditDialog>;

Scene& GetScene() {
  static Scene* scene = new Scene();
  return *scene;
}

void BM_RichEditTypedKey(benchmark::State& state) {
  Scene& s = GetScene();
  s.dlg->paint_manager.SetFocusControl(s.dlg->edit);
  s.dlg->edit->SetSel(300, 300);  // in the middle of the text
  s.Settle();
  const unsigned before = s.dlg->paint_manager.GetPaintCount();
  bool type = true;
  for (auto _ : state) {
    if (type) {
      s.backend->Char(s.hwnd, L'x');
    } else {
      s.backend->KeyDown(s.hwnd, VK_BACK);
      s.backend->KeyUp(s.hwnd, VK_BACK);
    }
    type = !type;
    s.Settle();
  }
  state.counters["frames"] = s.dlg->paint_manager.GetPaintCount() - before;
  state.counters["length"] = static_cast<double>(s.dlg->edit->GetTextLength());
}
BENCHMARK(BM_RichEditTypedKey)->Unit(benchmark::kMicrosecond);

void BM_SpinArrowClick(benchmark::State& state) {
  Scene& s = GetScene();
  const MRect up = s.dlg->spin->GetUpButton()->GetRect();
  const MPoint at((up.left + up.right) / 2, (up.top + up.bottom) / 2);
  const unsigned before = s.dlg->paint_manager.GetPaintCount();
  for (auto _ : state) {
    s.backend->Click(s.hwnd, at.x, at.y);
    s.Settle();
  }
  state.counters["frames"] = s.dlg->paint_manager.GetPaintCount() - before;
  state.counters["value"] = s.dlg->spin->GetCurValue();
}
BENCHMARK(BM_SpinArrowClick)->Unit(benchmark::kMicrosecond);

}  // namespace
