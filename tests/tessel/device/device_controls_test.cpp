// The layer buttons, the device list, the battery gauge and the upgrade and download buttons
// without a window: their states, codes and edge cases, and what their pixels show.
#include <gtest/gtest.h>

#include <memory>

#include "device_controls_test_support.h"
#include "tessel/core/manager.h"
#include "tessel/core/mpanel.h"
#include "tessel/device/battery_ctrl.h"
#include "tessel/device/cdevice_ctrl.h"
#include "tessel/device/download_button.h"
#include "tessel/device/key_layer_button.h"
#include "tessel/device/upgrade_button.h"

using namespace device_test;

namespace {

// ---- Layer buttons ------------------------------------------------------------------------------

class LayerTest : public DrawFixture {
 protected:
  // Four buttons in one group, ids 11 to 14, each 60x30, at x = 20, 90, 160 and 230. A 10-pixel
  // gap separates them, so a point 5 pixels inside one never hits another.
  void SetUp() override {
    panel.SetManager(&host);
    for (int i = 0; i < 4; ++i) {
      auto* b = dynamic_cast<KeyLayerButton*>(panel.CreateControl(
          L"KeyLayerButton", 11 + i, MRect::FromXYWH(20 + i * 70, 20, 60, 30), L"Layer"));
      // The assertion ends SetUp if the panel did not build a KeyLayerButton for that class name,
      // so later indexing into buttons never meets a null.
      ASSERT_NE(b, nullptr);
      buttons.push_back(b);
    }
  }
  // A full pointer sequence through the panel at one point 5 pixels inside the top-left corner.
  // The move comes first, so the pressed button is also the hovered one; a checked button
  // therefore reads LAYER_CHECKED + LAYER_HOVER afterwards.
  void Click(KeyLayerButton* b) {
    const MRect r = b->GetRect();
    const MPoint p(r.left + 5, r.top + 5);
    panel.OnMouseMove(0, p);
    panel.OnLButtonDown(MK_LBUTTON, p);
    panel.OnLButtonUp(0, p);
  }
  // The notification codes in the order the recording parent received them, without ids or
  // parameters.
  std::vector<unsigned> Codes() const {
    std::vector<unsigned> codes;
    for (const auto& n : parent.notes) codes.push_back(n.code);
    return codes;
  }

  // 400 wide is enough for the last button, which ends at 230 + 60 = 290.
  MPanel panel{&parent, 1, MRect(0, 0, 400, 100)};
  std::vector<KeyLayerButton*> buttons;
};

// A second click on the checked button still reports FSN_CLICK and leaves it checked; only
// checking another button of the same group clears it. The state adds flags: checked plus hover
// while the pointer rests on it, and plain LAYER_NORMAL once the pointer has gone to button 1.
TEST_F(LayerTest, AClickChecksAndReportsTwoEvenWhenCheckedAndNeverUnchecks) {
  EXPECT_TRUE(buttons[0]->IsTabStop());
  EXPECT_EQ(buttons[0]->GetGroupName(), L"KeyLayerButton");
  Click(buttons[0]);
  Click(buttons[0]);
  EXPECT_EQ(Codes(), (std::vector<unsigned>{FSN_CLICK, FSN_CLICK}));
  EXPECT_EQ(buttons[0]->GetCheck(), 1);
  EXPECT_EQ(buttons[0]->GetState(), LAYER_CHECKED + LAYER_HOVER);
  Click(buttons[1]);
  EXPECT_EQ(buttons[0]->GetCheck(), 0);
  EXPECT_EQ(buttons[0]->GetState(), LAYER_NORMAL);
  EXPECT_EQ(buttons[1]->GetCheck(), 1);
}

// host.focus and the button's own focus are cleared first, so the focus flag read afterwards can
// only come from the press. The press goes straight to the button, not through the panel.
TEST_F(LayerTest, PressOnTheCheckedButtonSetsTheFocusFlagAndShowsSix) {
  buttons[0]->SetCheck(1);
  host.focus = nullptr;
  buttons[0]->SetControlFocus(0);
  const MPoint p(buttons[0]->GetRect().left + 5, 25);
  buttons[0]->OnControlLButtonDown(MK_LBUTTON, p);
  EXPECT_EQ(buttons[0]->GetState(), LAYER_CHECKED + LAYER_PRESSED);
  EXPECT_EQ(buttons[0]->IsFocused(), 1);
}

TEST_F(LayerTest, GroupsAreKeptApartAndSetCheckNeverNotifies) {
  // Buttons 2 and 3 move to their own group while 0 and 1 stay in "KeyLayerButton", so checking in
  // one group leaves the other alone.
  buttons[2]->SetGroupName(L"pages");
  buttons[3]->SetGroupName(L"pages");
  Click(buttons[0]);
  Click(buttons[2]);
  EXPECT_EQ(buttons[0]->GetCheck(), 1);  // another group: both stay checked
  EXPECT_EQ(buttons[2]->GetCheck(), 1);
  // Emptied so the check below shows that SetCheck itself sends nothing.
  parent.notes.clear();
  // SetCheck(1) answers 1 and unchecks button 2, its only group mate, but leaves button 0 of the
  // other group checked.
  EXPECT_EQ(buttons[3]->SetCheck(1), 1);
  EXPECT_EQ(buttons[2]->GetCheck(), 0);
  EXPECT_EQ(buttons[0]->GetCheck(), 1);
  EXPECT_TRUE(parent.notes.empty());
  // Disabled: SetCheck changes nothing, SetControlCheck does.
  buttons[1]->SetEnabled(0);
  EXPECT_EQ(buttons[1]->GetState(), LAYER_DISABLED);
  EXPECT_EQ(buttons[1]->SetCheck(1), 0);
  // SetControlCheck skips the enabled test, so a disabled button can be checked and disabled at
  // once, the two flags adding up.
  buttons[1]->SetControlCheck(1);
  EXPECT_EQ(buttons[1]->GetCheck(), 1);
  EXPECT_EQ(buttons[1]->GetState(), LAYER_CHECKED + LAYER_DISABLED);
}

// Ctrl+2 is bound to button 1. Only three notes arrive: space on the focused button 0, the hot
// key, and the hot key again on the disabled button. The first space, sent before any focus,
// answers 0 and reports nothing.
TEST_F(LayerTest, SpaceWhileFocusedAndTheHotKeyCheckAndReportSeven) {
  buttons[1]->SetHotKey('2', kModCtrl);
  EXPECT_EQ(buttons[0]->OnControlKeyDown(VK_SPACE, 1, 0), 0);  // not focused
  buttons[0]->SetControlFocus(1);
  EXPECT_EQ(buttons[0]->OnControlKeyDown(VK_SPACE, 1, 0), 1);
  EXPECT_EQ(buttons[0]->GetCheck(), 1);
  EXPECT_EQ(buttons[1]->OnControlKeyDown('2', 1, kModCtrl), 1);
  // Button 1's hot key checks it and so unchecks button 0 of the same group.
  EXPECT_EQ(buttons[0]->GetCheck(), 0);
  buttons[1]->SetEnabled(0);
  EXPECT_EQ(buttons[1]->OnControlKeyDown('2', 1, kModCtrl), 1);  // reported even when disabled
  ASSERT_EQ(parent.notes.size(), 3u);
  for (const auto& n : parent.notes) {
    EXPECT_EQ(n.code, unsigned{FSN_CHECKCHANGE});
    EXPECT_EQ(n.lparam, 1);
  }
}

TEST_F(LayerTest, SetImageAnswersZeroWithoutAWindowOrPicture) {
  // A button built directly has no manager set, unlike those the panel creates in SetUp.
  KeyLayerButton loose(&parent, 30, MRect(0, 0, 60, 30), L"L");
  EXPECT_EQ(loose.SetImage(L"img_layer.png", 8), 0);
  EXPECT_EQ(buttons[0]->SetImage(L"missing.png", 8), 0);
  AddStrip(skins, "img_layer.png", 60, 30, {kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed});
  EXPECT_EQ(buttons[0]->SetImage(L"img_layer.png", 8), 1);
  // The picture size is one picture of the strip, 60x30, not the whole 480x30 strip.
  EXPECT_EQ(buttons[0]->GetPictureSize(), MSize(60, 30));
}

TEST_F(LayerTest, EachSlotDrawsTheTitleInItsColour) {
  KeyLayerButton* b = buttons[0];
  b->SetTitle(L"\u2588\u2588\u2588");  // full blocks: solid title pixels
  b->SetFontWidth(20);
  Paint(panel);
  cairo_surface_t* cache = b->GetCacheSurface();
  ASSERT_NE(cache, nullptr);
  // All eight states lie side by side in the cache, 60 pixels each, so slot n starts at x = n *
  // 60.
  ASSERT_EQ(cairo_image_surface_get_width(cache), 8 * 60);
  for (int slot = 0; slot < 8; ++slot) {
    // The middle of the slot is title; its corner the background copied from below.
    const uint32_t title = render_test::Pixel(cache, slot * 60 + 30, 15);
    const uint32_t corner = render_test::Pixel(cache, slot * 60 + 1, 1);
    EXPECT_EQ(corner, Opaque(kBackground)) << "slot " << slot;
    const ARGB colour = KeyLayerButton::SlotColour(slot);
    const uint32_t a = colour >> 24;
    auto over = [&](int shift) {
      const uint32_t c = (colour >> shift) & 0xFF, bg = (kBackground >> shift) & 0xFF;
      // Source-over of one channel, where +127 rounds to nearest. For a slot coloured 0xC8FFFFFF,
      // alpha is 200, so red is (255 * 200 + 0x10 * 55 + 127) / 255 = 52007 / 255 = 203.
      return (c * a + bg * (255 - a) + 127) / 255;
    };
    const uint32_t want = 0xFF000000u | over(16) << 16 | over(8) << 8 | over(0);
    for (int shift : {16, 8, 0}) {
      // Only red, green and blue are compared, each within 3.
      EXPECT_NEAR(static_cast<int>((title >> shift) & 0xFF),
                  static_cast<int>((want >> shift) & 0xFF), 3)
          << "slot " << slot;
    }
  }
  // Slot 0 is opaque white and slots 4 and 5 take the manager's select colour. The rest share one
  // translucent white, which is why the blending above matters.
  EXPECT_EQ(KeyLayerButton::SlotColour(0), 0xFFFFFFFFu);
  EXPECT_EQ(KeyLayerButton::SlotColour(4), Manager::GetSelectColor());
  EXPECT_EQ(KeyLayerButton::SlotColour(5), Manager::GetSelectColor());
  for (int slot : {1, 2, 3, 6, 7}) EXPECT_EQ(KeyLayerButton::SlotColour(slot), 0xC8FFFFFFu);
}

// ---- Device list --------------------------------------------------------------------------------

class DeviceListTest : public DrawFixture {
 protected:
  // Rows are 38 high at a pitch of 50 from the control's top. Row(0) therefore lands at x = 50, y
  // = 10 + 19 = 29, the middle of the first row box.
  static constexpr MRect kRect = MRect::FromXYWH(30, 10, 200, 240);
  void SetUp() override {
    // Picture 0 grey for an offline row, picture 1 green for a connected one.
    AddStrip(skins, "img_device_state.png", 60, 38, {kGrey, kGreen});
    list = std::make_unique<CDeviceCtrl>(&parent, 5, kRect, L"");
    list->SetManager(&host);
    list->SetImage(L"img_device_state.png", 2);
    // K1 and K3, added with false, stay out of view until connected, while K2 shows offline. The
    // device types 101, 201 and 301 are what SetDeviceState finds them by.
    list->AddDevice(L"K1", 0, 0, 101, false);
    list->AddDevice(L"K2", 0, 0, 201, true);  // listed while offline
    list->AddDevice(L"K3", 0, 0, 301, false);
  }
  // A point in the row box k (from the top of the control).
  MPoint Row(int k) const { return MPoint(kRect.left + 20, kRect.top + k * 50 + 19); }
  // Sent straight to the list, which has no panel around it here.
  void Click(MPoint p) {
    list->OnMouseMove(0, p);
    list->OnLButtonDown(MK_LBUTTON, p);
    list->OnLButtonUp(0, p);
  }
  std::unique_ptr<CDeviceCtrl> list;
};

TEST_F(DeviceListTest, NothingIsShownOrClickableWithoutAConnectedDevice) {
  Paint(*list);
  EXPECT_EQ(At(Row(0).x, Row(0).y), Opaque(kBackground));
  Click(Row(0));
  EXPECT_TRUE(parent.notes.empty());
  EXPECT_EQ(list->GetCurDeviceType(), 0);
}

// Connected rows draw first: K3 takes row box 0 and K2 row box 1. K1, neither connected nor listed
// while offline, is not drawn at all.
TEST_F(DeviceListTest, ConnectedRowsComeFirstThenOfflineOnesGreyed) {
  list->SetDeviceState(301, DEVICE_CONNECTED);
  EXPECT_EQ(list->GetConnectCount(), 1);
  EXPECT_EQ(list->GetCurDeviceType(), 301);
  Paint(*list);
  EXPECT_EQ(At(Row(0).x, Row(0).y), Opaque(kGreen));             // K3, connected: picture 1
  EXPECT_EQ(At(Row(1).x, Row(1).y), Opaque(kGrey));              // K2, offline: picture 0
  // y = 10 + 40 lies past the 38-pixel first row but before the second row starts at 50.
  EXPECT_EQ(At(Row(0).x, kRect.top + 40), Opaque(kBackground));  // rows 38 high, pitch 50
  EXPECT_EQ(At(Row(2).x, Row(2).y), Opaque(kBackground));        // K1 hidden
  // GetRow follows the order devices were added, so row 0 here is K1.
  EXPECT_EQ(list->GetRow(0).drawn, false);
  // Clicking K2's box makes 201 current even though K2 is offline.
  Click(Row(1));
  ASSERT_EQ(parent.notes.size(), 1u);
  EXPECT_EQ(parent.notes[0].code, unsigned{FSN_LBUTTONDOWN});
  EXPECT_EQ(parent.notes[0].wparam, WPARAM{1});
  EXPECT_EQ(list->GetCurDeviceType(), 201);
}

TEST_F(DeviceListTest, HidingARowKeepsTheCurrentRowAndNoneConnectedAnswersZero) {
  list->SetDeviceState(101, DEVICE_CONNECTED);
  list->SetDeviceState(301, DEVICE_CONNECTED);
  list->SetDeviceState(101, DEVICE_HIDDEN);
  // The current row stays on K3, index 2 in adding order. Hiding K3 as well leaves nothing
  // connected, so the type answers 0.
  EXPECT_EQ(list->GetCurRow(), 2);
  EXPECT_EQ(list->GetCurDeviceType(), 301);
  list->SetDeviceState(301, DEVICE_HIDDEN);
  EXPECT_EQ(list->GetConnectCount(), 0);
  EXPECT_EQ(list->GetCurDeviceType(), 0);
}

TEST_F(DeviceListTest, ResetAllStateForgetsTheConnectedRows) {
  list->SetDeviceState(301, DEVICE_CONNECTED);
  list->ResetAllState();
  EXPECT_EQ(list->GetConnectCount(), 0);
  EXPECT_EQ(list->GetCurDeviceType(), 0);
}

// Hit testing follows the last paint. Once K3 is offline and a repaint draws no row, clicks on
// either row box report nothing.
TEST_F(DeviceListTest, RowsThatTheLastPaintDidNotDrawTakeNoClicks) {
  list->SetDeviceState(301, DEVICE_CONNECTED);
  Paint(*list);
  list->SetDeviceState(301, DEVICE_OFFLINE);  // nothing connected: the next paint draws nothing
  Paint(*list);
  EXPECT_EQ(At(Row(0).x, Row(0).y), Opaque(kBackground));
  Click(Row(0));
  Click(Row(1));
  EXPECT_TRUE(parent.notes.empty());
  list->ClearList();
  EXPECT_EQ(list->GetRowCount(), 0u);
  // ClearList empties the rows and sets the current row to -1.
  EXPECT_EQ(list->GetCurRow(), -1);
}

// ---- Battery ------------------------------------------------------------------------------------

class BatteryTest : public DrawFixture {
 protected:
  // Wide enough for the 44-wide frame plus the charge mark at x = 49 to 60.
  static constexpr MRect kRect = MRect::FromXYWH(10, 10, 79, 28);
  void SetUp() override {
    skins.Add("frame.png", 44, 24, [](cairo_t* cr) { skin_test::Fill(cr, 0, 0, 44, 24, kGrey); });
    // Every column of the level picture its own colour: pixels tell which column was copied.
    skins.Add("level.png", 38, 24, [](cairo_t* cr) {
      // Blue is x * 6, from 0 to 222 over 38 columns, so it fits one byte and differs in every
      // column.
      for (int x = 0; x < 38; ++x) skin_test::Fill(cr, x, 0, 1, 24, 0x00FF00 | (x * 6));
    });
    AddStrip(skins, "charge.png", 12, 20, {kMagenta});
    battery = std::make_unique<BatteryCtrl>(&parent, 6, kRect, L"");
    battery->SetManager(&host);
    EXPECT_EQ(battery->SetImage(L"frame.png", 1), 1);
    EXPECT_EQ(battery->SetBatteryIcon(L"level.png", L"charge.png"), 1);
  }
  // Which level picture column shows at control column x (-1: none).
  int SourceColumn(int x) {
    const uint32_t p = At(kRect.left + x, kRect.top + 10);
    // Red 0 with green 0xFF marks a level pixel; the background 0x102030 and the grey frame fail
    // this test and give -1. Dividing blue by 6 then undoes the encoding: blue 72 is column 12.
    if ((p & 0xFFFF00) != 0x00FF00) return -1;
    return static_cast<int>(p & 0xFF) / 6;
  }
  std::unique_ptr<BatteryCtrl> battery;
};

// After SetUp the host's fast-timer list holds exactly one control, the battery.
TEST_F(BatteryTest, InitControlJoinsTheFastTimer) {
  ASSERT_EQ(host.fast_timer.size(), 1u);
  EXPECT_EQ(host.fast_timer[0], battery.get());
}

TEST_F(BatteryTest, LevelsSwitchSegmentsExactlyAt25_50And75) {
  // Segment width (38 - 6) / 4 = 8, pitch 9: segments at 3, 12, 21 and 30.
  ASSERT_EQ(battery->SegmentWidth(), 8);
  struct Case {
    int level;
    int segments;
  };
  // Cases sit on both sides of each threshold: 24 shows none, 25 to 49 two segments, 50 to 74
  // three, and 75 and above four, so no level shows one. At level 50, columns 3-10, 12-19 and
  // 21-28 copy the same columns of the picture and 30-37 stay empty.
  for (const Case& c : {Case{24, 0}, Case{25, 2}, Case{49, 2}, Case{50, 3}, Case{74, 3},
                        Case{75, 4}, Case{100, 4}}) {
    battery->SetBatteryInfo(c.level, 0);
    Paint(*battery);
    for (int i = 0; i < 4; ++i) {
      const int x = 3 + 9 * i;
      const bool shown = i < c.segments;
      // The first three copy their own columns, the fourth the columns from 3p - 2 = 25.
      const int source = i == 3 ? 25 : x;
      for (int dx = 0; dx < 8; ++dx)
        EXPECT_EQ(SourceColumn(x + dx), shown ? source + dx : -1)
            << "level " << c.level << " segment " << i << " column " << dx;
      // Column x + 8 is the one-pixel gap before the next segment and stays empty at every level.
      EXPECT_EQ(SourceColumn(x + 8), -1) << "gap after segment " << i;
    }
    // Below 25 the red bar at (4, 3), 8 wide and 24 - 5 high.
    const bool red = c.segments == 0;
    // These four pixels bound the bar. (4,3) and (11,21) are its opposite corners, while (12,10)
    // is one column right of it and (4,22) one row below, so the bar covers exactly x 4-11 and y
    // 3-21.
    EXPECT_EQ(At(kRect.left + 4, kRect.top + 3) == Opaque(0xFF0000), red) << c.level;
    EXPECT_EQ(At(kRect.left + 11, kRect.top + 21) == Opaque(0xFF0000), red) << c.level;
    EXPECT_NE(At(kRect.left + 12, kRect.top + 10), Opaque(0xFF0000)) << c.level;
    EXPECT_NE(At(kRect.left + 4, kRect.top + 22), Opaque(0xFF0000)) << c.level;
  }
  battery->SetBatteryInfo(-1, 0);  // unknown: nothing
  Paint(*battery);
  EXPECT_EQ(SourceColumn(3), -1);
  // At level -1, (4,3) shows the grey frame, so an unknown level draws no red bar either.
  EXPECT_EQ(At(kRect.left + 4, kRect.top + 3), Opaque(kGrey));
}

TEST_F(BatteryTest, ChargingShowsTheMarkBesideTheFrame) {
  battery->SetBatteryInfo(60, 1);
  Paint(*battery);
  // At x = 44 + 5, y = (28 - 20) / 2.
  EXPECT_EQ(At(kRect.left + 49, kRect.top + 4), Opaque(kMagenta));
  // The 12x20 mark covers x 49-60 and y 4-23, so (60,23) is its last pixel; column 48 stays
  // background.
  EXPECT_EQ(At(kRect.left + 60, kRect.top + 23), Opaque(kMagenta));
  EXPECT_EQ(At(kRect.left + 48, kRect.top + 10), Opaque(kBackground));
  battery->SetBatteryInfo(60, 0);
  Paint(*battery);
  EXPECT_EQ(At(kRect.left + 49, kRect.top + 4), Opaque(kBackground));
}

TEST_F(BatteryTest, OnlyAChangeAsksForARedraw) {
  // Cleared so only redraw requests from the calls below count.
  parent.updates.clear();
  battery->SetBatteryInfo(100, 0);  // the defaults
  EXPECT_TRUE(parent.updates.empty());
  // A real change gives exactly one update, and GetLevel reads the new value.
  battery->SetBatteryInfo(80, 0);
  EXPECT_EQ(parent.updates.size(), 1u);
  EXPECT_EQ(battery->GetLevel(), 80);
  EXPECT_EQ(battery->SetImage(L"missing.png", 1), 0);
}

// ---- Upgrade and download buttons ---------------------------------------------------------------

class UpgradeTest : public DrawFixture {
 protected:
  // The download button sits 50 below at (20,70), so the two buttons never overlap and a click on
  // one moves the pointer off the other.
  static constexpr MRect kRect = MRect::FromXYWH(20, 20, 100, 30);
  void SetUp() override {
    AddStrip(skins, "btn.png", 100, 30, {kGrey, kGreen, kBlue, kYellow});
    panel.SetManager(&host);
    upgrade = dynamic_cast<UpgradeButton*>(panel.CreateControl(L"UpgradeButton", 3, kRect, L""));
    download = dynamic_cast<DownloadButton*>(
        panel.CreateControl(L"DownloadButton", 4, kRect.Offset(0, 50), L""));
    ASSERT_NE(upgrade, nullptr);
    ASSERT_NE(download, nullptr);
  }
  // The point (50,20) inside the button lies clear of the badge, which spans x 84-99 and y 0-15.
  void Click(MControl* c) {
    const MPoint p(c->GetRect().left + 50, c->GetRect().top + 20);
    panel.OnMouseMove(0, p);
    panel.OnLButtonDown(MK_LBUTTON, p);
    panel.OnLButtonUp(0, p);
  }
  // A pixel of a slot of a button's cache strip.
  static uint32_t Slot(MControl* c, int slot, int x, int y) {
    // Slots lie side by side, each as wide as the control, so slot 2 of a 100-wide button starts
    // at x = 200.
    return render_test::Pixel(c->GetCacheSurface(), slot * c->GetRect().Width() + x, y);
  }

  MPanel panel{&parent, 1, MRect(0, 0, 300, 200)};
  UpgradeButton* upgrade = nullptr;
  DownloadButton* download = nullptr;
};

// Three clicks give six notes, alternating 1 on press and 2 on release. The download button keeps
// reporting while a progress of 40 is set.
TEST_F(UpgradeTest, BothReportOneOnPressAndTwoOnRelease) {
  Click(upgrade);
  EXPECT_EQ(upgrade->GetState(), BUTTON_HOVER);
  Click(download);
  download->SetDownloadProcess(40);
  Click(download);
  ASSERT_EQ(parent.notes.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(parent.notes[i].code, i % 2 ? 2u : 1u) << i;
  EXPECT_EQ(upgrade->GetState(), BUTTON_NORMAL);  // the pointer left it for the other button
}

TEST_F(UpgradeTest, TheBadgeShowsInAllFourStates) {
  upgrade->SetImage(L"btn.png", 4);
  upgrade->SetUpgradeStatus(1);
  EXPECT_EQ(upgrade->GetUpgradeStatus(), 1);
  Paint(panel);
  const MRect disc = upgrade->BadgeRect();
  // The badge rectangle is in the control's own coordinates: a 16x16 disc at the top-right corner
  // of the 100-wide button.
  ASSERT_EQ(disc, MRect(84, 0, 100, 16));
  for (int slot = 0; slot < 4; ++slot) {
    // The disc's left and bottom edges (outside the "1") are red, its corner box is not.
    EXPECT_EQ(Slot(upgrade, slot, 86, 8), Opaque(0xFF0000)) << slot;
    EXPECT_EQ(Slot(upgrade, slot, 92, 14), Opaque(0xFF0000)) << slot;
    // (84,0) lies in the disc's bounding box but outside the round disc, and (82,8) lies left of
    // it.
    EXPECT_NE(Slot(upgrade, slot, 84, 0), Opaque(0xFF0000)) << slot;
    EXPECT_NE(Slot(upgrade, slot, 82, 8), Opaque(0xFF0000)) << slot;
  }
  upgrade->SetUpgradeStatus(0);
  Paint(panel);
  for (int slot = 0; slot < 4; ++slot) EXPECT_NE(Slot(upgrade, slot, 86, 8), Opaque(0xFF0000));
}

TEST_F(UpgradeTest, WithoutASkinALongTitleKeepsClearOfTheBadge) {
  // A title of eight full blocks is solid wherever drawn, so any title pixel at column 83 would
  // show.
  upgrade->SetTitle(L"\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588");
  upgrade->SetUpgradeStatus(1);
  Paint(panel);
  // Between the title and the disc stays the background.
  for (int y = 2; y < 28; ++y) EXPECT_EQ(Slot(upgrade, 0, 83, y), Opaque(kBackground)) << y;
}

TEST_F(UpgradeTest, DownloadAtZeroIsAPushButtonAndAboveShowsTheBar) {
  download->SetImage(L"btn.png", 4);
  Paint(panel);
  // With no progress the button keeps all four state pictures.
  EXPECT_EQ(download->SlotCount(), 4);
  EXPECT_EQ(Slot(download, 1, 50, 2), Opaque(kGreen));  // the hover picture
  download->SetDownloadProcess(1);
  Paint(panel);
  // Any progress above 0 collapses the cache to one slot that draws the bar. BarWidth(1) is 1
  // pixel because the button is 100 wide, one pixel per percent.
  EXPECT_EQ(download->SlotCount(), 1);
  EXPECT_EQ(download->BarWidth(1), 1);
  EXPECT_EQ(Slot(download, 0, 0, 2), Opaque(kGreen));  // picture 1 over 1 pixel
  EXPECT_EQ(Slot(download, 0, 1, 2), Opaque(kGrey));   // picture 0 beyond
  for (int percent : {37, 100, 250}) {
    download->SetDownloadProcess(percent);
    Paint(panel);
    const int bar = std::min(percent, 100);  // past 100 the bar stops at the button's end
    EXPECT_EQ(download->GetDownloadProcess(), bar);
    // For 37, pixel 36 is green and pixel 37 grey. For 100 and 250 the last pixel, 99, is green
    // and nothing lies beyond it to check.
    EXPECT_EQ(Slot(download, 0, bar - 1, 2), Opaque(kGreen)) << percent;
    if (bar < 100) EXPECT_EQ(Slot(download, 0, bar, 2), Opaque(kGrey)) << percent;
  }
  // A state change keeps the single picture.
  const MPoint p(download->GetRect().left + 5, download->GetRect().top + 5);
  panel.OnMouseMove(0, p);
  // The pointer's move changes the button's state, but the shown slot stays 0 while a progress is
  // set.
  EXPECT_EQ(download->ShownSlot(), 0);
}

}  // namespace
