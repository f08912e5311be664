// The key function picker, the layer buttons and the device list on a real X server (Xvfb
// under the test services), driven by xdotool: clicks on picker cells, layer buttons and
// device rows, and the layer buttons by keyboard alone (Tab, Space, the hot key). Without a
// display or xdotool these tests fail: nothing stands in for them.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/artefact_dir.h"
#include "tessel/controls/mtab_layout.h"
#include "tessel/device/cdevice_ctrl.h"
#include "tessel/device/key_func_control.h"
#include "tessel/device/key_layer_button.h"
#include "tessel/sdl_test_support.h"
#include "tessel/window_test_support.h"

namespace {

using sdl_test::PumpUntil;
using sdl_test::Xdo;

// One notification caught on its way up to the dialog, with the arguments that came with it.
struct Sent {
  unsigned id;
  unsigned code;
  WPARAM wparam;
  LPARAM lparam;
};

class NotingDialog : public window_test::RecordingDialog {
 public:
  LRESULT OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override {
    // Only ids of 20 and up are recorded: the picker at 20, the device list at 21 and the layers
    // at 30 to 32. The layout at 10 is left out.
    if (id >= 20) sent.push_back({id, code, wParam, lParam});
    return RecordingDialog::OnMessage(id, code, wParam, lParam);
  }
  std::vector<Sent> sent;
};

class DeviceControlsSdlTest : public ::testing::Test {
 protected:
  // The dialog's screen position. OnScreen adds it so xdotool gets screen coordinates.
  static constexpr MPoint kDialogAt{120, 100};
  static constexpr unsigned kPicker = 20, kDevices = 21, kFirstLayer = 30;

  void SetUp() override {
    // Setup stops here when no SDL backend can be installed, so no window is created.
    ASSERT_NO_FATAL_FAILURE(sdl_test::InstallSdlBackend());
    SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
    dlg.on_init = [this](window_test::RecordingDialog& d) {
      layout = dynamic_cast<MTabLayout*>(d.CreateControl(L"MTabLayout", 10, MRect(8, 8, 920, 300)));
      picker = dynamic_cast<KeyFuncControl*>(
          layout->CreateControl(L"KeyFuncControl", kPicker, MRect(8, 8, 912, 245)));
      for (int i = 0; i < 3; ++i)
        layers[i] = dynamic_cast<KeyLayerButton*>(layout->CreateControl(
            L"KeyLayerButton", kFirstLayer + i, MRect::FromXYWH(8 + 80 * i, 255, 70, 30),
            L"Layer " + std::to_wstring(i + 1)));
      devices = dynamic_cast<CDeviceCtrl*>(
          d.CreateControl(L"CDeviceCtrl", kDevices, MRect(930, 8, 1130, 200)));
    };
    hwnd = dlg.Create(nullptr, L"DeviceControlsSdl", WS_POPUP, 0,
                      MRect::FromXYWH(kDialogAt.x, kDialogAt.y, 1140, 310));
    ASSERT_NE(hwnd, nullptr);
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(devices, nullptr);
    picker->SetImage(L"img_customkey.png", 4);
    picker->InitItemInfo();
    devices->SetImage(L"img_device_state.png", 2);
    devices->AddDevice(L"Keyboard", 0, 0, 301, false);
    devices->AddDevice(L"Receiver", 0, 0, 201, true);
    devices->SetDeviceState(301, DEVICE_CONNECTED);
    dlg.ShowWindow(SW_SHOW);
    // The wait lasts until the first paint, so later clicks hit drawn controls.
    ASSERT_TRUE(PumpUntil([&] { return dlg.paint_manager.GetPaintCount() > 0; }));
  }
  void TearDown() override {
    dlg.DestroyWindow();
    // The window system is reset so the next test starts without windows left from this one.
    WindowSystem::Get().Reset();
    SetTesselProgramFolder(L"");
  }
  // An xdotool command string. It moves to the point, pauses, then moves one pixel right and
  // clicks, so the pointer arrives by motion before the press and the click lands at x + 1.
  static std::string ClickAt(MPoint p) {
    return "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) +
           " sleep 0.05 mousemove " + std::to_string(p.x + 1) + " " + std::to_string(p.y) +
           " click 1";
  }
  MPoint OnScreen(const MRect& r) const {
    // The centre of a rect in screen coordinates. For example, MRect(0, 0, 70, 30) gives (155,
    // 115).
    return MPoint(kDialogAt.x + r.left + r.Width() / 2, kDialogAt.y + r.top + r.Height() / 2);
  }
  bool SentFrom(unsigned id, unsigned code, size_t after) const {
    // Only entries from index after onward count, so notifications sent before the action cannot
    // satisfy the wait.
    for (size_t i = after; i < dlg.sent.size(); ++i)
      if (dlg.sent[i].id == id && dlg.sent[i].code == code) return true;
    return false;
  }
  // Assumes sent is not empty. Callers use it only after SentFrom has found an entry.
  const Sent& Last() const { return dlg.sent.back(); }
  void Screenshot(const std::string& name) {
    const unsigned painted = dlg.paint_manager.GetPaintCount();
    dlg.paint_manager.Invalidate();
    ASSERT_TRUE(PumpUntil([&] { return dlg.paint_manager.GetPaintCount() > painted; }));
    EXPECT_EQ(cairo_surface_write_to_png(dlg.paint_manager.GetFrame(),
                                         test_support::ArtefactPath(name).c_str()),
              CAIRO_STATUS_SUCCESS);
  }

  NotingDialog dlg;
  HWND hwnd = nullptr;
  MTabLayout* layout = nullptr;
  KeyFuncControl* picker = nullptr;
  KeyLayerButton* layers[3] = {};
  CDeviceCtrl* devices = nullptr;
};

TEST_F(DeviceControlsSdlTest, ClicksPickCellsLayersAndDevices) {
  // Each click must send code 1 from the picker with the cell index as wparam, and must make that
  // cell's code the current item data.
  for (int cell : {77 /* A */, 47 /* Back */, 3 /* a function */}) {
    const size_t before = dlg.sent.size();
    const MRect r = picker->GetItemRect(cell).Offset(picker->GetRect().left, picker->GetRect().top);
    ASSERT_TRUE(Xdo(ClickAt(OnScreen(r)), [&] { return SentFrom(kPicker, 1, before); }));
    EXPECT_EQ(Last().wparam, static_cast<WPARAM>(cell));
    int code = 0;
    // Null pointers skip the outputs that are not needed. Only the code is read.
    ASSERT_TRUE(picker->GetCurItemData(nullptr, &code, nullptr, nullptr, nullptr));
    EXPECT_EQ(code, picker->GetItemCode(cell));
  }
  Screenshot("device_sdl_picker_clicked.png");

  size_t before = dlg.sent.size();
  ASSERT_TRUE(Xdo(ClickAt(OnScreen(layers[1]->GetRect())),
                  [&] { return SentFrom(kFirstLayer + 1, FSN_CLICK, before); }));
  EXPECT_EQ(layers[1]->GetCheck(), 1);
  before = dlg.sent.size();
  ASSERT_TRUE(Xdo(ClickAt(OnScreen(layers[2]->GetRect())),
                  [&] { return SentFrom(kFirstLayer + 2, FSN_CLICK, before); }));
  EXPECT_EQ(layers[1]->GetCheck(), 0);
  EXPECT_EQ(layers[2]->GetCheck(), 1);

  // The second row: the receiver, listed offline below the connected keyboard.
  before = dlg.sent.size();
  // A row rect 50 pixels below the device list's top, taken as the second row. The expected wparam
  // 1 and type 201 identify the receiver.
  const MRect row = MRect::FromXYWH(devices->GetRect().left, devices->GetRect().top + 50, 200, 38);
  ASSERT_TRUE(Xdo(ClickAt(OnScreen(row)), [&] { return SentFrom(kDevices, 1, before); }));
  EXPECT_EQ(Last().wparam, WPARAM{1});
  EXPECT_EQ(devices->GetCurDeviceType(), 201);
  Screenshot("device_sdl_after_clicks.png");
}

TEST_F(DeviceControlsSdlTest, KeyboardOnlyTabMovesOverTheLayersAndSpaceOrTheHotKeyGiveSeven) {
  // Layer 3 gets the hot key '3' with no modifier.
  layers[2]->SetHotKey('3', 0);
  // Tab focuses the layer buttons in order, starting at the first one. The picker does not take
  // the focus.
  ASSERT_TRUE(Xdo("key Tab", [&] { return dlg.paint_manager.GetFocusControl() == layers[0]; }));
  ASSERT_TRUE(Xdo("key Tab", [&] { return dlg.paint_manager.GetFocusControl() == layers[1]; }));
  size_t before = dlg.sent.size();
  // Space on the focused second layer checks it, and the check-change note carries lparam 1.
  ASSERT_TRUE(Xdo("key space", [&] { return SentFrom(kFirstLayer + 1, FSN_CHECKCHANGE, before); }));
  EXPECT_EQ(Last().lparam, 1);
  EXPECT_EQ(layers[1]->GetCheck(), 1);
  Screenshot("device_sdl_layer_focus.png");
  // The focused control takes the keys first (a sibling's hot key waits until it has the focus).
  ASSERT_TRUE(Xdo("key Tab", [&] { return dlg.paint_manager.GetFocusControl() == layers[2]; }));
  before = dlg.sent.size();
  ASSERT_TRUE(Xdo("key 3", [&] { return SentFrom(kFirstLayer + 2, FSN_CHECKCHANGE, before); }));
  EXPECT_EQ(layers[2]->GetCheck(), 1);
  EXPECT_EQ(layers[1]->GetCheck(), 0);
}

}  // namespace
