#pragma once
// A ConnectionView that shows nothing, for benchmarks that need a device monitor but no
// window.
#include <vector>

#include "device/connection_view.h"

class SilentView : public ConnectionView {
 public:
  void ShowConnection(ConnectionKind) override {}
  void ShowDeviceTitle(bool) override {}
  void ShowPages(bool) override {}
  void LayOutPagesFor(int) override {}
  void ShowPresentModels(const std::vector<int>&) override {}
  void ShowBattery(int) override {}
  void ShowDeviceBusy(bool) override {}
  bool LightingPageShown() const override { return false; }
};
