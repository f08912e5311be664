/*
 * Moves every ConnectionView and ModelLoadObserver call to the UI thread and keeps copies of the
 * window's answers for other threads. Each public method captures its arguments by value in a Call
 * and hands it to Deliver, which runs it at once on the UI thread or posts it. The posted task
 * holds the shared Channel, which runs the Call under its lock only while targets are attached and
 * then reads the answers again. The three getters ask the window directly on the UI thread and
 * read the stored atomics elsewhere. RunAndWait adds a blocking path with its own Waiter, so the
 * caller can stop waiting while the call is still queued.
 */
#include "app/ui_thread_views.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// Owned jointly by the adaptor and every queued task, so a task that runs after the adaptor is
// gone still finds a valid lock and sees null targets.
struct UiThreadViews::Channel {
  // Held while a call runs and while the adaptor detaches the targets. Recursive: a target
  // may cause another view call on the UI thread while it handles one.
  std::recursive_mutex lock;
  ConnectionView* connection = nullptr;  // null once the adaptor is gone
  ModelLoadObserver* model = nullptr;
  // Atomic because other threads read these without the lock; they are written only under it. The
  // starting values are replaced at once by the constructor's Refresh.
  std::atomic<bool> lightingPageShown{false};
  std::atomic<bool> mainWindowShown{true};
  std::atomic<int> currentProfile{1};

  void Run(const Call& call) {
    std::lock_guard guard(lock);
    // A task queued before the adaptor was destroyed finds connection null here and does nothing.
    if (connection == nullptr) return;
    // model needs no check of its own: the constructor and destructor set and clear both pointers
    // together under this lock.
    call(*connection, *model);
    if (connection != nullptr) RefreshLocked();  // the call may have destroyed the adaptor
  }
  void Refresh() {
    std::lock_guard guard(lock);
    if (connection != nullptr) RefreshLocked();
  }
  // Needs the lock held and connection non-null; the three answers are read one after another,
  // each stored separately.
  void RefreshLocked() {
    lightingPageShown = connection->LightingPageShown();
    mainWindowShown = connection->MainWindowShown();
    currentProfile = model->CurrentProfile();
  }
};

UiThreadViews::UiThreadViews(UiTaskPoster& poster, ConnectionView& connection,
                             ModelLoadObserver& model)
    : poster_(poster), channel_(std::make_shared<Channel>()) {
  channel_->connection = &connection;
  channel_->model = &model;
  channel_->Refresh();
}

UiThreadViews::~UiThreadViews() {
  // Clearing both pointers under the lock waits until a call running on the UI thread has
  // returned; inside such a call on that thread the recursive lock is taken again, and Run sees
  // the null pointer afterwards.
  std::lock_guard guard(channel_->lock);
  channel_->connection = nullptr;
  channel_->model = nullptr;
}

void UiThreadViews::RefreshAnswers() { channel_->Refresh(); }

bool UiThreadViews::RunAndWait(const std::function<void()>& call,
                               const std::function<bool()>& giveUp) {
  // Shared by the caller and the posted task, so whichever finishes last frees it; done ends the
  // wait, ran says whether the call reached the targets, and abandoned says the caller left.
  struct Waiter {
    std::mutex lock;  // held while the call runs, so that giving up waits for a running call
    std::condition_variable finished;
    bool done = false, ran = false, abandoned = false;
  };
  auto waiter = std::make_shared<Waiter>();
  // The task needs waiter->lock, which the waiting caller releases only inside wait_for; so the
  // task either runs while the caller waits, or finds abandoned set and returns without touching
  // call.
  auto run = [waiter, channel = channel_, call] {
    std::lock_guard guard(waiter->lock);
    if (waiter->abandoned) return;  // the caller is gone, and what `call` refers to with it
    {
      std::lock_guard channelGuard(channel->lock);
      if (channel->connection != nullptr) {
        call();
        waiter->ran = true;
      }
    }
    waiter->done = true;
    waiter->finished.notify_all();
  };
  // On the UI thread the task runs inline: posting it and then waiting would block the only thread
  // that can run it.
  if (poster_.OnUiThread()) {
    run();
    return waiter->ran;
  }
  poster_.Post(std::move(run));
  // If the task is already running, taking this lock waits for it to finish, so giveUp is never
  // acted on during a running call.
  std::unique_lock guard(waiter->lock);
  while (!waiter->done) {
    if (giveUp && giveUp()) {
      waiter->abandoned = true;
      return false;
    }
    // Nothing notifies this wait when giveUp turns true, so it is polled: if giveUp turns true 25
    // ms in, the caller leaves at the check near 30 ms, and the queued task later finds abandoned
    // and returns.
    waiter->finished.wait_for(guard, std::chrono::milliseconds(10));
  }
  return waiter->ran;
}

void UiThreadViews::Deliver(Call call) {
  // The task holds only the Channel, so the adaptor may be destroyed while it is queued; tasks
  // posted from one thread reach the targets in posting order.
  auto run = [channel = channel_, call = std::move(call)] { channel->Run(call); };
  if (poster_.OnUiThread()) {
    run();
  } else {
    poster_.Post(std::move(run));
  }
}

// ---- ConnectionView --------------------------------------------------------------------------

void UiThreadViews::ShowConnection(ConnectionKind kind) {
  Deliver([kind](ConnectionView& v, ModelLoadObserver&) { v.ShowConnection(kind); });
}

void UiThreadViews::ShowDeviceTitle(bool connected) {
  Deliver([connected](ConnectionView& v, ModelLoadObserver&) { v.ShowDeviceTitle(connected); });
}

void UiThreadViews::ShowPages(bool visible) {
  Deliver([visible](ConnectionView& v, ModelLoadObserver&) { v.ShowPages(visible); });
}

void UiThreadViews::LayOutPagesFor(int deviceType) {
  Deliver([deviceType](ConnectionView& v, ModelLoadObserver&) { v.LayOutPagesFor(deviceType); });
}

// The vector is copied into the Call, so the caller may change or free its own right after this
// returns.
void UiThreadViews::ShowPresentModels(const std::vector<int>& deviceTypes) {
  Deliver(
      [deviceTypes](ConnectionView& v, ModelLoadObserver&) { v.ShowPresentModels(deviceTypes); });
}

void UiThreadViews::ShowDeniedInterfaces(const std::vector<std::string>& paths) {
  Deliver([paths](ConnectionView& v, ModelLoadObserver&) { v.ShowDeniedInterfaces(paths); });
}

void UiThreadViews::ShowBattery(int level) {
  Deliver([level](ConnectionView& v, ModelLoadObserver&) { v.ShowBattery(level); });
}

void UiThreadViews::ShowDeviceBusy(bool busy) {
  Deliver([busy](ConnectionView& v, ModelLoadObserver&) { v.ShowDeviceBusy(busy); });
}

bool UiThreadViews::LightingPageShown() const {
  // Refreshing first gives the UI thread the window's present value; any other thread reads the
  // copy taken after the last delivered call or RefreshAnswers.
  if (poster_.OnUiThread()) channel_->Refresh();
  return channel_->lightingPageShown;
}

bool UiThreadViews::MainWindowShown() const {
  if (poster_.OnUiThread()) channel_->Refresh();
  return channel_->mainWindowShown;
}

// ---- ModelLoadObserver -----------------------------------------------------------------------

void UiThreadViews::AddDevice(const std::wstring& name, int device_type) {
  Deliver([name, device_type](ConnectionView&, ModelLoadObserver& m) {
    m.AddDevice(name, device_type);
  });
}

void UiThreadViews::AddInterfaceFilter(const DeviceModeEntry& entry) {
  Deliver([entry](ConnectionView&, ModelLoadObserver& m) { m.AddInterfaceFilter(entry); });
}

void UiThreadViews::ShowSoftwareVersion(const std::wstring& version) {
  Deliver([version](ConnectionView&, ModelLoadObserver& m) { m.ShowSoftwareVersion(version); });
}

void UiThreadViews::ShowCopyright(const std::wstring& info) {
  Deliver([info](ConnectionView&, ModelLoadObserver& m) { m.ShowCopyright(info); });
}

void UiThreadViews::RegisterDeviceNotifications() {
  Deliver([](ConnectionView&, ModelLoadObserver& m) { m.RegisterDeviceNotifications(); });
}

void UiThreadViews::OpenModelDatabase(const std::wstring& modelName) {
  Deliver([modelName](ConnectionView&, ModelLoadObserver& m) { m.OpenModelDatabase(modelName); });
}

void UiThreadViews::ModelPagesAvailable(int pageFlags) {
  Deliver([pageFlags](ConnectionView&, ModelLoadObserver& m) { m.ModelPagesAvailable(pageFlags); });
}

void UiThreadViews::FirmwareAvailable(bool available) {
  Deliver([available](ConnectionView&, ModelLoadObserver& m) { m.FirmwareAvailable(available); });
}

void UiThreadViews::LightRanges(int brightnessMax, int speedMax) {
  Deliver([brightnessMax, speedMax](ConnectionView&, ModelLoadObserver& m) {
    m.LightRanges(brightnessMax, speedMax);
  });
}

int UiThreadViews::CurrentProfile() const {
  // Same pattern as LightingPageShown, for the profile number the model reports.
  if (poster_.OnUiThread()) channel_->Refresh();
  return channel_->currentProfile;
}

void UiThreadViews::LightModeAdded(const LightModeDescriptor& mode, const LightModeRecord& record) {
  Deliver(
      [mode, record](ConnectionView&, ModelLoadObserver& m) { m.LightModeAdded(mode, record); });
}

void UiThreadViews::ClearKeyboardPicture(int page) {
  Deliver([page](ConnectionView&, ModelLoadObserver& m) { m.ClearKeyboardPicture(page); });
}

void UiThreadViews::SetKeyboardPicture(int page, const KeyRect& controlRect,
                                       const std::wstring& image, int width, int height) {
  // All five arguments, the image string and the rectangle included, are copied into the Call,
  // since it may run after the caller's values are gone.
  Deliver([page, controlRect, image, width, height](ConnectionView&, ModelLoadObserver& m) {
    m.SetKeyboardPicture(page, controlRect, image, width, height);
  });
}

void UiThreadViews::AddPictureKey(int page, const LayoutKey& key) {
  Deliver([page, key](ConnectionView&, ModelLoadObserver& m) { m.AddPictureKey(page, key); });
}
