/*
 * Shows a small animated picture centred over the owner while a worker task runs, and lets that
 * task end the modal loop. RunTaskWithWaitDialog creates the window and queues the task with an
 * end handle from Ender, and only then enters the modal loop.
 */
#include "app/dialogs/wait_dlg.h"

#include "app/dialogs/dialog_support.h"
#include "tessel/controls/cgif_picture.h"
#include "tessel/core/backend/window_system.h"

namespace {

constexpr COLORREF kBackColour = 0x333333;

class PostedEnd final : public WaitDialogHandle {
 public:
  explicit PostedEnd(HWND window) : window_(window) {}
  // The handle keeps only the window handle and posts, so ending goes through the window's message
  // queue rather than a call on the dialog object.
  void DoOK() override { WindowSystem::Get().PostMessageW(window_, WM_TESSEL_ENDDIALOG, IDOK, 0); }

 private:
  const HWND window_;
};

}  // namespace

int WaitDlg::OnInitDialog() {
  MDialog::OnInitDialog();
  paint_manager.SetBackColor(kBackColour, kBackColour);
  ModifyExStyle(0, WS_EX_TOPMOST);
  // The picture animates on the fast timer; it stops with the window.
  SetMTimer(10);
  EnableWndDrag(1);
  return 1;
}

void WaitDlg::InitUI(const MRect&) {
  SetLayeredWindow(1);
  auto* picture = new CGifPicture(this, kPictureId, MRect(1, 1, kSize - 1, kSize - 1));
  paint_manager.AddControl(picture);
  picture->SetImage(L"loading.gif", 1);
  picture->SetRunState(1, 0);
  picture->AddMTimer();
}

HWND WaitDlg::CreateOver(HWND owner) {
  MRect frame;
  WindowSystem::Get().GetWindowRect(owner, &frame);
  const int x = frame.left + (frame.Width() - kSize) / 2;
  const int y = frame.top + (frame.Height() - kSize) / 2;
  return Create(owner, L"WaitDlg", kDialogWindowStyle, WS_EX_TOOLWINDOW,
                MRect(x, y, x + kSize, y + kSize));
}

std::shared_ptr<WaitDialogHandle> WaitDlg::Ender() const {
  return std::make_shared<PostedEnd>(GetSafeHwnd());
}

bool RunTaskWithWaitDialog(WorkerTaskQueue& queue, int code, HWND owner, bool if_idle) {
  auto dialog = std::make_unique<WaitDlg>();
  if (dialog->CreateOver(owner) == nullptr) {
    // No window to wait in: the task still runs.
    return if_idle ? queue.AppendIfIdle(code) : (queue.Append(code), true);
  }
  const bool queued = queue.AppendWithWaitDialog(code, dialog->Ender(), if_idle);
  // A task the queue declined is not waited for; the window is destroyed without being shown.
  if (queued) dialog->ShowModal(SW_SHOW);
  else dialog->DestroyWindow();
  RetireDialog(std::move(dialog));
  return queued;
}
