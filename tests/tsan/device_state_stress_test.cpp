// The battery gauge and the device list while a worker thread sets what the status poll
// reports (battery level and charging, device connected or offline) and asks for redraws,
// and the UI thread paints and moves the pointer over the rows, for 3 seconds. Run under
// ThreadSanitizer it must give no report; it asserts only what the values must end as.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/headless_window_test.h"
#include "tessel/device/battery_ctrl.h"
#include "tessel/device/cdevice_ctrl.h"
#include "tessel/window_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

class DeviceStateStressTest : public test_support::HeadlessWindowTest {};

TEST_F(DeviceStateStressTest, WorkerSetsBatteryAndDeviceStatesWhileTheUIThreadPaints) {
  SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
  window_test::RecordingDialog dlg;
  BatteryCtrl* battery = nullptr;
  CDeviceCtrl* devices = nullptr;
  dlg.on_init = [&](window_test::RecordingDialog& d) {
    battery = dynamic_cast<BatteryCtrl*>(d.CreateControl(L"BatteryCtrl", 20, MRect(8, 8, 87, 36)));
    devices =
        dynamic_cast<CDeviceCtrl*>(d.CreateControl(L"CDeviceCtrl", 21, MRect(8, 50, 208, 250)));
  };
  HWND h = dlg.Create(nullptr, L"Stress", WS_POPUP, 0, MRect(0, 0, 240, 260));
  ASSERT_NE(h, nullptr);
  ASSERT_NE(battery, nullptr);
  ASSERT_NE(devices, nullptr);
  battery->SetImage(L"icon/icon_battery_bkg.png", 1);
  battery->SetBatteryIcon(L"icon/icon_batteryvalue.png", L"icon/icon_charge.png");
  devices->SetImage(L"img_device_state.png", 2);
  for (int type : {101, 201, 301}) devices->AddDevice(L"Device", 0, 0, type, type == 201);
  dlg.ShowWindow(SW_SHOW);

  std::atomic<bool> stop{false};
  std::atomic<int> rounds{0};
  std::thread worker([&] {
    for (int round = 0; !stop; ++round) {
      battery->SetBatteryInfo(round % 101, round % 2);
      devices->SetDeviceState(301, round % 3 == 0 ? DEVICE_HIDDEN : DEVICE_CONNECTED);
      devices->SetDeviceState(101, round % 2 ? DEVICE_OFFLINE : DEVICE_CONNECTED);
      if (round % 50 == 49) devices->ResetAllState();
      ++rounds;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  const auto end = Clock::now() + std::chrono::seconds(3);
  for (int i = 0; Clock::now() < end; ++i) {
    backend->MouseMove(h, 20 + (i * 7) % 180, 60 + (i * 13) % 180);
    if (i % 5 == 0) backend->LButtonDown(h, 40, 70);
    if (i % 5 == 0) backend->LButtonUp(h, 40, 70);
    dlg.paint_manager.Invalidate();
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  stop = true;
  worker.join();
  battery->SetBatteryInfo(42, 1);
  devices->SetDeviceState(301, DEVICE_CONNECTED);
  Pump();

  EXPECT_GT(rounds.load(), 0);
  EXPECT_GT(dlg.paint_manager.GetPaintCount(), 0u);
  EXPECT_EQ(battery->GetLevel(), 42);
  EXPECT_EQ(battery->GetCharging(), 1);
  EXPECT_GE(devices->GetConnectCount(), 1);
  dlg.DestroyWindow();
  SetTesselProgramFolder(L"");
}

}  // namespace
