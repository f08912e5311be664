// The lighting page built in a dialog on the headless back end over the lighting rules, a
// fresh database and a simulated keyboard of each family run by the worker: the mode list
// shows the shipped layout's modes, clicks, drags and typing on the controls reach the rules,
// the picture paints, and the keyboard follows.
#include "app/pages/light_page.h"

#include <gtest/gtest.h>

#include "light_page_fixture.h"

#include <set>

#include "app/lighting_tasks.h"
#include "app/task_codes.h"
#include "device/description_loader.h"
#include "lighting/default_key_lights.h"
#include "lighting/lighting_rules.h"
#include "platform/language_text.h"
#include "support/artefact_dir.h"
#include "support/headless_window_test.h"
#include "support/page_host.h"
#include "support/settings_home.h"
#include "support/worker_rig.h"
#include "tessel/controls/ccheck_button.h"
#include "tessel/controls/ccolor_button.h"
#include "tessel/controls/circle_palette.h"
#include "tessel/controls/cradio_button.h"
#include "tessel/controls/dlist_box.h"
#include "tessel/controls/medit.h"
#include "tessel/controls/mslider.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/device/keyboard_ctrl.h"

namespace {

class LightPageTest : public LightPageFixture {
 protected:
  // The shipped model of the family, its keyboard plugged and found, the page open on it.
  void Start(int deviceType) {
    rig_.monitor.SetDeviceType(deviceType);
    rig_.hid.SetDeviceTypeFilter(deviceType);
    device_ = rig_.Plug(deviceType, SimConnection::Cable);
    rig_.queue.Append(TASK_STARTUP);
    rig_.Drain();
    ASSERT_TRUE(rig_.monitor.State().keyboardPresent);
    RegisterLightingTasks(rules_, rig_.tasks);
    page_.SetRules(&rules_);
    ASSERT_TRUE(host_.Open(page_));
    LightPictureForwarder forwarder{page_};
    DescriptionLoader(model_, L"" VANTOR_PROGRAM_DIR, &forwarder).LoadDeviceList(deviceType);
    ASSERT_EQ(model_.device_type, deviceType);
    page_.SetSliderMaxima(model_.brightnessMax, model_.speedMax);
    InitDefaultKeyLights(store, 1);
    // The worker runs what the page queued while its wait dialog is shown.
    backend->SetIdleHook([this] {
      if (WindowSystem::Get().FindWindowW(L"TesselClient", L"WaitDlg")) rig_.Drain();
    });
    rules_.RefreshLightModes();
    Pump();
  }

  MRect RectOf(unsigned id) { return host_.GetControl(id)->GetRect(); }
  MPoint Centre(unsigned id) {
    const MRect r = RectOf(id);
    return MPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void ClickOn(unsigned id) {
    const MPoint p = Centre(id);
    backend->Click(host_.GetSafeHwnd(), p.x, p.y);
    Pump();
  }
  bool Shown(unsigned id) { return host_.GetControl(id)->IsVisible() != 0; }
  // Chooses the mode list's item of the mode.
  void ChooseMode(int mode) {
    auto* list = host_.Control<DListBox>(kLightModeList);
    for (int i = 0; i < list->GetItemCount(); ++i) {
      if (list->GetItemData(i) != mode) continue;
      list->SetCurSel(i);
      page_.OnNotify(kLightModeList, FSN_CLICK, static_cast<WPARAM>(i), 0);
      Pump();
      rig_.Drain();
      return;
    }
    FAIL() << "no item for mode " << mode;
  }
  // Press, `moves` moves from `from` to `to`, release: a drag as a hand makes it. `during`
  // runs half way (the worker's send around which the window goes disabled and back).
  void Drag(MPoint from, MPoint to, int moves, const std::function<void()>& during = nullptr) {
    HWND w = host_.GetSafeHwnd();
    backend->MouseMove(w, from.x, from.y);
    backend->LButtonDown(w, from.x, from.y);
    Pump();
    for (int i = 1; i <= moves; ++i) {
      backend->MouseMove(w, from.x + (to.x - from.x) * i / moves,
                         from.y + (to.y - from.y) * i / moves);
      Pump();
      if (i == moves / 2 && during) during();
    }
    backend->LButtonUp(w, to.x, to.y);
    Pump();
  }
  SimKeyboardState Keyboard() { return device_->Keyboard()->State(); }
  LightData Row(int mode) {
    LightData row;
    EXPECT_TRUE(store.GetLight(rules_.CurrentProfile(), mode, row));
    return row;
  }
  void Snapshot(const std::string& name) {
    host_.InvalidateRect();
    Pump();
    EXPECT_TRUE(backend->SaveFrame(host_.GetSafeHwnd(), test_support::ArtefactPath(name)));
  }

  std::shared_ptr<SimulatedDevice> device_;
};

class LightPageFamilyTest : public LightPageTest, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(LightPageFamilyTest, EveryShippedModeShowsWhatItsCapsAskAndTheKeyboardTakesIt) {
  {
    const int deviceType = GetParam();
    Start(deviceType);
    for (unsigned id = kLightBackground; id <= kLightDefaultColourLast; ++id)
      if (id != 105) EXPECT_NE(host_.GetControl(id), nullptr) << id;
    auto* list = host_.Control<DListBox>(kLightModeList);
    ASSERT_EQ(list->GetItemCount(), static_cast<int>(model_.lightModes.size()));
    EXPECT_EQ(list->GetItemText(0), LoadText(kDialogTexts, 800));
    EXPECT_EQ(list->GetCurData(), model_.defaultLightMode);

    for (const LightModeDescriptor& mode : model_.lightModes) {
      ChooseMode(mode.mode);
      const int caps = mode.attribute;
      EXPECT_EQ(Shown(kLightBrightness), (caps & LIGHT_CAP_BRIGHTNESS) != 0) << mode.mode;
      EXPECT_EQ(Shown(kLightSpeed), (caps & LIGHT_CAP_SPEED) != 0) << mode.mode;
      EXPECT_EQ(Shown(kLightDirectionLabel), (caps & (LIGHT_CAP_DIR_LR | LIGHT_CAP_DIR_UD)) != 0);
      EXPECT_EQ(Shown(kLightLeft), (caps & LIGHT_CAP_DIR_LR) != 0);
      EXPECT_EQ(Shown(kLightUp), (caps & LIGHT_CAP_DIR_UD) && !(caps & LIGHT_CAP_DIR_LR));
      EXPECT_EQ(Shown(kLightPresetFirst), (caps & LIGHT_CAP_COLOURS) != 0);
      EXPECT_EQ(Shown(kLightGradientFirst), (caps & LIGHT_CAP_GRADIENTS) != 0);
      EXPECT_EQ(Shown(kLightPalette), (caps & (LIGHT_CAP_PALETTE | LIGHT_CAP_PER_KEY)) != 0);
      EXPECT_EQ(Shown(kLightApply), (caps & LIGHT_CAP_PER_KEY) != 0);
      EXPECT_EQ(store.GetActiveLightMode(1), mode.mode);
      if (!(caps & (LIGHT_CAP_MUSIC | LIGHT_CAP_SCREEN)))
        EXPECT_EQ(Keyboard().lighting.mode, mode.mode) << mode.mode;
    }
    // One picture per distinct set of caps.
    std::set<int> pictured;
    for (const LightModeDescriptor& mode : model_.lightModes) {
      if (!pictured.insert(mode.attribute).second) continue;
      ChooseMode(mode.mode);
      Snapshot("light_page_" + std::to_string(deviceType) + "_caps_" +
               std::to_string(mode.attribute) + ".png");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Families, LightPageFamilyTest, ::testing::Values(301, 201, 101));

TEST_F(LightPageTest, ABrightnessDragStoresWhereItEndsAndSurvivesTheWindowGoingDisabled) {
  Start(301);
  ChooseMode(1);
  const MRect slider = RectOf(kLightBrightness);
  auto* brightness = host_.Control<MSlider>(kLightBrightness);
  brightness->SetProgress(1);
  Pump();
  const MRect thumb = brightness->GetThumbRect();
  const MPoint from((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
  // The worker disables the window around a send and enables it again; the drag goes on.
  Drag(from, MPoint(slider.right - 2, from.y), 60, [this] {
    host_.EnableWindow(false);
    Pump();
    host_.EnableWindow(true);
    Pump();
  });
  EXPECT_EQ(brightness->GetProgress(), model_.brightnessMax);
  EXPECT_EQ(Row(1).brightness, model_.brightnessMax);
  rig_.Drain();
  EXPECT_EQ(Keyboard().lighting.brightness, model_.brightnessMax);
}

// A layout whose sliders have one position: the slider works and stores it.
TEST_F(LightPageTest, ASliderWhoseMaximumIsItsMinimumStillWorks) {
  Start(301);
  page_.SetSliderMaxima(1, 1);
  ChooseMode(2);  // brightness and speed
  for (unsigned id : {kLightBrightness, kLightSpeed}) {
    ASSERT_TRUE(Shown(id));
    const MRect slider = RectOf(id);
    const int y = (slider.top + slider.bottom) / 2;
    Drag(MPoint(slider.left + 2, y), MPoint(slider.right - 2, y), 10);
    EXPECT_EQ(host_.Control<MSlider>(id)->GetProgress(), 1) << id;
  }
  EXPECT_EQ(Row(2).brightness, 1);
  EXPECT_EQ(Row(2).speed, 1);
  rig_.Drain();
  EXPECT_EQ(Keyboard().lighting.brightness, 1);
  EXPECT_EQ(Keyboard().lighting.speed, 1);
}

// A palette drag: 60 moves queue one send, and the keyboard ends at the colour under the
// pointer where the button went up.
TEST_F(LightPageTest, APaletteDragEndsWithTheKeyboardAtTheLastColour) {
  Start(101);
  ChooseMode(2);  // palette, custom colour and presets
  ASSERT_TRUE(Shown(kLightPalette));
  const MRect wheel = RectOf(kLightPalette);
  const MPoint centre((wheel.left + wheel.right) / 2, (wheel.top + wheel.bottom) / 2);
  size_t mostWaiting = 0;
  HWND w = host_.GetSafeHwnd();
  // A click puts the thumb under the pointer; the press on it starts the drag.
  backend->Click(w, centre.x + 5, centre.y);
  rig_.Drain();
  backend->LButtonDown(w, centre.x + 5, centre.y);
  Pump();
  std::set<uint32_t> colours;
  for (int i = 1; i <= 60; ++i) {
    backend->MouseMove(w, centre.x + 5 + i / 2, centre.y + i / 3);
    Pump();
    mostWaiting = std::max(mostWaiting, rig_.queue.Waiting(TASK_SEND_LIGHT));
    colours.insert(host_.Control<CirclePalette>(kLightPalette)->GetSelectColor());
    if (i == 30) rig_.Drain();  // the worker takes the send half way
  }
  backend->LButtonUp(w, centre.x + 35, centre.y + 20);
  Pump();
  EXPECT_EQ(mostWaiting, 1u);
  EXPECT_GT(colours.size(), 3u) << "the thumb followed the pointer";
  EXPECT_TRUE(host_.Control<CirclePalette>(kLightPalette)
                  ->GetThumbRect()
                  .Contains(MPoint(centre.x + 35, centre.y + 20)));
  const uint32_t last = host_.Control<CirclePalette>(kLightPalette)->GetSelectColor();
  EXPECT_NE(last, 0u);
  EXPECT_EQ(host_.Control<CColorButton>(kLightCustomColour)->GetColor(), last);
  EXPECT_EQ(host_.Control<MEdit>(kLightChannelEditFirst)->GetEditText(),
            std::to_wstring(last & 0xFF));
  EXPECT_EQ(host_.Control<CCheckButton>(kLightColourful)->GetCheck(), 0);
  EXPECT_EQ(static_cast<uint32_t>(Row(2).color_value), last);
  rig_.Drain();
  const SimLighting keyboard = Keyboard().lighting;
  EXPECT_EQ(keyboard.r, last & 0xFF);
  EXPECT_EQ(keyboard.g, (last >> 8) & 0xFF);
  EXPECT_EQ(keyboard.b, (last >> 16) & 0xFF);
}

TEST_F(LightPageTest, TypingIntoTheRedEditClampsAndMovesTheSliderWhenTheEditIsDone) {
  Start(101);
  ChooseMode(2);
  ClickOn(kLightDefaultColourFirst);  // black
  rig_.Drain();
  ASSERT_EQ(Row(2).color_value, 0);
  auto* red = host_.Control<MEdit>(kLightChannelEditFirst);
  ClickOn(kLightChannelEditFirst);
  for (int i = 0; i < 4; ++i) backend->KeyDown(host_.GetSafeHwnd(), VK_BACK);
  for (wchar_t c : std::wstring(L"300")) backend->Char(host_.GetSafeHwnd(), c);
  Pump();
  // Typing alone stores and sends nothing.
  EXPECT_EQ(Row(2).color_value, 0);
  EXPECT_EQ(rig_.queue.Size(), 0u);
  backend->KeyDown(host_.GetSafeHwnd(), VK_RETURN);
  Pump();
  EXPECT_EQ(red->GetEditText(), L"255");
  EXPECT_EQ(host_.Control<MSlider>(kLightChannelSliderFirst)->GetProgress(), 255);
  EXPECT_EQ(Row(2).color_value, 0xFF);
  rig_.Drain();
  EXPECT_EQ(Keyboard().lighting.r, 0xFF);
}

TEST_F(LightPageTest, PaintedKeysAreSavedSentAndAppliedAndLookRight) {
  Start(301);
  int perKey = 0;
  for (const LightModeDescriptor& mode : model_.lightModes)
    if (mode.attribute & LIGHT_CAP_PER_KEY) perKey = mode.mode;
  ASSERT_NE(perKey, 0);
  ChooseMode(perKey);
  auto& keyboard = *page_.Keyboard();
  EXPECT_EQ(keyboard.GetKeyboardCtrlMode(), KBMODE_USER_LIGHT);
  // The brush: green from the default colours.
  ClickOn(kLightDefaultColourFirst + 2);
  EXPECT_EQ(keyboard.GetCustomColor(), 0x00FF00u);
  // Three keys painted: Q, E and Space.
  for (int code : {0x14, 0x08, 0x2C}) {
    KEY_INFO* key = nullptr;
    for (KEY_INFO* k : keyboard.GetKeyItems())
      if (k->key_value == static_cast<uint32_t>(code)) key = k;
    ASSERT_NE(key, nullptr) << code;
    const MRect r =
        keyboard.GetRealRect(key->rect).Offset(keyboard.GetRect().left, keyboard.GetRect().top);
    backend->Click(host_.GetSafeHwnd(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
    EXPECT_EQ(keyboard.GetKeyColor(static_cast<uint32_t>(code)), 0x00FF00u);
  }
  std::vector<KeyLightData> lights;
  store.LoadKeyLights(KEY_LIGHT_SET_ID, lights);
  int green = 0;
  for (const KeyLightData& light : lights) green += light.key_rgb == 0x00FF00;
  EXPECT_EQ(green, 3);
  rig_.Drain();
  const ColourTable table = rules_.StoredColourTable();
  const SimKeyboardState state = Keyboard();
  EXPECT_TRUE(std::equal(state.storedColours.begin(), state.storedColours.begin() + 324,
                         table.Bytes().begin()));
  ClickOn(kLightApply);
  EXPECT_EQ(Keyboard().applies, 1);
  Snapshot("light_page_painted.png");
}
