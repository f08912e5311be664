/*
 * Turns the connection reports into calls on the ConnectionDisplay, choosing the icon, the texts
 * and the tab for each state. It holds no state of its own beyond the display reference.
 */
#include "app/connection_presenter.h"

#include "app/main_window_tabs.h"

void ConnectionPresenter::ShowConnection(ConnectionKind kind) {
  switch (kind) {
    case ConnectionKind::kCable: display_.ShowConnectionIcon(kCableIcon); return;
    case ConnectionKind::kReceiver: display_.ShowConnectionIcon(kReceiverIcon); return;
    // No connection falls through to an empty image name, which hides the icon.
    case ConnectionKind::kNone: break;
  }
  display_.ShowConnectionIcon(L"");
}

void ConnectionPresenter::ShowPages(bool visible) {
  if (visible) {
    display_.SetTabBarVisible(true);
    display_.ShowStatusText(kTextStatusConnected);
    display_.ShowDevicePicture(kKeyboardPicture);
    display_.SetPagesVisible(true);
    display_.SelectTab(kTabKeys);
    return;
  }
  display_.SelectTab(kTabHome);
  display_.SetTabBarVisible(false);
  display_.SetPagesVisible(false);
  display_.ShowStatusText(0);
}

void ConnectionPresenter::ShowPresentModels(const std::vector<int>& deviceTypes) {
  // Every entry is reset first, so a model left out of deviceTypes shows as not present, and an
  // empty list clears them all.
  display_.ClearDeviceStates();
  for (int deviceType : deviceTypes) display_.SetDeviceState(deviceType, 1);
}

bool ConnectionPresenter::LightingPageShown() const {
  return display_.MainWindowVisible() && display_.CurrentTab() == kTabLighting;
}
