#pragma once
// The spinning "busy" square shown over the main window while the worker talks to the
// keyboard. The worker ends it through the task queue, which only ever posts to the
// dialog's window handle: a dialog that is already gone ignores the post.
#include <memory>

#include "app/worker_task_queue.h"
#include "tessel/core/mdialog.h"

class WaitDlg : public MDialog {
 public:
  static constexpr int kSize = 102;
  static constexpr unsigned kPictureId = 30;

  // The spinner's timer thread reads the dialog: it stops before any part of it goes.
  ~WaitDlg() override { paint_manager.KillMTimer(); }

  int OnInitDialog() override;
  void InitUI(const MRect& client) override;
  int OnDestroy() override { return 0; }

  // Creates the window (not yet modal) centred over the owner's window rectangle.
  HWND CreateOver(HWND owner);
  // What ends this dialog from any thread: a post to its current window handle.
  std::shared_ptr<WaitDialogHandle> Ender() const;
};

// Shows a wait dialog over `owner` for a device task: the dialog is registered with the
// queue before the code is appended (with `if_idle`, only when the code is not already
// waiting), then runs modally until the worker ends it - when the task ends, or at once
// when the keyboard is gone. Answers whether the code was appended; when it was not, no
// dialog is shown.
bool RunTaskWithWaitDialog(WorkerTaskQueue& queue, int code, HWND owner, bool if_idle);
