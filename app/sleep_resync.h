#pragma once
// What the computer's sleep means for the keyboard: before it the worker finishes the task in
// progress and stops polling (a keyboard that is about to lose power must not be cut off in
// the middle of an upload); after the resume the interfaces are scanned again (their device
// nodes may be stale) and the keyboard, which may have lost its settings, is re-synced.
#include "app/keyboard_resync.h"
#include "app/keyboard_worker.h"
#include "app/worker_task_queue.h"
#include "platform/sleep_watch.h"

// The sink for a SleepWatch; everything must outlive the watch.
SleepWatch::Sink KeyboardSleepSink(KeyboardWorker& worker, KeyboardResync& resync,
                                   WorkerTaskQueue& queue);
