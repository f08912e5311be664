#pragma once
// A headless dialog holding one MEdit (and a probe beside it to take the focus away), with
// helpers to type, press keys, read notifications and pixels, and save artefacts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../window_test_support.h"
#include "base/text_utf.h"
#include "tessel/controls/medit.h"
#include "tessel/core/image.h"

namespace edit_test {

inline constexpr unsigned kEditId = 40;
inline constexpr unsigned kOtherId = 41;

class EditDialogTest : public test_support::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    SetTesselProgramFolder(WideFromUtf8(VANTOR_PROGRAM_DIR));
    hwnd = dlg.Create(nullptr, L"Edit", WS_POPUP, 0, MRect(0, 0, 320, 120));
    edit = new MEdit(&dlg, kEditId, MRect(20, 20, 220, 52), L"Profile name");
    dlg.paint_manager.AddControl(edit);
    other = dlg.AddProbe(kOtherId, MRect(240, 20, 300, 52));
    other->SetTabStop(1);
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
  // Opens the editor with a click in the middle of the field.
  void Open() { ClickAt(120, 36); }
  std::vector<unsigned> Codes() const {
    std::vector<unsigned> out;
    for (const auto& n : dlg.notes)
      if (n.id == kEditId) out.push_back(n.code);
    return out;
  }
  size_t Count(unsigned code) const {
    size_t n = 0;
    for (unsigned c : Codes()) n += c == code;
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
  // Saves what the window shows to build/tests/artefacts/<name>.png.
  void SaveArtefact(const std::string& name) {
    const std::string dir = std::string(VANTOR_PROGRAM_DIR) + "/../tests/artefacts";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(backend->SaveFrame(hwnd, dir + "/" + name + ".png"));
  }
  MRect TextArea() const { return edit->GetTextRect().Offset(20, 20); }

  window_test::RecordingDialog dlg;
  HWND hwnd = nullptr;
  MEdit* edit = nullptr;
  control_test::Probe* other = nullptr;
};

}  // namespace edit_test
