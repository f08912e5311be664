#pragma once
// The worker tasks that carry out what the device monitor reports as its follow-ups.
#include <vector>

#include "app/keyboard_resync.h"
#include "app/worker_task_queue.h"
#include "device/device_monitor.h"
#include "device/monitor_follow_up.h"

// The task codes of one follow-up, in the order they are queued.
std::vector<int> TasksForFollowUp(MonitorFollowUp followUp);

// The monitor's follow-up sink that appends those tasks to the worker's queue (which must
// outlive the monitor). With `resync`, a removal notes a possible loss of the keyboard's
// settings, and a connection after one queues the re-sync right after its page loading.
DeviceMonitor::FollowUpSink QueueFollowUpTasks(WorkerTaskQueue& queue,
                                               KeyboardResync* resync = nullptr);
