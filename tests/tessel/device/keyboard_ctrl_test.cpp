// The keyboard control without a window: registration, the key list, per-key operations,
// the preview timer (ticks delivered by the test), clicks, the selection frame and placement.
#include <cairo.h>
#include <gtest/gtest.h>

#include <vector>

#include "tessel/core/control_factory.h"
#include "tessel/device/keyboard_test_support.h"

using keyboard_test::KeyboardFixture;

namespace {

class KeyboardCtrlTest : public KeyboardFixture {
 protected:
  // Delivers fast-timer ticks until the frame moves; answers how many it took (0: never
  // within the bound).
  int TicksToNextFrame(int bound = 20) {
    const int start = kb->GetCurrentFrame();
    for (int t = 1; t <= bound; ++t) {
      kb->OnTimer();
      if (kb->GetCurrentFrame() != start) return t;
    }
    return 0;
  }
  const control_test::Notification& LastNote() const { return parent.notes.back(); }
};

TEST(KeyboardCtrlRegistration, CreatedByNameInBothScopesAndTicksOnce) {
  control_test::RecordingParent parent;
  control_test::RecordingHost host;
  for (auto scope : {ControlFactory::kTopLevel, ControlFactory::kPanel}) {
    std::unique_ptr<MControl> c(ControlFactory::Create(scope, L"KeyboardCtrl", &parent, 3,
                                                       MRect(0, 0, 100, 50), L"", 1, 1));
    ASSERT_NE(dynamic_cast<KeyboardCtrl*>(c.get()), nullptr);
    EXPECT_STREQ(c->GetClassNameW(), L"FSControl");
  }
  // A panel attaches what it creates twice (created, then listed): the control still joins
  // the fast timer once, or the preview would run at twice its speed.
  MPanel panel(&parent, 1, MRect(0, 0, 400, 300));
  panel.SetManager(&host);
  MControl* kb = panel.CreateControl(L"KeyboardCtrl", 4, MRect(0, 0, 300, 200));
  ASSERT_NE(kb, nullptr);
  EXPECT_EQ(std::count(host.fast_timer.begin(), host.fast_timer.end(), kb), 1);
}

TEST_F(KeyboardCtrlTest, PreviewSpeedsGiveTicksPerFrame) {
  AddGrid(10);
  const std::vector<uint8_t> data(30, 200);  // three frames
  kb->SetLightModeData(data.data(), static_cast<int>(data.size()));
  kb->SetKeyboardCtrlMode(KBMODE_LIGHT);
  const struct {
    int speed;
    int ticks;
  } kCases[] = {{0, 5}, {1, 4}, {2, 3}, {3, 2}, {4, 1}, {7, 1}, {-1, 1}};
  for (const auto& c : kCases) {
    kb->SetLightSpeed(c.speed);
    const size_t updates = parent.updates.size();
    EXPECT_EQ(TicksToNextFrame(), c.ticks) << "speed " << c.speed;
    EXPECT_EQ(TicksToNextFrame(), c.ticks) << "speed " << c.speed;
    // One repaint per frame, not per tick.
    EXPECT_EQ(parent.updates.size(), updates + 2) << "speed " << c.speed;
  }
}

TEST_F(KeyboardCtrlTest, EightyEightKeysAndEightHundredEightyBytesGiveTenFramesThatWrap) {
  AddGrid(88);
  const std::vector<uint8_t> data(880, 1);
  kb->SetLightModeData(data.data(), 880);
  kb->SetKeyboardCtrlMode(KBMODE_LIGHT);
  kb->SetLightSpeed(4);
  EXPECT_EQ(kb->GetFrameCount(), 10);
  for (int i = 0; i < 9; ++i) kb->OnTimer();
  EXPECT_EQ(kb->GetCurrentFrame(), 9);
  kb->OnTimer();
  EXPECT_EQ(kb->GetCurrentFrame(), 0);
  EXPECT_TRUE(kb->IsTimerDriven());
}

TEST_F(KeyboardCtrlTest, TimerOutsideModeLightOrWithoutFramesAdvancesNothing) {
  const std::vector<uint8_t> data(100, 9);
  // Before any key: no frames and nothing to divide by.
  kb->SetLightModeData(data.data(), 100);
  kb->SetKeyboardCtrlMode(KBMODE_LIGHT);
  EXPECT_EQ(kb->GetFrameCount(), 0);
  EXPECT_EQ(kb->OnControlTimer(), 0);
  // The frames follow the keys that arrive later.
  AddGrid(10);
  EXPECT_EQ(kb->GetFrameCount(), 10);
  kb->SetKeyboardCtrlMode(KBMODE_USER_LIGHT);
  const size_t updates = parent.updates.size();
  EXPECT_EQ(kb->OnControlTimer(), 1);
  EXPECT_EQ(kb->GetCurrentFrame(), 0);
  EXPECT_EQ(parent.updates.size(), updates);
  // Light data shorter than one frame animates nothing; a length of 0 empties it.
  kb->SetKeyboardCtrlMode(KBMODE_LIGHT);
  kb->SetLightModeData(data.data(), 9);
  EXPECT_EQ(kb->GetFrameCount(), 0);
  kb->SetLightModeData(data.data(), 0);
  EXPECT_EQ(kb->GetFrameCount(), 0);
}

TEST_F(KeyboardCtrlTest, ReloadingTheKeysRecountsFramesAndIndexesByPosition) {
  AddGrid(10);
  const std::vector<uint8_t> data(20, 50);  // two frames of ten keys
  kb->SetLightModeData(data.data(), 20);
  kb->SetKeyboardCtrlMode(KBMODE_LIGHT);
  kb->OnTimer();
  EXPECT_EQ(kb->GetCurrentFrame(), 1);
  kb->ClearItem();
  EXPECT_EQ(kb->AddKeyItem(L"A", L"A", 1, MRect(0, 0, 40, 40)), 0);
  EXPECT_EQ(kb->AddKeyItem(L"B", L"B", 2, MRect(50, 0, 90, 40)), 1);
  EXPECT_EQ(kb->GetFrameCount(), 10);  // 20 bytes of two keys
  kb->ClearItem();
  AddGrid(30);
  EXPECT_EQ(kb->GetFrameCount(), 0);  // less than one frame of thirty keys
  EXPECT_EQ(kb->GetCurrentFrame(), 0);
  // Drawing the preview reads only bytes the table has (AddressSanitizer watches this).
  cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 620, 340);
  cairo_t* cr = cairo_create(canvas);
  kb->Draw(cr, kRect);
  cairo_destroy(cr);
  cairo_surface_destroy(canvas);
  std::vector<int> indexes;
  for (const KEY_INFO* k : kb->GetKeyItems()) indexes.push_back(k->index);
  EXPECT_EQ(indexes.front(), 0);
  EXPECT_EQ(indexes.back(), 29);
}

TEST_F(KeyboardCtrlTest, ClicksNotifyIndexAndValueOrMinusOneAndZero) {
  AddGrid(12, 100);
  Click(KeyCentre(11));
  EXPECT_EQ(LastNote().code, FSN_CLICK);
  EXPECT_EQ(LastNote().wparam, 11u);
  EXPECT_EQ(LastNote().lparam, 111);
  EXPECT_EQ(kb->GetCurrentKeyValue(), 111u);
  Click(KeyCentre(3), true);
  EXPECT_EQ(LastNote().code, FSN_RCLICK);
  EXPECT_EQ(LastNote().wparam, 3u);
  EXPECT_EQ(LastNote().lparam, 103);

  const WPARAM none = static_cast<WPARAM>(-1);
  // Pressed on a key, released outside the control.
  Move(KeyCentre(2));
  kb->OnLButtonDown(MK_LBUTTON, KeyCentre(2));
  kb->OnLButtonUp(0, MPoint(kRect.right + 5, kRect.top + 5));
  EXPECT_EQ(LastNote().code, FSN_CLICK);
  EXPECT_EQ(LastNote().wparam, none);
  EXPECT_EQ(LastNote().lparam, 0);
  // Released between keys: no key selected.
  const MPoint gap(KeyOnWindow(0).right + 5, KeyOnWindow(0).top + 5);
  Click(gap, true);
  EXPECT_EQ(LastNote().code, FSN_RCLICK);
  EXPECT_EQ(LastNote().wparam, none);
  EXPECT_EQ(LastNote().lparam, 0);
  // A selection left over from keys that are gone counts as no key.
  Move(KeyCentre(11));
  kb->OnLButtonDown(MK_LBUTTON, KeyCentre(11));
  kb->ClearItem();
  AddGrid(5, 100);
  kb->OnLButtonUp(0, KeyCentre(11));
  EXPECT_EQ(LastNote().wparam, none);
  EXPECT_EQ(LastNote().lparam, 0);
}

TEST_F(KeyboardCtrlTest, UserLightClickTogglesBetweenCustomColourAndOff) {
  AddGrid(3);
  kb->SetKeyboardCtrlMode(KBMODE_USER_LIGHT);
  kb->SetCustomColor(0x123456);
  EXPECT_EQ(kb->GetKeyColor(2), 0x00E1FFu);
  Click(KeyCentre(1));
  EXPECT_EQ(kb->GetKeyColor(2), 0x123456u);
  Click(KeyCentre(1));
  EXPECT_EQ(kb->GetKeyColor(2), 0u);
  Click(KeyCentre(1));
  EXPECT_EQ(kb->GetKeyColor(2), 0x123456u);
  // Other modes leave the colour alone.
  kb->SetKeyboardCtrlMode(KBMODE_CUSTOM);
  Click(KeyCentre(1));
  EXPECT_EQ(kb->GetKeyColor(2), 0x123456u);
}

TEST_F(KeyboardCtrlTest, SelectionFrameChecksKeysUnderItAndNothingWhenNarrow) {
  AddGrid(30);
  kb->SetKeyboardCtrlMode(KBMODE_USER_LIGHT);
  kb->EnableFrameSelect(1);
  kb->SetCustomColor(0x0000FF);
  kb->SetKeyCheck(30, 1);
  kb->SetKeyCheck(5, 1);
  const MPoint start = KeyCentre(0);
  Move(start);
  kb->OnLButtonDown(MK_LBUTTON, start);
  // Moves of 20 pixels or less along both axes are ignored.
  Move(MPoint(start.x + 20, start.y + 20), MK_LBUTTON);
  EXPECT_FALSE(kb->IsFrameSelecting());
  EXPECT_EQ(kb->GetCheckItemCount(), 2);
  // A frame 5 pixels wide selects nothing and unchecks every key.
  Move(MPoint(start.x + 5, start.y + 60), MK_LBUTTON);
  EXPECT_TRUE(kb->IsFrameSelecting());
  EXPECT_EQ(kb->GetCheckItemCount(), 0);
  // Wider: keys 0, 1, 10 and 11 meet the frame and take the custom colour.
  Move(MPoint(start.x + 60, start.y + 60), MK_LBUTTON);
  EXPECT_EQ(kb->GetCheckItemCount(), 4);
  std::vector<uint32_t> checked;
  for (const KEY_INFO* k : kb->GetKeyItems())
    if (k->checked) checked.push_back(k->key_value);
  EXPECT_EQ(checked, (std::vector<uint32_t>{1, 2, 11, 12}));
  EXPECT_EQ(kb->GetKeyColor(12), 0x0000FFu);
  EXPECT_EQ(kb->GetKeyColor(13), 0x00E1FFu);
  // Ending the drag keeps the frame's colour on the key it started from.
  kb->OnLButtonUp(0, MPoint(start.x + 60, start.y + 60));
  EXPECT_FALSE(kb->IsFrameSelecting());
  EXPECT_EQ(kb->GetKeyColor(1), 0x0000FFu);
  EXPECT_EQ(kb->GetCheckItemCount(), 4);
  // A plain move afterwards (no button) only hovers.
  Move(MPoint(start.x + 200, start.y + 100));
  EXPECT_EQ(kb->GetCheckItemCount(), 4);
}

TEST_F(KeyboardCtrlTest, EqualKeyValuesAffectOnlyTheFirstKey) {
  kb->AddKeyItem(L"A", L"Alpha", 9, MRect(0, 0, 40, 40));
  kb->AddKeyItem(L"B", L"Beta", 9, MRect(50, 0, 90, 40));
  kb->SetKeyColor(9, 0x010203);
  kb->SetKeyCheck(9, 1);
  kb->SetKeyDesc(9, L"Nine");
  kb->SetTipKey(9, L"T", L"X");
  const std::vector<KEY_INFO*> keys = kb->GetKeyItems();
  EXPECT_EQ(keys[0]->colour, 0x010203u);
  EXPECT_EQ(keys[0]->checked, 1);
  EXPECT_EQ(keys[0]->label, L"Nine");
  EXPECT_EQ(keys[0]->description, L"Nine");
  EXPECT_EQ(keys[0]->tip_title, L"T");
  EXPECT_EQ(keys[1]->colour, 0x00E1FFu);
  EXPECT_EQ(keys[1]->checked, 0);
  EXPECT_EQ(keys[1]->label, L"B");
  EXPECT_TRUE(keys[1]->tip_title.empty());
  EXPECT_EQ(kb->GetKeyColor(9), 0x010203u);
  EXPECT_EQ(kb->GetKeyColor(10), 0u);  // no such key
  kb->SetKeyColor(10, 0xFFFFFF);       // does nothing
  kb->ResetTipKey();
  EXPECT_TRUE(keys[0]->tip_title.empty());
}

TEST_F(KeyboardCtrlTest, BulkColourAndCheckOperations) {
  AddGrid(4);
  kb->SetKeyCheck(2, 1);
  kb->SetKeyCheck(3, 1);
  kb->SetSelectItem(0);
  kb->SetAllSelectColor(0x0A0B0C);
  EXPECT_EQ(kb->GetKeyColor(1), 0x0A0B0Cu);  // selected
  EXPECT_EQ(kb->GetKeyColor(3), 0x0A0B0Cu);  // checked
  EXPECT_EQ(kb->GetKeyColor(4), 0x00E1FFu);
  kb->ResetAllItemCheck(1);
  EXPECT_EQ(kb->GetCheckItemCount(), 4);
  EXPECT_EQ(kb->GetSelectIndex(), -1);
  kb->ResetAllItemCheck();
  EXPECT_EQ(kb->GetCheckItemCount(), 0);
  kb->SetLightModeColor(1, 0x123456);
  EXPECT_EQ(kb->GetKeyColor(4), 0xFFFFFFu);
  kb->SetLightModeColor(0, 0x123456);
  EXPECT_EQ(kb->GetKeyColor(4), 0x123456u);
  // A new music brightness turns every key cyan; the same one changes nothing.
  kb->SetMusicBrightness(128);
  EXPECT_EQ(kb->GetKeyColor(1), 0xFFFF00u);
  kb->SetKeyColor(1, 0x1);
  kb->SetMusicBrightness(128);
  EXPECT_EQ(kb->GetKeyColor(1), 0x1u);
  EXPECT_EQ(kb->GetMusicBrightness(), 128);
}

TEST_F(KeyboardCtrlTest, HoverRepaintsUnlessTheTimerDrivesTheControl) {
  AddGrid(3);
  kb->SetKeyboardCtrlMode(KBMODE_CUSTOM);
  size_t updates = parent.updates.size();
  Move(KeyCentre(0));
  EXPECT_EQ(kb->GetHoverIndex(), 0);
  EXPECT_EQ(parent.updates.size(), updates + 1);
  Move(MPoint(kRect.left - 5, kRect.top));  // outside
  EXPECT_EQ(kb->GetHoverIndex(), -1);
  kb->OnTimer();  // a tick marks the control as driven by the timer
  updates = parent.updates.size();
  Move(KeyCentre(2));
  EXPECT_EQ(kb->GetHoverIndex(), 2);
  kb->OnLButtonDown(MK_LBUTTON, KeyCentre(2));
  EXPECT_EQ(kb->GetSelectIndex(), 2);
  EXPECT_EQ(parent.updates.size(), updates);
}

TEST_F(KeyboardCtrlTest, SetWidthAndHeightCentresThePicture) {
  EXPECT_EQ(kb->GetPictureOrigin(), MPoint(6, 6));
  kb->SetWidthAndHeight(400, 150);
  EXPECT_EQ(kb->GetPictureOrigin(), MPoint(100, 0));  // (600 - 400) / 2
  EXPECT_EQ(kb->GetRealRect(MRect(1, 2, 3, 4)), MRect(101, 2, 103, 4));
  kb->SetRect(MRect(0, 0, 800, 200));
  EXPECT_EQ(kb->GetPictureOrigin(), MPoint(200, 0));
  // Without a rectangle the origin waits for one.
  KeyboardCtrl empty(&parent, 8, MRect());
  empty.SetWidthAndHeight(400, 150);
  EXPECT_EQ(empty.GetPictureOrigin(), MPoint(6, 6));
  empty.SetRect(MRect(0, 0, 500, 200));
  EXPECT_EQ(empty.GetPictureOrigin(), MPoint(50, 0));
}

TEST_F(KeyboardCtrlTest, MissingPictureAndIconLeaveThemOut) {
  EXPECT_FALSE(kb->SetKeyboardImage(L"no_such_keyboard.png"));
  EXPECT_FALSE(kb->HasKeyboardImage());
  kb->AddKeyItem(L"A", L"A", 1, MRect(0, 0, 40, 40), L"icon/no_such_icon.png");
  EXPECT_EQ(kb->GetKeyItems()[0]->icon, nullptr);
  EXPECT_EQ(kb->GetKeyItems()[0]->icon_width, 0);
}

}  // namespace
