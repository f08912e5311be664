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
