#pragma once
// Where the lighting rules (lighting/) meet the worker: their tasks under the worker's task
// codes, the lighting page's part of page loading and of the factory reset, the live colour
// hook of the worker's idle cycle, and the re-sync of a keyboard that came back.
#include <functional>

#include "lighting/lighting_rules.h"
#include "tessel/core/native_messages.h"

class KeyboardWorker;
class TaskTable;
class UiTaskPoster;
class WorkerTaskQueue;

// The task code of a lighting task.
int TaskCodeOf(LightTask task);

// Registers TASK_SEND_LIGHT and TASK_SEND_KEY_COLOURS. The rules and the table must outlive
// the registration.
void RegisterLightingTasks(LightingRules& rules, TaskTable& tasks);

// The lighting page's part of page loading and of the factory reset, callable from any
// thread: on the UI thread (the page's controls live there), when `offered` answers true
// (the window is not closing and the model offers the lighting page), the modes of the
// profile that `profile` names (the key page's current one; empty: the rules' own) are read
// again, with rows made for a profile that has none.
std::function<void()> LightingPageReload(LightingRules& rules, UiTaskPoster& poster,
                                         std::function<bool()> offered,
                                         std::function<int()> profile);

// The worker's idle cycle on the lighting page streams the live colours of a music or screen
// mode (the worker checks the page and the family, the rules the mode).
void RegisterLiveLighting(LightingRules& rules, KeyboardWorker& worker);

// On the worker, for a keyboard that lost its state (resume, re-plug): the stored mode of
// the current profile and its per-key colours sent again. Answers whether they arrived.
bool ResyncLighting(LightingRules& rules);

// Appends a lighting task unless the same task waits already; with `waitDialog` through the
// wait dialog over `owner` (modal until the worker ends it).
bool QueueLightTask(WorkerTaskQueue& queue, LightTask task, bool waitDialog, HWND owner);
