#pragma once
// Asks once what the close button should do: minimise to the tray ("exit_mode" 1) or exit
// the program (2). OK stores the choice; closing the dialog otherwise stores nothing.
#include "tessel/core/mdialog.h"

class CRadioButton;

class CloseWindowTipDlg : public MDialog {
 public:
  static constexpr int kWidth = 360;
  static constexpr int kHeight = 200;
  static constexpr unsigned kTitleId = 30;
  static constexpr unsigned kTrayRadioId = 31;
  static constexpr unsigned kExitRadioId = 32;
  static constexpr unsigned kOkId = 33;

  int OnInitDialog() override;
  void InitUI(const MRect& client) override;
  LRESULT OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;
  int OnKeyDown(int key, int repeat, int flags) override;
  // Only destroys the window.
  virtual void CloseTip() { DestroyWindow(); }

 private:
  CRadioButton* tray_ = nullptr;
  CRadioButton* exit_ = nullptr;
};

// Shows the dialog modally, centred over `owner`, and answers "exit_mode" afterwards.
int RunCloseWindowTipDlg(HWND owner);
