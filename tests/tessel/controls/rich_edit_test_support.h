#pragma once
// A headless dialog for the rich edits: controls are added with Add, a probe at the bottom
// right takes the focus away, and helpers type, press keys and click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../window_test_support.h"
#include "base/text_utf.h"
#include "tessel/controls/mrich_edit.h"

namespace rich_edit_test {

inline constexpr unsigned kProbeId = 99;

class RichEditDialogTest : public test_support::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    SetTesselProgramFolder(WideFromUtf8(VANTOR_PROGRAM_DIR));
    hwnd = dlg.Create(nullptr, L"Rich edits", WS_POPUP, 0, MRect(0, 0, 420, 240));
    probe = dlg.AddProbe(kProbeId, MRect(380, 200, 410, 230));
    probe->SetTabStop(1);
    dlg.ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override {
    dlg.DestroyWindow();
    SetTesselProgramFolder(L"");
    HeadlessWindowTest::TearDown();
  }

  // The dialog takes a control built with it as parent.
  template <typename T>
  T* Add(T* control) {
    dlg.paint_manager.AddControl(control);
    Pump();
    return control;
  }
  void Type(const std::wstring& text) {
    for (wchar_t c : text) backend->Char(hwnd, c);
    Pump();
  }
  void Key(int vk, bool ctrl = false, bool shift = false) {
    if (ctrl) backend->KeyDown(hwnd, VK_CONTROL);
    if (shift) backend->KeyDown(hwnd, VK_SHIFT);
    backend->KeyDown(hwnd, vk);
    backend->KeyUp(hwnd, vk);
    if (shift) backend->KeyUp(hwnd, VK_SHIFT);
    if (ctrl) backend->KeyUp(hwnd, VK_CONTROL);
    Pump();
  }
  void ClickAt(MPoint at) {
    backend->Click(hwnd, at.x, at.y);
    Pump();
  }
  static MPoint Centre(const MRect& r) {
    return MPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  std::vector<unsigned> Codes(unsigned id) const {
    std::vector<unsigned> out;
    for (const auto& n : dlg.notes)
      if (n.id == id) out.push_back(n.code);
    return out;
  }
  uint32_t Pixel(int x, int y) { return backend->PixelAt(hwnd, x, y); }
  template <typename Pred>
  int CountPixels(const MRect& r, Pred pred) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += pred(Pixel(x, y)) ? 1 : 0;
    return n;
  }

  window_test::RecordingDialog dlg;
  HWND hwnd = nullptr;
  control_test::Probe* probe = nullptr;
};

}  // namespace rich_edit_test
