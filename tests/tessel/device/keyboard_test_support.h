#pragma once
// A keyboard control on a recording parent and host (no window), with a grid of keys and
// pointer helpers in window coordinates, for the keyboard control's headless tests.
#include <gtest/gtest.h>

#include <memory>

#include "tessel/control_test_support.h"
#include "tessel/device/keyboard_ctrl.h"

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

}  // namespace keyboard_test
