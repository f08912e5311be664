#pragma once
// A headless dialog holding one MEdit (and a probe beside it to take the focus away), with
// the edit's notifications and a helper to save artefacts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "tessel/controls/medit.h"

namespace edit_test {

inline constexpr unsigned kEditId = 40;
inline constexpr unsigned kOtherId = 41;

class EditDialogTest : public dialog_test::RecordingDialogTest {
 protected:
  void SetUp() override {
    RecordingDialogTest::SetUp();
    OpenDialog(L"Edit", MRect(0, 0, 320, 120));
    edit = new MEdit(&dlg, kEditId, MRect(20, 20, 220, 52), L"Profile name");
    dlg.paint_manager.AddControl(edit);
    other = dlg.AddProbe(kOtherId, MRect(240, 20, 300, 52));
    other->SetTabStop(1);
    Show();
  }

  // Opens the editor with a click in the middle of the field.
  void Open() { ClickAt(120, 36); }
  std::vector<unsigned> Codes() const { return RecordingDialogTest::Codes(kEditId); }
  size_t Count(unsigned code) const { return RecordingDialogTest::Count(kEditId, code); }
  // Saves what the window shows to build/tests/artefacts/<name>.png.
  void SaveArtefact(const std::string& name) {
    const std::string dir = std::string(VANTOR_PROGRAM_DIR) + "/../tests/artefacts";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(backend->SaveFrame(hwnd, dir + "/" + name + ".png"));
  }
  MRect TextArea() const { return edit->GetTextRect().Offset(20, 20); }

  MEdit* edit = nullptr;
  control_test::Probe* other = nullptr;
};

}  // namespace edit_test
