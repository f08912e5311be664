#pragma once
// The elements of the main window that show the keyboard's connection, in the window's own
// terms (skin image names, text ids, tab numbers). The main window implements it; it is
// called on the UI thread only, by ConnectionPresenter.
#include <string>
#include <vector>

class ConnectionDisplay {
 public:
  virtual ~ConnectionDisplay() = default;

  // The connection kind icon; an empty name hides it.
  virtual void ShowConnectionIcon(const std::wstring& image) = 0;
  // The model title line: a text id of the language file.
  virtual void ShowTitleText(int textId) = 0;
  // The status line; 0 hides it.
  virtual void ShowStatusText(int textId) = 0;
  // The keyboard picture of the home page.
  virtual void ShowDevicePicture(const std::wstring& image) = 0;
  virtual void SetTabBarVisible(bool visible) = 0;
  virtual void SetPagesVisible(bool visible) = 0;
  virtual void SelectTab(int tab) = 0;
  // Lays the pages out for the command family of the device_type.
  virtual void LayOutPagesFor(int deviceType) = 0;
  // The device list: every entry back to "not present", then models marked present one by one.
  virtual void ClearDeviceStates() = 0;
  virtual void SetDeviceState(int deviceType, int state) = 0;
  // The no-device page's note on keyboards found but not permitted (their interface paths);
  // empty hides it.
  virtual void ShowDeniedInterfaces(const std::vector<std::string>& paths) {}
  // Battery percentage (0-100).
  virtual void SetBatteryLevel(int level) = 0;
  virtual void EnableMainWindow(bool enable) = 0;

  virtual bool MainWindowVisible() const = 0;
  virtual int CurrentTab() const = 0;
};
