#pragma once
// The program's message and confirmation box: a title, a message and one button (mode 0,
// text 20) or two (mode 4, texts 23 and 25). Its result is 1 when the first button closed
// it and 2 otherwise: the second button, Escape, or the desktop closing it - so a box
// that was dismissed is always read as a refusal.
#include <string>

#include "tessel/core/mdialog.h"

inline constexpr int kMessageBoxOneButton = 0;
inline constexpr int kMessageBoxTwoButtons = 4;
inline constexpr int kMessageBoxFirstButton = 1;
inline constexpr int kMessageBoxRefused = 2;

class CUIMessageBox : public MDialog {
 public:
  CUIMessageBox(std::wstring title, std::wstring message, int mode);

  int OnInitDialog() override;
  void InitUI(const MRect& client) override;
  LRESULT OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;
  int OnKeyDown(int key, int repeat, int flags) override;
  int OnDestroy() override { return 0; }

  static constexpr unsigned kTitleId = 31;
  static constexpr unsigned kMessageId = 32;
  static constexpr unsigned kFirstButtonId = 33;
  static constexpr unsigned kSecondButtonId = 34;

 private:
  std::wstring title_;
  std::wstring message_;
  int mode_;
};

// Shows the box modally over `owner` (380 x 200, centred) and answers 1 or 2 as above.
// Called on another thread than the UI thread, it hands the box to the UI thread and
// waits for the answer there (the windows live on the UI thread); a box that can no longer
// be shown answers 2.
int ShowMessageBox(const std::wstring& message, HWND owner, const std::wstring& title, int mode);
// The same with language text ids.
int ShowMessageBox(int message_text, HWND owner, int title_text, int mode);
