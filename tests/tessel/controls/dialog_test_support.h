#pragma once
// A headless recording dialog for the control tests, with the skins of the build tree, and
// helpers to type, press keys with modifiers, click, read the codes a control reported and
// count pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../window_test_support.h"
#include "base/text_utf.h"
#include "tessel/core/image.h"

namespace dialog_test {

class RecordingDialogTest : public test_support::HeadlessWindowTest {
 protected:
  // Creates the dialog (not shown yet: add controls, then Show).
  void OpenDialog(const wchar_t* title, const MRect& rect) {
    SetTesselProgramFolder(WideFromUtf8(VANTOR_PROGRAM_DIR));
    hwnd = dlg.Create(nullptr, title, WS_POPUP, 0, rect);
  }
  void Show() {
    dlg.ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override {
    dlg.DestroyWindow();
    SetTesselProgramFolder(L"");
    HeadlessWindowTest::TearDown();
  }

  void Type(const std::wstring& text) {
    for (wchar_t c : text) backend->Char(hwnd, c);
    Pump();
  }
  // A key press with modifiers held around it.
  void Key(int vk, bool ctrl = false, bool shift = false) {
    if (ctrl) backend->KeyDown(hwnd, VK_CONTROL);
    if (shift) backend->KeyDown(hwnd, VK_SHIFT);
    backend->KeyDown(hwnd, vk);
    backend->KeyUp(hwnd, vk);
    if (shift) backend->KeyUp(hwnd, VK_SHIFT);
    if (ctrl) backend->KeyUp(hwnd, VK_CONTROL);
    Pump();
  }
  void ClickAt(int x, int y) {
    backend->Click(hwnd, x, y);
    Pump();
  }
  // The codes one control reported, in order, and how many of them were one code.
  std::vector<unsigned> Codes(unsigned id) const {
    std::vector<unsigned> out;
    for (const auto& n : dlg.notes)
      if (n.id == id) out.push_back(n.code);
    return out;
  }
  size_t Count(unsigned id, unsigned code) const {
    size_t n = 0;
    for (unsigned c : Codes(id)) n += c == code;
    return n;
  }
  uint32_t Pixel(int x, int y) { return backend->PixelAt(hwnd, x, y); }
  // Pixels of a window rectangle whose colour passes the test.
  template <typename Pred>
  int CountPixels(const MRect& r, Pred pred) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += pred(Pixel(x, y)) ? 1 : 0;
    return n;
  }

  window_test::RecordingDialog dlg;
  HWND hwnd = nullptr;
};

}  // namespace dialog_test
