#pragma once
// The key page's view as the key rules' worker routines reach it: the page-loading task
// fills the profile list and the key marks from the worker thread, and this adaptor delivers
// those calls to the window's KeysView on the UI thread, in order (a call made on the UI
// thread runs at once). Questions and dialogs (Confirm, EditCustomKey) belong to the UI
// thread's handlers: asked from another thread they answer no without reaching the window.
//
// Destroying the adaptor detaches the window: calls still queued then do nothing.
#include <memory>

#include "app/ui_task_poster.h"
#include "keys/keys_view.h"

class UiThreadKeysView final : public KeysView {
 public:
  // The poster must outlive the adaptor; the window's view must live until it is destroyed.
  UiThreadKeysView(UiTaskPoster& poster, KeysView& window);
  ~UiThreadKeysView() override;
  UiThreadKeysView(const UiThreadKeysView&) = delete;
  UiThreadKeysView& operator=(const UiThreadKeysView&) = delete;

  void ShowProfileList(const std::vector<ProfileItem>& items, int selected) override;
  void SetProfileText(int index, const std::wstring& text) override;
  void EnableKeyboard(bool enabled) override;
  void ShowLayer(int layer) override;
  void ShowFnSwitch(int value) override;
  void ShowAssignments(const std::vector<KeyTip>& marks,
                       const std::vector<int>& fnLayerKeys) override;
  void ShowKeyAssignment(const KeyTip& tip) override;
  void ClearKeyAssignment(int keyCode) override;
  void CheckPickerEntry(int value, int value2, int value3) override;
  void ShowMessage(int textId, int titleId) override;
  bool Confirm(int textId, int titleId) override;
  bool EditCustomKey(const CustomKeyRequest& request) override;
  void QueueTask(KeysTask task) override;

 private:
  struct Channel;
  void Deliver(std::function<void(KeysView&)> call);

  UiTaskPoster& poster_;
  std::shared_ptr<Channel> channel_;
};
