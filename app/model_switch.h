#pragma once
// Switching the selected keyboard model: a click on another model in the device list, or a
// rescan that finds only another model's keyboard, asks for a switch; the worker carries it
// out as TASK_SWITCH_DEVICE.
//
// The requested model is kept here, beside the queue, and the last request wins: however
// many requests arrive while a send runs, one switch task waits, and it switches to the model
// asked for last. The task waits behind the tasks queued before it like any other.
//
// The switch itself (on the worker): the live lighting preview stops; on the UI thread the
// new model's layout is read (which opens its database through the window's
// ModelLoadObserver), the pages start over on profile 1, layer 0, and are laid out for the
// new family; then the device monitor selects the model and refreshes, and its connection
// update queues the page loading. A layout that cannot be read refuses the switch before
// anything changes, and the window says which file it could not read; an automatic switch to
// a model once refused is not tried again until the user asks for it.
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "app/task_table.h"
#include "app/worker_task_queue.h"
#include "device/description_loader.h"
#include "device/device_monitor.h"
#include "device/monitor_follow_up.h"

// Texts of the refusal (language file ids): the message names the layout file ("%s").
inline constexpr int kTextLayoutRefused = 1004;
inline constexpr int kTextLayoutRefusedTitle = 1005;

// The window's side of a switch. StopLivePreview comes from the worker; the other calls run
// on the UI thread.
class ModelSwitchView {
 public:
  virtual ~ModelSwitchView() = default;

  // The live music or screen colours on the keyboard picture stop before the model changes.
  virtual void StopLivePreview() = 0;
  // The switch was refused: the model's layout file could not be read (its path; empty
  // when the model is not listed at all). Shown with kTextLayoutRefused.
  virtual void ShowLayoutRefused(const std::wstring& layoutPath) = 0;
  // The pages start over on this profile and layer of the new model's database.
  virtual void ResetPageState(int profile, int layer) = 0;
  // The pages are laid out for the command family of the new model.
  virtual void LayOutPagesFor(int deviceType) = 0;
};

// What a click on a row of the device list leads to.
enum class DeviceListClick {
  kIgnored,      // no model under the click (type 0): nothing happens at all
  kSameModel,    // the selected model: its pages open, nothing more
  kSwitchQueued  // another model: its pages open once the switch has run
};

class ModelSwitch {
 public:
  // Runs `call` on the UI thread and waits until it returned; answers false when the wait
  // was given up (the program is stopping) - the call then has not run and never will.
  using UiCall = std::function<bool(const std::function<void()>& call)>;

  inline static constexpr int kFirstProfile = 1;
  inline static constexpr int kFirstLayer = 0;

  // Everything must outlive the switch. The loader's observer is the window (it opens the
  // model's database); the monitor's device_type is the selected model.
  ModelSwitch(WorkerTaskQueue& queue, DeviceMonitor& monitor, DescriptionLoader& loader,
              ModelSwitchView& view, UiCall onUiThread);
  ModelSwitch(const ModelSwitch&) = delete;
  ModelSwitch& operator=(const ModelSwitch&) = delete;

  // Registers the switch as the routine of TASK_SWITCH_DEVICE.
  void RegisterTask(TaskTable& tasks);

  // A click on the device list with the row's device_type (UI thread).
  DeviceListClick OnDeviceListClick(int deviceType);
  // The device monitor's follow-ups pass here first: kOtherModelConnected asks for an
  // automatic switch to the model the monitor names. Answers whether it took the follow-up;
  // the others go on to the task queue (QueueFollowUpTasks).
  bool OnFollowUp(MonitorFollowUp followUp);

  // The model a waiting switch will select, if any.
  std::optional<int> Requested() const;

  // The routine of TASK_SWITCH_DEVICE (worker thread).
  void Run();

 private:
  // Keeps the request (last wins) and queues the task unless one waits already.
  void Request(int deviceType, bool automatic);
  // The UI thread's part; answers whether the layout was read.
  bool LoadOnUiThread(int deviceType);

  WorkerTaskQueue& queue_;
  DeviceMonitor& monitor_;
  DescriptionLoader& loader_;
  ModelSwitchView& view_;
  UiCall on_ui_thread_;

  mutable std::mutex lock_;
  std::optional<int> requested_;
  std::set<int> refused_;  // models whose layout could not be read; not switched to again
                           // automatically
};
