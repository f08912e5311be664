#pragma once
// The worker tasks that carry out what the device monitor reports as its follow-ups.
#include <vector>

#include "app/worker_task_queue.h"
#include "device/device_monitor.h"
#include "device/monitor_follow_up.h"

// The task codes of one follow-up, in the order they are queued.
std::vector<int> TasksForFollowUp(MonitorFollowUp followUp);

// The monitor's follow-up sink that appends those tasks to the worker's queue (which must
// outlive the monitor).
DeviceMonitor::FollowUpSink QueueFollowUpTasks(WorkerTaskQueue& queue);
