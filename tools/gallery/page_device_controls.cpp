// Gallery pages of the device controls: the key function picker (its left part: the page is
// narrower than the picker), and the layer buttons, device list, battery gauges and the upgrade
// and download buttons in their states.
#include "tessel/controls/mtab_layout.h"
#include "tessel/device/battery_ctrl.h"
#include "tessel/device/cdevice_ctrl.h"
#include "tessel/device/download_button.h"
#include "tessel/device/key_func_control.h"
#include "tessel/device/key_layer_button.h"
#include "tessel/device/upgrade_button.h"
#include "tools/gallery/gallery.h"

namespace {

// Builds the tab layout that InLayout creates controls into, so the layout must exist before any
// of them.
MTabLayout* Layout(GalleryRegion& page, const MRect& rect) {
  return page.Add(new MTabLayout(&page.Dialog(), page.NextId(), rect));
}

// A panel-only control, created by class name inside the layout (window coordinates).
template <class T>
T* InLayout(MTabLayout* layout, GalleryRegion& page, const wchar_t* class_name, const MRect& rect,
            const std::wstring& title = L"") {
  // The cast yields null when CreateControl gives nothing or a control of another class. Every
  // caller checks for that before use.
  return dynamic_cast<T*>(layout->CreateControl(class_name, page.NextId(), rect, title));
}

BatteryCtrl* Battery(GalleryRegion& page, const MRect& rect, int level, int charging) {
  auto* b = page.Add(new BatteryCtrl(&page.Dialog(), page.NextId(), rect));
  b->SetImage(L"icon/icon_battery_bkg.png", 1);
  b->SetBatteryIcon(L"icon/icon_batteryvalue.png", L"icon/icon_charge.png");
  // level and charging go straight to the control after its background, level and charge icons are
  // set. The page passes charging 0 for the left column and 1 for the right.
  b->SetBatteryInfo(level, charging);
  return b;
}

}  // namespace

void AddKeyFuncPage(GalleryRegion& page) {
  MTabLayout* layout = Layout(page, page.At(0, 0, 610, 240));
  auto* picker = InLayout<KeyFuncControl>(layout, page, L"KeyFuncControl", page.At(0, 0, 610, 240));
  // If the picker cannot be created, the page keeps only the empty layout.
  if (picker == nullptr) return;
  picker->SetImage(L"img_customkey.png", 4);
  picker->SetFontWidth(11);
  // Runs after the skin and font width are set and before the calls that describe or check single
  // items.
  picker->InitItemInfo();
  picker->SetItemDesc(232, L"Media player");
  picker->SetItemCheckByItemData(4, 0, 0);  // "A" checked
}

void AddDeviceControlsPage(GalleryRegion& page) {
  MTabLayout* layout = Layout(page, page.At(0, 0, 610, 130));
  const wchar_t* layers[] = {L"Layer 1", L"Layer 2", L"Layer 3", L"Off"};
  // Four 64-wide buttons at a 70 pitch, at x 0, 70, 140 and 210. The second is checked and the
  // fourth disabled.
  for (int i = 0; i < 4; ++i) {
    auto* b = InLayout<KeyLayerButton>(layout, page, L"KeyLayerButton", page.At(i * 70, 0, 64, 30),
                                       layers[i]);
    if (b == nullptr) continue;
    if (i == 1) b->SetCheck(1);
    if (i == 3) b->SetEnabled(0);
  }
  struct Upgrade {
    int x;
    const wchar_t* skin;
    int status;
  };
  // An empty skin gives a 140-wide "Check for updates" button with no image. Otherwise the button
  // is 70 wide, says "Update" and takes the skin in 4 frames. The middle entry spans x 380 to 520,
  // before the one at 530.
  for (const Upgrade& u : {Upgrade{300, L"btn_apply.png", 1}, Upgrade{380, L"", 1},
                           Upgrade{530, L"btn_apply.png", 0}}) {
    auto* b = InLayout<UpgradeButton>(layout, page, L"UpgradeButton",
                                      page.At(u.x, 0, u.skin[0] ? 70 : 140, 32),
                                      u.skin[0] ? L"Update" : L"Check for updates");
    if (b == nullptr) continue;
    if (u.skin[0]) b->SetImage(u.skin, 4);
    b->SetUpgradeStatus(u.status);
  }
  int x = 0;
  for (int percent : {0, 37, 100}) {
    auto* d = InLayout<DownloadButton>(layout, page, L"DownloadButton", page.At(x, 50, 120, 32),
                                       L"Download");
    if (d == nullptr) continue;
    d->SetImage(L"btn_apply.png", 4);
    d->SetDownloadProcess(percent);
    // x advances only after a button is made, giving 0, 130 and 260 for 0, 37 and 100 percent.
    x += 130;
  }
  // Unskinned, at x 390 just after the three skinned buttons.
  auto* plain = InLayout<DownloadButton>(layout, page, L"DownloadButton", page.At(390, 50, 120, 32),
                                         L"Download");
  if (plain != nullptr) plain->SetDownloadProcess(64);

  // Added to the page rather than the layout, at y 140 below the 130-tall layout.
  auto* devices =
      page.Add(new CDeviceCtrl(&page.Dialog(), page.NextId(), page.At(0, 140, 220, 140)));
  devices->SetImage(L"img_device_state.png", 2);
  devices->AddDevice(L"Vantor K3 (cable)", 0, 0, 301, false);
  devices->AddDevice(L"Vantor K2 (2.4 GHz)", 0, 0, 201, true);
  devices->AddDevice(L"Vantor K1", 0, 0, 101, true);
  // SetDeviceState picks the device by the number given as AddDevice's fourth argument, here the
  // first one added.
  devices->SetDeviceState(301, DEVICE_CONNECTED);

  // Four rows 36 apart, at y 140, 176, 212 and 248, each with a non-charging and a charging gauge
  // for the same level.
  int y = 140;
  for (int level : {10, 30, 60, 90}) {
    Battery(page, page.At(260, y, 79, 28), level, 0);
    Battery(page, page.At(360, y, 79, 28), level, 1);
    y += 36;
  }
}
