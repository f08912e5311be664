/*
 * Connects the update rules to the worker's task table and to the main window. Each check and each
 * update kind is registered under its task code, and QueueUpdateTasks turns an UpdateKind into an
 * append of the matching code, so the rules run on the worker in queue order. WindowUpdateView
 * posts its window changes to the UI thread and looks the window up again when each task runs,
 * skipping the change once it is gone. AskUser alone shows its message box on the calling thread.
 */
#include "app/update_tasks.h"

#include <string>

#include "app/dialogs/ui_message_box.h"
#include "app/pages/settings_page.h"
#include "app/task_codes.h"
#include "app/task_table.h"
#include "app/worker_task_queue.h"
#include "tessel/core/mdialog.h"
#include "tessel/device/upgrade_button.h"

namespace {

// Used both to register the Update routines and to queue them, so a queued kind always reaches the
// routine registered for it.
int TaskOf(UpdateKind kind) {
  switch (kind) {
    case UpdateKind::kSoftware: return TASK_UPDATE_SOFTWARE;
    case UpdateKind::kFirmware: return TASK_UPDATE_FIRMWARE;
    case UpdateKind::kDongle: return TASK_UPDATE_DONGLE;
  }
  // Reached only for a value outside the three enumerators, which falls back to the software task.
  return TASK_UPDATE_SOFTWARE;
}

}  // namespace

void RegisterUpdateTasks(UpdateRules& rules, TaskTable& tasks) {
  // The routines keep a reference to rules, so rules must outlive every run of them.
  tasks.Register(TASK_CHECK_SOFTWARE, [&rules] { rules.CheckSoftware(); });
  tasks.Register(TASK_CHECK_FIRMWARE, [&rules] { rules.CheckFirmware(UpdateKind::kFirmware); });
  tasks.Register(TASK_CHECK_DONGLE, [&rules] { rules.CheckFirmware(UpdateKind::kDongle); });
  // kind is captured by value, so each of the three routines keeps its own kind.
  for (UpdateKind kind : {UpdateKind::kSoftware, UpdateKind::kFirmware, UpdateKind::kDongle})
    tasks.Register(TaskOf(kind), [&rules, kind] { rules.Update(kind); });
}

std::function<void(UpdateKind)> QueueUpdateTasks(WorkerTaskQueue& queue) {
  // queue is captured by reference and must outlive the returned function.
  return [&queue](UpdateKind kind) { queue.Append(TaskOf(kind)); };
}

WindowUpdateView::WindowUpdateView(UiTaskPoster& poster, std::function<MDialog*()> window,
                                   std::function<void()> exit)
    : poster_(poster), window_(std::move(window)), exit_(std::move(exit)) {}

void WindowUpdateView::ShowUpdateAvailable(UpdateButton button) {
  // Any button other than kSoftware lights the firmware badge.
  const unsigned id =
      button == UpdateButton::kSoftware ? kSettingsSoftwareUpdate : kSettingsFirmwareUpdate;
  poster_.Post([this, id] {
    MDialog* window = window_();
    // dynamic_cast answers null when the control is missing or is not an UpgradeButton, so the
    // badge is set only when both hold.
    if (auto* badge = dynamic_cast<UpgradeButton*>(window ? window->GetControl(id) : nullptr))
      badge->SetUpgradeStatus(1);
  });
}

bool WindowUpdateView::AskUser(int messageText, int titleText, bool twoButtons) {
  // Not posted, as the caller needs the answer: the box is parented to the window when there is
  // one, and only the first button answers true.
  MDialog* window = window_();
  return ShowMessageBox(messageText, window ? window->GetSafeHwnd() : nullptr, titleText,
                        twoButtons ? kMessageBoxTwoButtons : kMessageBoxOneButton) ==
         kMessageBoxFirstButton;
}

void WindowUpdateView::ShowDownloadProgress(int percent) {
  poster_.Post([this, percent] {
    // Example: percent 42 sets the bar to 42 with the text "42%".
    if (MDialog* window = window_()) window->SetProgress(percent, std::to_wstring(percent) + L"%");
  });
}

void WindowUpdateView::HideDownloadProgress() {
  // Without a text the overlay is not drawn; 100 lets it end.
  poster_.Post([this] {
    if (MDialog* window = window_()) window->SetProgress(100, L"");
  });
}

void WindowUpdateView::EndProgram() {
  // An empty exit_ makes this do nothing.
  poster_.Post([this] {
    if (exit_) exit_();
  });
}
