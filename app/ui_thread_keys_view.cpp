/*
 * Forwards each KeysView call to the window's view on the UI thread: a call made there runs at
 * once, and one made elsewhere is copied into a task and posted. Each task holds the shared
 * Channel rather than the adaptor, so it stays valid after the adaptor is destroyed. The
 * destructor clears the window pointer under the Channel's lock, so later tasks skip their call
 * and a call in progress is waited for. Confirm and EditCustomKey return a value, so they never
 * post and only reach the window on the UI thread.
 */
#include "app/ui_thread_keys_view.h"

#include <mutex>

// The state that posted tasks share with the adaptor; it lives as long as the adaptor or the last
// queued task holding it.
struct UiThreadKeysView::Channel {
  // Held while a call runs, so that detaching waits for it. Only the UI thread takes it, and
  // it may take it again: a modal dialog opened by a call runs the calls posted meanwhile.
  std::recursive_mutex lock;
  KeysView* window = nullptr;
};

UiThreadKeysView::UiThreadKeysView(UiTaskPoster& poster, KeysView& window)
    : poster_(poster), channel_(std::make_shared<Channel>()) {
  channel_->window = &window;
}

// Taking the lock waits for a call running on the UI thread; when the destructor runs inside such
// a call on that thread, the recursive lock is taken again instead of deadlocking.
UiThreadKeysView::~UiThreadKeysView() {
  std::lock_guard guard(channel_->lock);
  channel_->window = nullptr;
}

void UiThreadKeysView::Deliver(std::function<void(KeysView&)> call) {
  // Each public method captures its arguments by value, so the task owns its data once the
  // caller's references are gone; the window is checked when the task runs, not when it is queued.
  auto run = [channel = channel_, call = std::move(call)] {
    std::lock_guard guard(channel->lock);
    if (channel->window) call(*channel->window);
  };
  // On the UI thread the call runs here, so the caller sees the window updated by the time the
  // method returns.
  if (poster_.OnUiThread()) {
    run();
  } else {
    poster_.Post(std::move(run));
  }
}

void UiThreadKeysView::ShowProfileList(const std::vector<ProfileItem>& items, int selected) {
  Deliver([items, selected](KeysView& w) { w.ShowProfileList(items, selected); });
}
void UiThreadKeysView::SetProfileText(int index, const std::wstring& text) {
  Deliver([index, text](KeysView& w) { w.SetProfileText(index, text); });
}
void UiThreadKeysView::EnableKeyboard(bool enabled) {
  Deliver([enabled](KeysView& w) { w.EnableKeyboard(enabled); });
}
void UiThreadKeysView::ShowLayer(int layer) {
  Deliver([layer](KeysView& w) { w.ShowLayer(layer); });
}
void UiThreadKeysView::ShowFnSwitch(int value) {
  Deliver([value](KeysView& w) { w.ShowFnSwitch(value); });
}
void UiThreadKeysView::ShowAssignments(const std::vector<KeyTip>& marks,
                                       const std::vector<int>& fnLayerKeys) {
  Deliver([marks, fnLayerKeys](KeysView& w) { w.ShowAssignments(marks, fnLayerKeys); });
}
void UiThreadKeysView::ShowKeyAssignment(const KeyTip& tip) {
  Deliver([tip](KeysView& w) { w.ShowKeyAssignment(tip); });
}
void UiThreadKeysView::ClearKeyAssignment(int keyCode) {
  Deliver([keyCode](KeysView& w) { w.ClearKeyAssignment(keyCode); });
}
void UiThreadKeysView::CheckPickerEntry(int value, int value2, int value3) {
  Deliver([=](KeysView& w) { w.CheckPickerEntry(value, value2, value3); });
}
void UiThreadKeysView::ShowMessage(int textId, int titleId) {
  Deliver([=](KeysView& w) { w.ShowMessage(textId, titleId); });
}

// Off the UI thread this answers false without waiting, so a worker never blocks on a dialog; a
// detached window answers false too.
bool UiThreadKeysView::Confirm(int textId, int titleId) {
  if (!poster_.OnUiThread()) return false;
  std::lock_guard guard(channel_->lock);
  return channel_->window && channel_->window->Confirm(textId, titleId);
}

// Same rule as Confirm: a request asked from another thread, or after detaching, answers false.
bool UiThreadKeysView::EditCustomKey(const CustomKeyRequest& request) {
  if (!poster_.OnUiThread()) return false;
  std::lock_guard guard(channel_->lock);
  return channel_->window && channel_->window->EditCustomKey(request);
}

void UiThreadKeysView::QueueTask(KeysTask task) {
  // The window shows the task's wait dialog: on the UI thread.
  Deliver([task](KeysView& w) { w.QueueTask(task); });
}
