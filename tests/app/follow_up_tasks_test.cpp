// The worker tasks that each follow-up of the device monitor queues.
#include <gtest/gtest.h>

#include "app/follow_up_tasks.h"
#include "app/task_codes.h"

namespace {

// Each case is checked twice: against the list TasksForFollowUp returns, and against the codes the
// sink really puts on one shared queue, which must match in content and order.
TEST(FollowUpTasks, EachFollowUpQueuesItsTasksInOrder) {
  struct Case {
    MonitorFollowUp followUp;
    std::vector<int> tasks;
  };
  const Case cases[] = {
      {MonitorFollowUp::kInterfaceArrived, {TASK_DEVICE_ARRIVED}},
      {MonitorFollowUp::kInterfaceRemoved, {TASK_DEVICE_REMOVED}},
      {MonitorFollowUp::kConnectedByCable,
       {TASK_LOAD_PAGES, TASK_CHECK_FIRMWARE, TASK_CHECK_DONGLE}},
      {MonitorFollowUp::kConnectedByReceiver, {TASK_LOAD_PAGES}},
      {MonitorFollowUp::kKeyboardUpdateDrive, {TASK_UPDATE_FIRMWARE}},
      {MonitorFollowUp::kReceiverUpdateDrive, {TASK_UPDATE_DONGLE}},
      {MonitorFollowUp::kOtherModelConnected, {}},  // queued with its model by ModelSwitch
  };
  WorkerTaskQueue queue;
  const DeviceMonitor::FollowUpSink sink = QueueFollowUpTasks(queue);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.followUp));
    EXPECT_EQ(TasksForFollowUp(c.followUp), c.tasks);
    sink(c.followUp);
    std::vector<int> queued;
    // Draining to empty after each case keeps one follow-up's codes out of the next case's
    // comparison, so an empty expectation passes only if the sink queued nothing.
    while (std::optional<int> code = queue.BeginFront()) {
      queued.push_back(*code);
      queue.PopFront();
    }
    EXPECT_EQ(queued, c.tasks);
  }
}

}  // namespace
