/*
 * Shows a modal box with a title, a message and buttons chosen by the mode, and folds every way of
 * closing it into two answers. ShowOnUiThread builds, runs and retires one box. ShowMessageBox
 * calls it directly on the UI thread; from any other thread it posts the call there and blocks on
 * a future until the answer comes back.
 */
#include "app/dialogs/ui_message_box.h"

#include <future>
#include <memory>

#include "app/dialogs/dialog_support.h"
#include "tessel/controls/mbutton.h"
#include "tessel/controls/mtext.h"
#include "tessel/core/backend/window_system.h"

namespace {

constexpr int kWidth = 380;
constexpr int kHeight = 200;
constexpr ARGB kWhite = 0xFFFFFFFF;

MButton* AddButton(MDialog& dialog, unsigned id, const MRect& rect, int text) {
  auto* button = new MButton(&dialog, id, rect, DialogText(text));
  dialog.paint_manager.AddControl(button);  // skin images load through the window's cache
  button->SetImage(L"btn_apply.png", 4);
  button->SetTextColor(kWhite);
  return button;
}

int ShowOnUiThread(const std::wstring& message, HWND owner, const std::wstring& title, int mode) {
  auto box = std::make_unique<CUIMessageBox>(title, message, mode);
  box->LoadBKImage(L"bk_prompt.png");
  box->SetBackMode(BACK_MODE_FRAME, 30);
  // A failed Create leaves this at the refusal answer.
  int result = kMessageBoxRefused;
  if (box->Create(owner, L"MessageBox", kDialogWindowStyle, WS_EX_TOOLWINDOW,
                  MRect(0, 0, kWidth, kHeight)) != nullptr) {
    box->CenterWindow();
    result = box->ShowModal(SW_SHOW);
  }
  RetireDialog(std::move(box));
  // Any value other than 1 becomes 2, so the caller sees exactly two answers whatever ended the
  // modal loop.
  return result == kMessageBoxFirstButton ? kMessageBoxFirstButton : kMessageBoxRefused;
}

}  // namespace

CUIMessageBox::CUIMessageBox(std::wstring title, std::wstring message, int mode)
    : title_(std::move(title)), message_(std::move(message)), mode_(mode) {}

int CUIMessageBox::OnInitDialog() {
  MDialog::OnInitDialog();
  BringToTop();
  return 1;
}

void CUIMessageBox::InitUI(const MRect& client) {
  const int w = client.Width();
  const int h = client.Height();
  SetLayeredWindow(1);
  auto* title = new MText(this, kTitleId, MRect(20, 15, w - 20, 40), title_);
  title->SetFontWidth(16);
  title->SetAlignment(1);
  title->SetTextColor(kWhite);
  paint_manager.AddControl(title);
  auto* message = new MText(this, kMessageId, MRect(20, h / 2 - 30, w - 20, h / 2 + 30), message_);
  message->SetFontWidth(16);
  message->SetAlignment(1);
  message->SetVAlignment(4);
  message->SetTextColor(kWhite);
  message->EnableMultiLine(1);  // longer messages wrap inside the box
  paint_manager.AddControl(message);
  // A mode other than 0 or 4 gets no buttons, leaving Escape as the only way out.
  if (mode_ == kMessageBoxOneButton) {
    AddButton(*this, kFirstButtonId, MRect(60, h - 40, w - 60, h - 10), 20);
  } else if (mode_ == kMessageBoxTwoButtons) {
    // The two buttons are 100 wide and 40 apart around the centre: with w = 380 they span 70-170
    // and 210-310.
    AddButton(*this, kFirstButtonId, MRect(w / 2 - 120, h - 40, w / 2 - 20, h - 10), 23);
    AddButton(*this, kSecondButtonId, MRect(w / 2 + 20, h - 40, w / 2 + 120, h - 10), 25);
  }
}

LRESULT CUIMessageBox::OnMessage(unsigned id, unsigned code, WPARAM, LPARAM) {
  if (code != FSN_CLICK) return 0;
  if (id == kFirstButtonId) {
    DoOK();
    return 1;
  }
  if (id == kSecondButtonId) {
    DoCancel();
    return 1;
  }
  return 0;
}

int CUIMessageBox::OnKeyDown(int key, int, int) {
  if (key != VK_ESCAPE) return 0;
  DoCancel();
  return 1;
}

int ShowMessageBox(const std::wstring& message, HWND owner, const std::wstring& title, int mode) {
  WindowSystem& ws = WindowSystem::Get();
  if (ws.IsUIThread()) return ShowOnUiThread(message, owner, title, mode);
  // Our windows live on the UI thread: the box is shown there and this thread waits.
  auto answer = std::make_shared<std::promise<int>>();
  std::future<int> result = answer->get_future();
  ws.PostTask([answer, message, owner, title, mode] {
    answer->set_value(ShowOnUiThread(message, owner, title, mode));
  });
  try {
    return result.get();
  } catch (const std::future_error&) {
    return kMessageBoxRefused;  // the UI thread dropped the task (shutting down)
  }
}

int ShowMessageBox(int message_text, HWND owner, int title_text, int mode) {
  // Both ids are looked up with DialogText before the box is built.
  return ShowMessageBox(DialogText(message_text), owner, DialogText(title_text), mode);
}
