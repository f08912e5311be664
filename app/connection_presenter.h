#pragma once
// How the main window shows what the device monitor and the worker report about the
// connection: which icon stands for cable and receiver, which texts the title and status
// lines show, which tab is selected when the pages come and go. Runs on the UI thread (behind
// UiThreadViews when the calls come from the worker).
#include <vector>

#include "app/connection_display.h"
#include "device/connection_view.h"

// Images and text ids of the connection display.
inline constexpr wchar_t kCableIcon[] = L"icon\\mode_usb.png";
inline constexpr wchar_t kReceiverIcon[] = L"icon\\mode_24g.png";
inline constexpr wchar_t kKeyboardPicture[] = L"icon\\icon_keyboard.png";
inline constexpr int kTextStatusConnected = 51;
inline constexpr int kTextTitleConnected = 60;
inline constexpr int kTextTitleNotConnected = 61;

class ConnectionPresenter final : public ConnectionView {
 public:
  // The display must outlive the presenter.
  explicit ConnectionPresenter(ConnectionDisplay& display) : display_(display) {}

  void ShowConnection(ConnectionKind kind) override;
  void ShowDeviceTitle(bool connected) override {
    display_.ShowTitleText(connected ? kTextTitleConnected : kTextTitleNotConnected);
  }
  // Shown: tab bar, status line, keyboard picture and pages, on the keys tab. Withdrawn: back
  // to the home tab, without tab bar, pages or status line.
  void ShowPages(bool visible) override;
  void LayOutPagesFor(int deviceType) override { display_.LayOutPagesFor(deviceType); }
  void ShowPresentModels(const std::vector<int>& deviceTypes) override;
  void ShowDeniedInterfaces(const std::vector<std::string>& paths) override {
    display_.ShowDeniedInterfaces(paths);
  }
  void ShowBattery(int level) override { display_.SetBatteryLevel(level); }
  // The window is disabled while a device task runs.
  void ShowDeviceBusy(bool busy) override { display_.EnableMainWindow(!busy); }
  // The window is visible with the lighting tab selected.
  bool LightingPageShown() const override;
  bool MainWindowShown() const override { return display_.MainWindowVisible(); }

 private:
  ConnectionDisplay& display_;
};
