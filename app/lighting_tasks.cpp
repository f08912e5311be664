/*
 * Binds the lighting rules to the worker: their task codes and routines, the page reload that
 * moves to the UI thread, the live colour hook of the idle cycle, and queueing with or without a
 * wait dialog.
 */
#include "app/lighting_tasks.h"

#include "app/dialogs/wait_dlg.h"
#include "app/keyboard_worker.h"
#include "app/task_codes.h"
#include "app/task_table.h"
#include "app/ui_task_poster.h"
#include "app/worker_task_queue.h"

int TaskCodeOf(LightTask task) {
  switch (task) {
    case LightTask::kSendLight: return TASK_SEND_LIGHT;
    case LightTask::kSendKeyColours: return TASK_SEND_KEY_COLOURS;
  }
  return 0;
}

void RegisterLightingTasks(LightingRules& rules, TaskTable& tasks) {
  rules.RegisterTasks([&tasks](LightTask task, std::function<void()> routine) {
    tasks.Register(TaskCodeOf(task), std::move(routine));
  });
}

std::function<void()> LightingPageReload(LightingRules& rules, UiTaskPoster& poster,
                                         std::function<bool()> offered,
                                         std::function<int()> profile) {
  auto reload = [&rules, offered = std::move(offered), profile = std::move(profile)] {
    // An empty offered check counts as offered. A profile of 3 calls SetProfile(3); 0 or below, or
    // no profile function, refreshes the modes of the rules' own profile.
    if (offered && !offered()) return;
    const int current = profile ? profile() : 0;
    if (current > 0) {
      rules.SetProfile(current);
    } else {
      rules.RefreshLightModes();
    }
  };
  // Off the UI thread the reload is posted rather than run here, since the page's controls live on
  // the UI thread.
  return [&poster, reload] {
    if (poster.OnUiThread()) {
      reload();
    } else {
      poster.Post(reload);
    }
  };
}

void RegisterLiveLighting(LightingRules& rules, KeyboardWorker& worker) {
  worker.SetLiveLightingHook([&rules] { rules.LiveLightingCycle(); });
}

bool ResyncLighting(LightingRules& rules) { return rules.Resync(); }

bool QueueLightTask(WorkerTaskQueue& queue, LightTask task, bool waitDialog, HWND owner) {
  const int code = TaskCodeOf(task);
  // Both paths append only when the code is not already waiting; with the dialog, a false answer
  // means no dialog was shown.
  if (!waitDialog) return queue.AppendIfIdle(code);
  return RunTaskWithWaitDialog(queue, code, owner, true);
}
