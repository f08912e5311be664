#pragma once
// Fixtures of the keyboard control's headless tests: the control on a recording parent and
// host (no window) with a grid of keys and pointer helpers, and the control in a headless
// dialog with a shipped layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/headless_window_test.h"
#include "tessel/control_test_support.h"
#include "tessel/device/keyboard_ctrl.h"
#include "tessel/device/keyboard_layouts.h"
#include "tessel/device/keyboard_tips.h"
#include "tessel/window_test_support.h"

namespace keyboard_test {

class KeyboardFixture : public ::testing::Test {
 protected:
  static constexpr MRect kRect{10, 20, 610, 320};
  static constexpr int kPitch = 50;  // keys are 40 x 40, ten to a row, 50 pixels apart
  static constexpr int kSide = 40;

  void SetUp() override {
    kb = std::make_unique<KeyboardCtrl>(&parent, 7, kRect);
    kb->SetManager(&host);
  }

  // Keys with values first, first + 1, ... in rows of ten.
  void AddGrid(int count, uint32_t first = 1) {
    for (int i = 0; i < count; ++i)
      kb->AddKeyItem(L"K" + std::to_wstring(i), L"Key " + std::to_wstring(i), first + i,
                     MRect::FromXYWH((i % 10) * kPitch, (i / 10) * kPitch, kSide, kSide));
  }
  // A key's rectangle where the pointer meets it (the picture origin and control moved in).
  MRect KeyOnWindow(int i) const {
    const MPoint o = kb->GetPictureOrigin();
    return MRect::FromXYWH(kRect.left + o.x + (i % 10) * kPitch,
                           kRect.top + o.y + (i / 10) * kPitch, kSide, kSide);
  }
  MPoint KeyCentre(int i) const {
    const MRect r = KeyOnWindow(i);
    return MPoint(r.left + kSide / 2, r.top + kSide / 2);
  }
  void Move(MPoint p, unsigned flags = 0) { kb->OnMouseMove(flags, p); }
  // Hover, press and release at one point, as the window delivers them.
  void Click(MPoint p, bool right = false) {
    Move(p);
    if (right) {
      kb->OnRButtonDown(MK_RBUTTON, p);
      kb->OnRButtonUp(0, p);
    } else {
      kb->OnLButtonDown(MK_LBUTTON, p);
      kb->OnLButtonUp(0, p);
    }
  }

  control_test::RecordingParent parent;
  control_test::RecordingHost host;
  std::unique_ptr<KeyboardCtrl> kb;
};

// ---- In a window ---------------------------------------------------------------------------

// A headless dialog at screen (100, 80) holding one keyboard control (id 50) created by
// class name, with the skins of the build tree.
class KeyboardWindowFixture : public test_support::HeadlessWindowTest {
 protected:
  static constexpr MPoint kDialogAt{100, 80};
  static constexpr MPoint kControlAt{8, 20};

  void SetUp() override {
    HeadlessWindowTest::SetUp();
    SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
  }
  void TearDown() override {
    dlg.reset();
    HeadlessWindowTest::TearDown();
    SetTesselProgramFolder(L"");
  }
  // Opens the dialog with the layout's keys and picture, shown and painted.
  void Open(const Layout& layout, int mode) {
    dlg = std::make_unique<window_test::RecordingDialog>();
    const MRect rect = ControlRectFor(layout, kControlAt.x, kControlAt.y);
    dlg->on_init = [&, rect](window_test::RecordingDialog& d) {
      kb = dynamic_cast<KeyboardCtrl*>(d.CreateControl(L"KeyboardCtrl", 50, rect));
    };
    hwnd = dlg->Create(nullptr, L"Keyboard", WS_POPUP, 0,
                       MRect::FromXYWH(kDialogAt.x, kDialogAt.y, rect.right + 8, rect.bottom + 8));
    ASSERT_NE(hwnd, nullptr);
    ASSERT_NE(kb, nullptr);
    LoadInto(*kb, layout);
    kb->SetKeyboardCtrlMode(mode);
    dlg->ShowWindow(SW_SHOW);
    Pump();
  }
  // A key's rectangle in the dialog's client coordinates.
  MRect KeyInClient(const LayoutKey& key) const {
    const MPoint o = kb->GetPictureOrigin();
    const MRect r = kb->GetRect();
    return key.rect.Offset(r.left + o.x, r.top + o.y);
  }
  MPoint Centre(const MRect& r) const {
    return MPoint(r.left + r.Width() / 2, r.top + r.Height() / 2);
  }
  // Two moves: the first finds the key, the second shows its tip.
  void Hover(MPoint p) {
    backend->MouseMove(hwnd, p.x, p.y);
    Pump();  // moves waiting together arrive as one
    backend->MouseMove(hwnd, p.x + 1, p.y);
    Pump();
  }
  uint32_t PixelAt(int x, int y) const { return backend->PixelAt(hwnd, x, y); }
  static std::string Artefact(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::path(VANTOR_PROGRAM_DIR) / ".." / "tests" / "artefacts";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
  }

  std::unique_ptr<window_test::RecordingDialog> dlg;
  KeyboardCtrl* kb = nullptr;
  HWND hwnd = nullptr;
};

}  // namespace keyboard_test
