#pragma once
// A headless dialog for the rich edits: controls are added with Add, and a probe at the
// bottom right takes the focus away.
#include <gtest/gtest.h>

#include "dialog_test_support.h"
#include "tessel/controls/mrich_edit.h"

namespace rich_edit_test {

inline constexpr unsigned kProbeId = 99;

class RichEditDialogTest : public dialog_test::RecordingDialogTest {
 protected:
  void SetUp() override {
    RecordingDialogTest::SetUp();
    OpenDialog(L"Rich edits", MRect(0, 0, 420, 240));
    probe = dlg.AddProbe(kProbeId, MRect(380, 200, 410, 230));
    probe->SetTabStop(1);
    Show();
  }

  // The dialog takes a control built with it as parent.
  template <typename T>
  T* Add(T* control) {
    dlg.paint_manager.AddControl(control);
    Pump();
    return control;
  }
  using RecordingDialogTest::ClickAt;
  void ClickAt(MPoint at) { ClickAt(at.x, at.y); }
  static MPoint Centre(const MRect& r) {
    return MPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  control_test::Probe* probe = nullptr;
};

}  // namespace rich_edit_test
