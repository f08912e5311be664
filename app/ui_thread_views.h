#pragma once
// The one place where view calls cross to the UI thread. The device monitor, the worker and
// the description loader call their views from whatever thread they run on; UiThreadViews
// stands in for the window's ConnectionView and ModelLoadObserver and delivers every call to
// them on the UI thread, in the order the calls were made. A call made on the UI thread runs
// at once.
//
// Answers (LightingPageShown, MainWindowShown, CurrentProfile): on the UI thread the window is asked directly.
// Another thread gets the window's last answer, read again on the UI thread after every
// delivered call and whenever the window calls RefreshAnswers (on a tab switch, when it is
// shown or hidden, when the profile changes). Waiting for the UI thread instead (a
// synchronous send) would stall the worker's idle cycle behind painting, and would deadlock
// whenever the UI thread waits for the worker (stopping it) while the worker waits for an
// answer.
//
// Destroying the adaptor detaches the targets: calls still queued then do nothing, and a
// call in progress on the UI thread is waited for.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui_task_poster.h"
#include "device/connection_view.h"
#include "device/model_load_observer.h"

class UiThreadViews final : public ConnectionView, public ModelLoadObserver {
 public:
  // Constructed on the UI thread. The poster must outlive the adaptor; the targets must live
  // until it is destroyed.
  UiThreadViews(UiTaskPoster& poster, ConnectionView& connection, ModelLoadObserver& model);
  ~UiThreadViews() override;
  UiThreadViews(const UiThreadViews&) = delete;
  UiThreadViews& operator=(const UiThreadViews&) = delete;

  // Reads the answers that other threads get from the targets again. UI thread only.
  void RefreshAnswers();

  // Runs `call` on the UI thread (at once when called there) and waits until it returned:
  // for work whose outcome the caller needs, such as loading another model. While waiting,
  // `giveUp` is asked about every 10 ms; once it answers true (the worker is being
  // stopped, perhaps by the UI thread itself) the wait ends and the call will never run.
  // Answers whether the call ran; false too when the adaptor was destroyed first.
  bool RunAndWait(const std::function<void()>& call, const std::function<bool()>& giveUp);

  // ConnectionView
  void ShowConnection(ConnectionKind kind) override;
  void ShowDeviceTitle(bool connected) override;
  void ShowPages(bool visible) override;
  void LayOutPagesFor(int deviceType) override;
  void ShowPresentModels(const std::vector<int>& deviceTypes) override;
  void ShowDeniedInterfaces(const std::vector<std::string>& paths) override;
  void ShowBattery(int level) override;
  void ShowDeviceBusy(bool busy) override;
  bool LightingPageShown() const override;
  bool MainWindowShown() const override;

  // ModelLoadObserver
  void AddDevice(const std::wstring& name, int device_type) override;
  void AddInterfaceFilter(const DeviceModeEntry& entry) override;
  void ShowSoftwareVersion(const std::wstring& version) override;
  void ShowCopyright(const std::wstring& info) override;
  void RegisterDeviceNotifications() override;
  void OpenModelDatabase(const std::wstring& modelName) override;
  void ModelPagesAvailable(int pageFlags) override;
  void FirmwareAvailable(bool available) override;
  void LightRanges(int brightnessMax, int speedMax) override;
  int CurrentProfile() const override;
  void LightModeAdded(const LightModeDescriptor& mode, const LightModeRecord& record) override;
  void ClearKeyboardPicture(int page) override;
  void SetKeyboardPicture(int page, const KeyRect& controlRect, const std::wstring& image,
                          int width, int height) override;
  void AddPictureKey(int page, const LayoutKey& key) override;

 private:
  // The targets and the answers, shared with the calls queued for the UI thread.
  struct Channel;
  using Call = std::function<void(ConnectionView&, ModelLoadObserver&)>;

  // Runs the call on the targets: at once on the UI thread, else queued for it.
  void Deliver(Call call);

  UiTaskPoster& poster_;
  std::shared_ptr<Channel> channel_;
};
