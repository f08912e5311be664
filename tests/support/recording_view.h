#pragma once
// A ConnectionView that records what the device monitor and the worker show, shared by the
// device and app tests.
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/connection_view.h"

// What the device monitor and the worker show, as the last value of each element plus the
// log of calls and the thread of the last one.
class RecordingView : public ConnectionView {
 public:
  void ShowConnection(ConnectionKind kind) override { Set(connection, kind, "connection"); }
  void ShowDeviceTitle(bool connected) override { Set(titleConnected, connected, "title"); }
  void ShowPages(bool visible) override { Set(pages, visible, "pages"); }
  void LayOutPagesFor(int deviceType) override { Set(layout, deviceType, "layout"); }
  void ShowPresentModels(const std::vector<int>& deviceTypes) override {
    Set(presentTypes, deviceTypes, "models");
  }
  void ShowDeniedInterfaces(const std::vector<std::string>& paths) override {
    Set(deniedPaths, paths, "denied");
  }
  void ShowBattery(int level) override { Set(battery, level, "battery"); }
  void ShowDeviceBusy(bool isBusy) override { Set(busy, isBusy, "busy"); }
  bool LightingPageShown() const override {
    std::lock_guard guard(lock);
    return lightingShown;
  }
  bool MainWindowShown() const override {
    std::lock_guard guard(lock);
    return windowShown;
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
  std::thread::id lastThread;
  std::optional<ConnectionKind> connection;  // empty until shown
  std::optional<bool> titleConnected;
  bool pages = false, busy = false, lightingShown = false, windowShown = true;
  int layout = 0, battery = -1;
  std::vector<int> presentTypes;
  std::vector<std::string> deniedPaths;

 private:
  template <typename T, typename V>
  void Set(T& field, const V& value, const char* name) {
    std::lock_guard guard(lock);
    field = value;
    log.push_back(name);
    lastThread = std::this_thread::get_id();
  }
};
