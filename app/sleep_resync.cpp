/*
 * Builds the SleepWatch sink that pauses the worker before sleep and, on resume, marks the link
 * lost, queues the refresh, then resumes the worker.
 */
#include "app/sleep_resync.h"

#include "app/task_codes.h"

SleepWatch::Sink KeyboardSleepSink(KeyboardWorker& worker, KeyboardResync& resync,
                                   WorkerTaskQueue& queue) {
  return [&worker, &resync, &queue](bool going_to_sleep) {
    if (going_to_sleep) {
      worker.Pause();
      return;
    }
    resync.NoteLost();
    queue.Append(TASK_DEVICE_ARRIVED);  // the refresh: rescan, then the connection's tasks
    worker.Resume();
  };
}
