#include "app/follow_up_tasks.h"

#include "app/task_codes.h"

std::vector<int> TasksForFollowUp(MonitorFollowUp followUp) {
  switch (followUp) {
    case MonitorFollowUp::kInterfaceArrived: return {TASK_DEVICE_ARRIVED};
    case MonitorFollowUp::kInterfaceRemoved: return {TASK_DEVICE_REMOVED};
    case MonitorFollowUp::kConnectedByCable:
      // Only the cable reaches the keyboard's and the receiver's versions. The pages come
      // first: the version checks ask a server, which may take long or never answer.
      return {TASK_LOAD_PAGES, TASK_CHECK_FIRMWARE, TASK_CHECK_DONGLE};
    case MonitorFollowUp::kConnectedByReceiver: return {TASK_LOAD_PAGES};
    case MonitorFollowUp::kKeyboardUpdateDrive: return {TASK_UPDATE_FIRMWARE};
    case MonitorFollowUp::kReceiverUpdateDrive: return {TASK_UPDATE_DONGLE};
    // The switch needs its model beside the queue: ModelSwitch::FollowUpSink queues it.
    case MonitorFollowUp::kOtherModelConnected: return {};
  }
  return {};
}

DeviceMonitor::FollowUpSink QueueFollowUpTasks(WorkerTaskQueue& queue, KeyboardResync* resync) {
  return [&queue, resync](MonitorFollowUp followUp) {
    const bool connected = followUp == MonitorFollowUp::kConnectedByCable ||
                           followUp == MonitorFollowUp::kConnectedByReceiver;
    if (resync && followUp == MonitorFollowUp::kInterfaceRemoved) resync->NoteLost();
    const bool resyncs = resync && connected && resync->ConnectedAfterLoss();
    for (int code : TasksForFollowUp(followUp)) {
      queue.Append(code);
      if (code == TASK_LOAD_PAGES && resyncs) queue.AppendIfIdle(TASK_RESYNC);
    }
  };
}
