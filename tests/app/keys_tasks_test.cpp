#include <gtest/gtest.h>

#include "app/keys_tasks.h"
#include "app/task_codes.h"
#include "app/task_table.h"
#include "app/worker_task_queue.h"
#include "keys/keys_rig.h"

// The key rules' tasks run under the worker's codes, and the page-loading task runs the key
// page's part only for a model that offers the key page.
TEST(KeysTasks, RunUnderTheWorkersCodes) {
  KeysRig rig(301);
  TaskTable tasks;
  bool keyPage = false;
  RegisterKeysTasks(*rig.rules, tasks, [&] { return keyPage; });
  for (int code : {TASK_LOAD_PAGES, TASK_SEND_KEYS, TASK_CLEAR_DELETED_MACRO, TASK_RESEND_ALL_KEYS})
    EXPECT_TRUE(tasks.HasRoutine(code)) << code;

  ASSERT_TRUE(tasks.Run(TASK_LOAD_PAGES));
  EXPECT_TRUE(rig.view.items.empty());
  keyPage = true;
  ASSERT_TRUE(tasks.Run(TASK_LOAD_PAGES));
  EXPECT_EQ(rig.view.items.size(), 3u);

  WorkerTaskQueue queue;
  QueueOnlyKeysView view(queue);
  view.QueueTask(KeysTask::kSendKeys);
  view.QueueTask(KeysTask::kClearDeletedMacro);
  view.QueueTask(KeysTask::kResendAllKeys);
  EXPECT_EQ(queue.Size(), 3u);
  EXPECT_EQ(queue.Front(), std::optional<int>(TASK_SEND_KEYS));
}

// The factory reset reads the profile list again and uploads the current layer with its
// macros before an opcode keyboard's reset.
TEST(KeysTasks, FactoryResetHooksGiveTheListAndTheCurrentLayer) {
  KeysRig rig(101);
  rig.Connect();
  const int macro = rig.AddMacro(L"M", {0x41});
  rig.Store(0, 30, 3, macro);
  rig.Store(1, 31, 2, 5);
  const FactoryResetHooks hooks = KeysFactoryResetHooks(*rig.rules);
  const std::vector<AssignmentToSend> keys = hooks.layer_keys();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].keyCode, 30);
  EXPECT_EQ(keys[0].keyIndex, 26);
  ASSERT_TRUE(hooks.macro_lookup(macro));
  EXPECT_EQ(hooks.macro_lookup(macro)->events.size(), 2u);

  rig.store.ResetDatabase(rig.WideFolder(), L"K");
  hooks.reload_pages();
  EXPECT_EQ(rig.view.items.size(), 3u);
  EXPECT_TRUE(rig.Rows(0).empty());
}
