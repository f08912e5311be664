/*
 * Maps the key rules' tasks to worker task codes and registers their routines, together with the
 * key page's part of page loading and the factory reset hooks; each lambda holds the rules and the
 * table by reference.
 */
#include "app/keys_tasks.h"

#include "app/task_codes.h"
#include "app/task_table.h"
#include "app/worker_task_queue.h"

int TaskCodeOf(KeysTask task) {
  switch (task) {
    case KeysTask::kSendKeys: return TASK_SEND_KEYS;
    case KeysTask::kClearDeletedMacro: return TASK_CLEAR_DELETED_MACRO;
    case KeysTask::kResendAllKeys: return TASK_RESEND_ALL_KEYS;
  }
  // An enum value outside the switch gives code 0.
  return 0;
}

void RegisterKeysTasks(KeysRules& rules, TaskTable& tasks, std::function<bool()> loadsKeyPage,
                       std::function<void()> macroPart) {
  rules.RegisterTasks([&tasks](KeysTask task, std::function<void()> routine) {
    tasks.Register(TaskCodeOf(task), std::move(routine));
  });
  tasks.Register(TASK_LOAD_PAGES, [&rules, loadsKeyPage = std::move(loadsKeyPage),
                                   macroPart = std::move(macroPart)] {
    if (macroPart) macroPart();
    // An empty loadsKeyPage counts as true, so the key page loads; the macro part, when given,
    // runs first.
    if (!loadsKeyPage || loadsKeyPage()) rules.LoadKeyPage();
  });
}

FactoryResetHooks KeysFactoryResetHooks(KeysRules& rules) {
  FactoryResetHooks hooks;
  hooks.reload_pages = [&rules] { rules.LoadProfileList(); };
  hooks.layer_keys = [&rules] { return rules.KeysToSend(rules.CurrentLayer()); };
  // The rules' lookup is fetched again on each call, so a later change to it is seen.
  hooks.macro_lookup = [&rules](int macroId) { return rules.Lookup()(macroId); };
  return hooks;
}

void QueueOnlyKeysView::QueueTask(KeysTask task) { queue_.Append(TaskCodeOf(task)); }
