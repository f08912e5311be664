#include "app/model_switch.h"

#include "app/task_codes.h"

ModelSwitch::ModelSwitch(WorkerTaskQueue& queue, DeviceMonitor& monitor, DescriptionLoader& loader,
                         ModelSwitchView& view, UiCall onUiThread)
    : queue_(queue),
      monitor_(monitor),
      loader_(loader),
      view_(view),
      on_ui_thread_(std::move(onUiThread)) {}

void ModelSwitch::RegisterTask(TaskTable& tasks) {
  tasks.Register(TASK_SWITCH_DEVICE, [this] { Run(); });
}

DeviceListClick ModelSwitch::OnDeviceListClick(int deviceType) {
  if (deviceType == 0) return DeviceListClick::kIgnored;
  if (deviceType == monitor_.DeviceType()) {
    std::lock_guard guard(lock_);
    // A switch still waiting is overtaken: the model asked for last is the one shown now.
    if (requested_) requested_ = deviceType;
    return DeviceListClick::kSameModel;
  }
  Request(deviceType, false);
  return DeviceListClick::kSwitchQueued;
}

bool ModelSwitch::OnFollowUp(MonitorFollowUp followUp) {
  if (followUp != MonitorFollowUp::kOtherModelConnected) return false;
  const int other = monitor_.OtherConnectedModel();
  if (other != 0 && other != monitor_.DeviceType()) Request(other, true);
  return true;
}

std::optional<int> ModelSwitch::Requested() const {
  std::lock_guard guard(lock_);
  return requested_;
}

void ModelSwitch::Request(int deviceType, bool automatic) {
  {
    std::lock_guard guard(lock_);
    if (automatic) {
      // A refused layout would be refused again at every rescan: once is enough.
      if (refused_.count(deviceType) != 0) return;
    } else {
      refused_.erase(deviceType);  // the user asks again: perhaps the file was mended
    }
    requested_ = deviceType;
  }
  // One waiting task carries the latest request; a running one has already taken its own.
  queue_.AppendIfIdle(TASK_SWITCH_DEVICE);
}

void ModelSwitch::Run() {
  std::optional<int> type;
  {
    std::lock_guard guard(lock_);
    type.swap(requested_);
  }
  if (!type || *type == monitor_.DeviceType()) return;

  view_.StopLivePreview();
  bool loaded = false;
  if (!on_ui_thread_([&] { loaded = LoadOnUiThread(*type); }) || !loaded) return;

  // The monitor follows only once the window holds the new model: its refresh sets the
  // interface filter and the status poll's family, and the connection update queues the
  // page loading from the new database.
  monitor_.SetDeviceType(*type);
  monitor_.RefreshDevice();
}

bool ModelSwitch::LoadOnUiThread(int deviceType) {
  if (!loader_.LoadLayout(deviceType)) {
    {
      std::lock_guard guard(lock_);
      refused_.insert(deviceType);
    }
    view_.ShowLayoutRefused(loader_.FailedLayoutPath());
    return false;
  }
  view_.ResetPageState(kFirstProfile, kFirstLayer);
  view_.LayOutPagesFor(deviceType);
  return true;
}
