#pragma once
// The updates on the worker and on the main window: the worker's routines of tasks 14-19,
// the queue the update rules feed, and UpdateView over the main window (message boxes over
// it, the download progress in its overlay, the settings page's update badges, the exit once
// the updater runs).
#include <functional>

#include "app/ui_task_poster.h"
#include "update/update_rules.h"

class MDialog;
class TaskTable;
class WorkerTaskQueue;

// Registers the routines of TASK_CHECK_SOFTWARE to TASK_UPDATE_DONGLE.
void RegisterUpdateTasks(UpdateRules& rules, TaskTable& tasks);
// The task of each kind of update, appended to the queue.
std::function<void(UpdateKind)> QueueUpdateTasks(WorkerTaskQueue& queue);

class WindowUpdateView final : public UpdateView {
 public:
  // `window` answers the main window, null once it is gone; `exit` ends the program as its
  // exit command does (on the UI thread). The poster must outlive the view.
  WindowUpdateView(UiTaskPoster& poster, std::function<MDialog*()> window,
                   std::function<void()> exit);

  void ShowUpdateAvailable(UpdateButton button) override;
  bool AskUser(int messageText, int titleText, bool twoButtons) override;
  void ShowDownloadProgress(int percent) override;
  void HideDownloadProgress() override;
  void EndProgram() override;

 private:
  UiTaskPoster& poster_;
  std::function<MDialog*()> window_;
  std::function<void()> exit_;
};
