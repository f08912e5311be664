/*
 * Builds the close-button question: a title, two radio buttons sharing the group "exit_mode", and
 * an OK button. InitUI creates the controls, and OnInitDialog then sets the radios from the stored
 * exit mode. OK writes the choice back before ending the dialog. RunCloseWindowTipDlg shows the
 * dialog modally and answers with whatever mode is stored once it closes.
 */
#include "app/dialogs/close_window_tip_dlg.h"

#include <memory>

#include "app/dialogs/dialog_support.h"
#include "app/settings/exit_mode.h"
#include "tessel/controls/cradio_button.h"
#include "tessel/controls/mbutton.h"
#include "tessel/controls/mtext.h"

namespace {

constexpr ARGB kWhite = 0xFFFFFFFF;

CRadioButton* AddRadio(MDialog& dialog, unsigned id, const MRect& rect, int text) {
  auto* radio = new CRadioButton(&dialog, id, rect, DialogText(text));
  dialog.paint_manager.AddControl(radio);  // skin images load through the window's cache
  radio->SetImage(L"btn_radiobox.png", 8);
  radio->SetGroupName(L"exit_mode");
  radio->SetTextColor(kWhite);
  return radio;
}

}  // namespace

int CloseWindowTipDlg::OnInitDialog() {
  MDialog::OnInitDialog();
  ModifyExStyle(0, WS_EX_TOPMOST);
  ShowWindow(SW_SHOW);
  const bool exits = ReadExitMode() == ExitMode::kExit;
  // The stored mode overrides the tray default set in InitUI: only kExit checks the exit radio,
  // and any other value leaves tray checked.
  tray_->SetControlCheck(exits ? 0 : 1);
  exit_->SetControlCheck(exits ? 1 : 0);
  return 1;
}

void CloseWindowTipDlg::InitUI(const MRect& client) {
  const int w = client.Width();
  const int h = client.Height();
  // The title names the question ("close behaviour"), not one of its answers.
  auto* title = new MText(this, kTitleId, MRect(w / 2 - 130, 5, w / 2 + 130, 35), DialogText(10));
  title->SetAlignment(1);
  title->SetVAlignment(4);
  title->SetTextColor(kWhite);
  paint_manager.AddControl(title);
  tray_ = AddRadio(*this, kTrayRadioId, MRect(30, 60, 355, 90), 171);
  exit_ = AddRadio(*this, kExitRadioId, MRect(30, 95, 355, 125), 170);
  tray_->SetControlCheck(1);
  auto* ok = new MButton(this, kOkId, MRect(w - 120, h - 50, w - 20, h - 20), DialogText(22));
  paint_manager.AddControl(ok);
  ok->SetImage(L"btn_apply.png", 4);
  ok->SetTextColor(kWhite);
}

LRESULT CloseWindowTipDlg::OnMessage(unsigned id, unsigned code, WPARAM, LPARAM) {
  // Every click returns 1, so clicks on the radios end here too; only OK stores anything.
  if (code != FSN_CLICK) return 0;
  if (id == kOkId) {
    // Only the tray radio is read: when it is unchecked, the choice counts as exit.
    WriteExitMode(tray_->GetCheck() ? ExitMode::kMinimise : ExitMode::kExit);
    DoOK();
  }
  return 1;
}

int CloseWindowTipDlg::OnKeyDown(int key, int, int) {
  if (key != VK_ESCAPE) return 0;
  DoCancel();
  return 1;
}

int RunCloseWindowTipDlg(HWND owner) {
  auto dialog = std::make_unique<CloseWindowTipDlg>();
  dialog->LoadBKImage(L"bk_prompt.png");
  dialog->SetBackMode(BACK_MODE_FRAME, 30);
  if (dialog->Create(owner, L"CloseWindowTipDlg", kDialogWindowStyle, 0,
                     MRect(0, 0, CloseWindowTipDlg::kWidth, CloseWindowTipDlg::kHeight)) !=
      nullptr) {
    dialog->CenterWindow();
    dialog->ShowModal(SW_SHOW);
  }
  RetireDialog(std::move(dialog));
  // Read after the dialog is gone, so Escape or a failed Create answers with the mode stored
  // before, unchanged.
  return static_cast<int>(ReadExitMode());
}
