#pragma once
// Where the key rules (keys/) meet the worker: their tasks under the worker's task codes,
// the key page's part of page loading, and a view for the time before the key page exists.
#include <functional>

#include "app/settings/settings_rules.h"
#include "keys/keys_rules.h"

class TaskTable;
class WorkerTaskQueue;

// The task code of a key rules task.
int TaskCodeOf(KeysTask task);

// Registers TASK_SEND_KEYS, TASK_CLEAR_DELETED_MACRO and TASK_RESEND_ALL_KEYS, and
// TASK_LOAD_PAGES with the key page's part, run when `loadsKeyPage` answers true (the model
// offers the key page), after `macroPart` (the macro page's part, when given). The rules and
// the table must outlive the registration.
void RegisterKeysTasks(KeysRules& rules, TaskTable& tasks, std::function<bool()> loadsKeyPage,
                       std::function<void()> macroPart = {});

// The key rules' part of the factory reset: the profile list read again (a fresh database
// gets its profiles), and the current layer's keys with their macros for the families that
// upload them before the reset. The other hooks are left empty.
FactoryResetHooks KeysFactoryResetHooks(KeysRules& rules);

// The key page's view while the window shows no key page: nothing is drawn, questions are
// answered no, dialogs are not opened, and the tasks the rules ask for are queued (behind no
// wait dialog). KeyboardDlg's key page replaces it.
class QueueOnlyKeysView final : public SilentKeysView {
 public:
  explicit QueueOnlyKeysView(WorkerTaskQueue& queue) : queue_(queue) {}
  void QueueTask(KeysTask task) override;

 private:
  WorkerTaskQueue& queue_;
};
