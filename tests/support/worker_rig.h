#pragma once
// The worker over the monitor rig: the monitor's follow-ups become tasks in the worker's
// queue, and the test cycles the worker itself. Shared by the app tests.
#include <chrono>
#include <memory>
#include <thread>

#include "app/follow_up_tasks.h"
#include "app/keyboard_worker.h"
#include "app/task_codes.h"
#include "support/monitor_rig.h"

// Waits (up to a generous limit) for a condition another thread makes true.
template <typename Pred>
bool Eventually(Pred pred) {
  for (int i = 0; i < 10000 && !pred(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return pred();
}

struct WorkerRig : MonitorRig {
  WorkerTaskQueue queue;
  TaskTable tasks;
  KeyboardWorker worker{queue, tasks, monitor, view, &clock};

  DeviceMonitor::FollowUpSink toQueue = QueueFollowUpTasks(queue);

  void Queue(MonitorFollowUp followUp) override { toQueue(followUp); }

  // Runs cycles until the queue is empty.
  void Drain() {
    for (int i = 0; i < 100 && !queue.Empty(); ++i) worker.Cycle();
  }
  // A cable keyboard found by the start-up task, with the tasks that follow it done.
  std::shared_ptr<SimulatedDevice> ConnectCable() {
    auto cable = Plug(301, SimConnection::Cable);
    queue.Append(TASK_STARTUP);
    Drain();
    return cable;
  }
};
