#pragma once
// A ConnectionView that records what the device monitor and the worker show, shared by the
// device and app tests.
#include <mutex>
#include <string>
#include <vector>

#include "device/connection_view.h"

// What the device monitor and the worker show, as the last value of each element plus the
// log of calls.
class RecordingView : public ConnectionView {
 public:
  void ShowConnectionIcon(const std::wstring& image) override { Set(icon, image, "icon"); }
  void ShowTitleText(int textId) override { Set(title, textId, "title"); }
  void ShowStatusText(int textId) override { Set(status, textId, "status"); }
  void ShowDevicePicture(const std::wstring& image) override { Set(picture, image, "picture"); }
  void SetTabBarVisible(bool visible) override { Set(tabBar, visible, "tabbar"); }
  void SetPagesVisible(bool visible) override { Set(pages, visible, "pages"); }
  void SelectTab(int t) override { Set(tab, t, "tab"); }
  void LayOutPagesFor(int deviceType) override { Set(layout, deviceType, "layout"); }
  void ClearDeviceStates() override {
    std::lock_guard guard(lock);
    presentTypes.clear();
    log.push_back("clear");
  }
  void SetDeviceState(int deviceType, int state) override {
    std::lock_guard guard(lock);
    if (state) presentTypes.push_back(deviceType);
    log.push_back("device " + std::to_string(deviceType));
  }
  void SetBatteryLevel(int level) override { Set(battery, level, "battery"); }
  void EnableMainWindow(bool enable) override { Set(enabled, enable, "enable"); }
  bool MainWindowVisible() const override { return visible; }
  int CurrentTab() const override {
    std::lock_guard guard(lock);
    return tab;
  }

  // Calls whose log entry starts with `name`.
  int Count(const std::string& name) const {
    std::lock_guard guard(lock);
    int n = 0;
    for (const std::string& entry : log) n += entry.rfind(name, 0) == 0;
    return n;
  }

  mutable std::mutex lock;
  std::vector<std::string> log;
  std::wstring icon = L"?", picture;
  int title = 0, status = -1, tab = -1, layout = 0, battery = -1;
  bool tabBar = false, pages = false, enabled = true, visible = true;
  std::vector<int> presentTypes;

 private:
  template <typename T, typename V>
  void Set(T& field, const V& value, const char* name) {
    std::lock_guard guard(lock);
    field = value;
    log.push_back(name);
  }
};
