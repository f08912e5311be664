// Pictures of the device controls for a reviewer (build/tests/artefacts/): with the build's
// skins in a headless dialog, the whole dialog in several states, and the cache strips that
// hold every state picture of the layer, upgrade and download buttons.
#include <gtest/gtest.h>

#include "support/artefact_dir.h"
#include "support/headless_window_test.h"
#include "tessel/controls/mtab_layout.h"
#include "tessel/device/battery_ctrl.h"
#include "tessel/device/cdevice_ctrl.h"
#include "tessel/device/download_button.h"
#include "tessel/device/key_func_control.h"
#include "tessel/device/key_layer_button.h"
#include "tessel/device/upgrade_button.h"
#include "tessel/window_test_support.h"

namespace {

// The controls are made by class name inside the dialog's on_init: the picker, the layer buttons
// and the upgrade and download buttons inside an MTabLayout, and the device list and battery
// directly on the dialog.
class DeviceArtefactsTest : public test_support::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
    // on_init must be set before Create, because Create runs it. The ASSERT_NE lines right after
    // Create depend on that.
    dlg.on_init = [this](window_test::RecordingDialog& d) {
      auto* layout =
          dynamic_cast<MTabLayout*>(d.CreateControl(L"MTabLayout", 10, MRect(0, 0, 1180, 400)));
      picker = dynamic_cast<KeyFuncControl*>(
          layout->CreateControl(L"KeyFuncControl", 20, MRect(8, 8, 912, 245)));
      for (int i = 0; i < 3; ++i)
        layers[i] = dynamic_cast<KeyLayerButton*>(layout->CreateControl(
            L"KeyLayerButton", 30 + i, MRect::FromXYWH(8 + 80 * i, 260, 70, 30),
            L"Layer " + std::to_wstring(i + 1)));
      upgrade = dynamic_cast<UpgradeButton*>(
          layout->CreateControl(L"UpgradeButton", 40, MRect(260, 260, 340, 292), L"Update"));
      plain = dynamic_cast<UpgradeButton*>(layout->CreateControl(
          L"UpgradeButton", 41, MRect(350, 260, 500, 292), L"Check for updates"));
      download = dynamic_cast<DownloadButton*>(
          layout->CreateControl(L"DownloadButton", 42, MRect(510, 260, 640, 292), L"Download"));
      devices =
          dynamic_cast<CDeviceCtrl*>(d.CreateControl(L"CDeviceCtrl", 50, MRect(930, 8, 1170, 200)));
      battery = dynamic_cast<BatteryCtrl*>(
          d.CreateControl(L"BatteryCtrl", 51, MRect(930, 220, 1009, 248)));
    };
    hwnd = dlg.Create(nullptr, L"Device controls", WS_POPUP, 0, MRect(0, 0, 1180, 310));
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(battery, nullptr);
    // Skins, font and items are set only after Create has built the controls. InitItemInfo follows
    // SetImage and SetFontWidth.
    picker->SetImage(L"img_customkey.png", 4);
    picker->SetFontWidth(11);
    picker->InitItemInfo();
    upgrade->SetImage(L"btn_apply.png", 4);
    upgrade->SetUpgradeStatus(1);
    plain->SetUpgradeStatus(1);
    download->SetImage(L"btn_apply.png", 4);
    devices->SetImage(L"img_device_state.png", 2);
    // The last numbers are the device types 301 and 201. Only 301 is given a state in the test.
    devices->AddDevice(L"Vantor K3", 0, 0, 301, false);
    devices->AddDevice(L"Vantor K2", 0, 0, 201, true);
    battery->SetImage(L"icon/icon_battery_bkg.png", 1);
    battery->SetBatteryIcon(L"icon/icon_batteryvalue.png", L"icon/icon_charge.png");
    dlg.ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override {
    // The window goes first, while the program folder still points at the skins, and the headless
    // backend goes last.
    dlg.DestroyWindow();
    SetTesselProgramFolder(L"");
    HeadlessWindowTest::TearDown();
  }
  void Save(const std::string& name) {
    // Invalidating forces a full repaint, so the saved frame shows the state just set and not an
    // older partial paint.
    dlg.paint_manager.Invalidate();
    Pump();
    EXPECT_EQ(cairo_surface_write_to_png(dlg.paint_manager.GetFrame(),
                                         test_support::ArtefactPath(name).c_str()),
              CAIRO_STATUS_SUCCESS);
  }
  void SaveStrip(MControl* c, const std::string& name) {
    // Each cache surface is written to its own picture. A control without a cache fails the
    // assertion, and the artefact name is added to the message.
    ASSERT_NE(c->GetCacheSurface(), nullptr) << name;
    EXPECT_EQ(
        cairo_surface_write_to_png(c->GetCacheSurface(), test_support::ArtefactPath(name).c_str()),
        CAIRO_STATUS_SUCCESS);
  }
  void MoveTo(int cell) {
    // Item rects are relative to the picker, so they are shifted by its top-left corner. The
    // pointer goes 4 pixels inside the cell's corner.
    const MRect r = picker->GetItemRect(cell).Offset(picker->GetRect().left, picker->GetRect().top);
    backend->MouseMove(hwnd, r.left + 4, r.top + 4);
    Pump();
  }

  window_test::RecordingDialog dlg;
  HWND hwnd = nullptr;
  KeyFuncControl* picker = nullptr;
  KeyLayerButton* layers[3] = {};
  UpgradeButton* upgrade = nullptr;
  UpgradeButton* plain = nullptr;
  DownloadButton* download = nullptr;
  CDeviceCtrl* devices = nullptr;
  BatteryCtrl* battery = nullptr;
};

TEST_F(DeviceArtefactsTest, EveryControlInEachState) {
  // Nothing connected: the device list is empty; battery full.
  Save("device_controls_idle.png");
  SaveStrip(layers[0], "device_layer_button_states.png");
  SaveStrip(upgrade, "device_upgrade_button_badge_states.png");
  SaveStrip(plain, "device_upgrade_button_unskinned_states.png");
  SaveStrip(download, "device_download_button_states.png");

  // Hover a cell, check another, a layer checked, a device connected, battery low and charging.
  picker->SetItemCheckByItemData(4, 0, 0);
  // Hovers cell 47 while cell 4 is checked, so both highlights show in one picture.
  MoveTo(47);
  layers[1]->SetCheck(1);
  devices->SetDeviceState(301, DEVICE_CONNECTED);
  battery->SetBatteryInfo(20, 1);
  download->SetDownloadProcess(37);
  Save("device_controls_active.png");
  SaveStrip(layers[1], "device_layer_button_checked_states.png");
  // Each level repaints with the battery not charging. At 90 the download progress is set to 250.
  for (int level : {40, 60, 90}) {
    battery->SetBatteryInfo(level, 0);
    download->SetDownloadProcess(level == 90 ? 250 : level);
    Save("device_controls_battery_" + std::to_string(level) + ".png");
  }
  // Progress above 100 is clamped, so the earlier 250 reads back as 100.
  EXPECT_EQ(download->GetDownloadProcess(), 100);
}

}  // namespace
