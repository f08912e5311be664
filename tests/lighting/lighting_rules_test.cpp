/*
 * Drives LightingRules through LightingRig for the families 101, 201 and 301, plus a type 450 that
 * sends nothing. After each user action it checks what the recording view shows, which rows the
 * store holds, and what reached the simulated keyboard once the queued tasks run. Sends are
 * checked as raw wire reports through OpcodeOf and FrameCommandOf, and as the keyboard's resulting
 * state. Several tests call RunTasks only after a run of edits, to check that the edits collapse
 * into one queued send carrying the latest values.
 */
#include "lighting/lighting_rules.h"

#include <gtest/gtest.h>

#include "lighting_rig.h"
#include "protocol/command_codes.h"

namespace {

// The command byte of a sent report in wire form: the opcode family's byte 1, the framed and
// receiver frames' byte 5.
uint8_t OpcodeOf(const std::vector<uint8_t>& wire) { return wire.size() > 1 ? wire[1] : 0; }
// Both helpers return 0 for a report too short to hold the byte they read.
uint8_t FrameCommandOf(const std::vector<uint8_t>& wire) { return wire.size() > 5 ? wire[5] : 0; }

}  // namespace

// A new profile on a model with five modes gets five rows, and so does a profile made later:
// the page of another profile is never dead.
TEST(LightingRules, EveryProfileGetsTheModelsRowsWithTheDefaultModeActive) {
  // For each family and two profiles, SetProfile alone must create one row per model mode. Each
  // row gets the model's brightness 4 and speed 3 and starts colourful on red. Mode 2 becomes
  // active and selected.
  for (int deviceType : {101, 201, 301}) {
    LightingRig rig(deviceType);
    for (int profile : {1, 2}) {
      rig.rules->SetProfile(profile);
      std::vector<LightData> rows;
      ASSERT_EQ(rig.store.LoadLights(profile, rows), 5) << deviceType;
      for (const LightData& row : rows) {
        EXPECT_EQ(row.colorful, 1);
        EXPECT_EQ(row.colorindex, 7);
        EXPECT_EQ(row.color_value, 0x0000FF);
        EXPECT_EQ(row.brightness, 4);
        EXPECT_EQ(row.speed, 3);
        EXPECT_EQ(row.direction, deviceType == 201 ? 2 : 0);
      }
      EXPECT_EQ(rig.store.GetActiveLightMode(profile), 2);
      ASSERT_EQ(rig.view.modes.size(), 5u);
      // The first item is mode 1, its name passed through LightTestText, so "800" shows as "T800".
      EXPECT_EQ(rig.view.modes[0], (LightModeItem{1, L"T800"}));
      EXPECT_EQ(rig.view.selectedMode, 2);
      EXPECT_EQ(rig.rules->CurrentMode(), 2);
      EXPECT_EQ(rig.rules->CurrentCaps(), kColourCaps);
    }
    // Loading again keeps what is there.
    rig.rules->RefreshLightModes();
    // Refreshing a profile that already has rows adds none; the count stays at five.
    EXPECT_EQ(rig.store.CountLights(2), 5);
  }
}

// Mode 1 has brightness, speed, left/right and colour caps. Selecting it shows brightness at the
// row's 4, speed at 3, right checked, presets at index 7, and no gradients, palette, custom colour
// or painting. The selection is stored as profile 1's active mode.
TEST(LightingRules, SelectingAModeShowsWhatItsCapsAsk) {
  LightingRig rig(301);
  rig.rules->RefreshLightModes();
  RecordingLightView& v = rig.view;

  ASSERT_TRUE(rig.rules->SelectLightMode(1));
  EXPECT_TRUE(v.brightnessShown);
  EXPECT_EQ(v.brightness, 4);
  EXPECT_TRUE(v.speedShown);
  EXPECT_EQ(v.previewSpeed, 3);
  EXPECT_EQ(v.direction, (DirectionShown{true, true, false, DirectionButton::kRight}));
  EXPECT_EQ(v.presets, 7);
  EXPECT_EQ(v.gradients, -1);
  EXPECT_FALSE(v.paletteShown);
  EXPECT_FALSE(v.customShown);
  EXPECT_FALSE(v.painting);
  EXPECT_FALSE(v.applyShown);
  EXPECT_EQ(v.previewMode, kPreviewEffect);
  EXPECT_EQ(rig.store.GetActiveLightMode(1), 1);

  // Both direction bits: only the left/right pair.
  ASSERT_TRUE(rig.rules->SelectLightMode(3));
  EXPECT_EQ(v.direction, (DirectionShown{true, true, false, DirectionButton::kRight}));
  // Mode 3 has no brightness cap, so the group is hidden and reported with position 0.
  EXPECT_FALSE(v.brightnessShown);
  EXPECT_EQ(v.brightness, 0);

  // Mode 4's up/down cap shows the up/down pair, with the row's stored direction checking down,
  // and gradients replace the presets.
  ASSERT_TRUE(rig.rules->SelectLightMode(4));
  EXPECT_EQ(v.direction, (DirectionShown{true, false, true, DirectionButton::kDown}));
  EXPECT_EQ(v.gradients, 7);
  EXPECT_EQ(v.presets, -1);
  EXPECT_FALSE(v.speedShown);

  // Colourful row: the palette starts from red, the preview all white.
  ASSERT_TRUE(rig.rules->SelectLightMode(2));
  EXPECT_TRUE(v.customShown);
  EXPECT_TRUE(v.colourfulShown);
  EXPECT_TRUE(v.colourful);
  EXPECT_TRUE(v.previewColourful);
  EXPECT_TRUE(v.paletteShown);
  // 0x0000FF puts 255 in the red edit and leaves the blue slider at 0.
  EXPECT_EQ(v.edits[0], L"255");
  EXPECT_EQ(v.sliders[2], 0);

  // Per-key: painting with the row's colour over the stored set.
  InitDefaultKeyLights(rig.store, 1);
  rig.sim.clock.ClearPauses();
  ASSERT_TRUE(rig.rules->SelectLightMode(24));
  EXPECT_EQ(v.previewMode, kPreviewPerKey);
  EXPECT_EQ(rig.sim.clock.Pauses(), std::vector<int>{10});
  EXPECT_TRUE(v.painting);
  EXPECT_TRUE(v.applyShown);
  EXPECT_TRUE(v.paletteShown);
  EXPECT_EQ(v.brush, 0x0000FFu);
  EXPECT_EQ(v.keys.size(), 8u);
  EXPECT_EQ(v.keys[26], 0xFFFFFFu);

  // A mode without a row changes nothing.
  EXPECT_FALSE(rig.rules->SelectLightMode(99));
  // 99 names no mode of the model, so the selection above fails and mode 24 stays current.
  EXPECT_EQ(rig.rules->CurrentMode(), 24);
}

// Music mode 9 and screen mode 10 are added after construction, then loaded by RefreshLightModes.
// Family 201 shows the long music control set and calls MusicModeChosen; the other families show
// the short set and preview music themselves. Neither live mode queues a send. After the screen
// mode a begin-colours stays pending. Clicking effect mode 1 afterwards ends the screen preview
// and queues one kSendLight.
TEST(LightingRules, MusicAndScreenModesPreviewLiveAndShowTheFamilysMusicControls) {
  for (int deviceType : {101, 201, 301}) {
    LightingRig rig(deviceType);
    rig.model.lightModes.push_back({L"808", 9, LIGHT_CAP_MUSIC | LIGHT_CAP_BRIGHTNESS});
    rig.model.lightModes.push_back({L"809", 10, LIGHT_CAP_SCREEN});
    rig.rules->RefreshLightModes();
    const bool report7 = deviceType == 201;
    const MusicControlSet own = report7 ? MusicControlSet::kLong : MusicControlSet::kShort;
    const MusicControlSet other = report7 ? MusicControlSet::kShort : MusicControlSet::kLong;
    rig.rules->OnModeClicked(9);
    EXPECT_TRUE(rig.view.music[own]) << deviceType;
    EXPECT_FALSE(rig.view.music[other]);
    EXPECT_EQ(rig.rules->MusicPreview(), !report7);
    EXPECT_EQ(rig.view.previewMode, kPreviewLive);
    EXPECT_EQ(rig.view.musicChosen, report7 ? 1 : 0);
    EXPECT_TRUE(rig.view.queued.empty());  // nothing is sent for a live mode
    rig.rules->OnModeClicked(10);
    EXPECT_FALSE(rig.view.music[own]);
    EXPECT_FALSE(rig.rules->MusicPreview());
    EXPECT_TRUE(rig.rules->ScreenPreview());
    EXPECT_EQ(rig.view.previewMode, kPreviewLive);
    EXPECT_TRUE(rig.rules->BeginColoursPending());
    rig.rules->OnModeClicked(1);
    EXPECT_FALSE(rig.rules->ScreenPreview());
    EXPECT_EQ(rig.view.queued, std::vector<LightTask>{LightTask::kSendLight});
  }
}

// Slider drags while a send waits: every value is stored, one send waits, and the keyboard
// ends with the last value.
TEST(LightingRules, DragsDuringAPendingSendQueueOneSendThatCarriesTheLastValue) {
  // Mode 1 is clicked and its send run first, so later clicks edit an already-selected mode.
  // Brightness 1, 5, 2 and speed 4 are each stored at once, yet only one kSendLight waits, and
  // running it leaves the keyboard on the last values.
  for (int deviceType : {101, 201, 301}) {
    LightingRig rig(deviceType);
    rig.rules->RefreshLightModes();
    rig.rules->OnModeClicked(1);
    rig.RunTasks();
    for (int value : {1, 5, 2}) {
      rig.rules->OnControl(kLightBrightness, kLightEventClick, value);
      EXPECT_EQ(rig.Row(1).brightness, value);
    }
    rig.rules->OnControl(kLightSpeed, kLightEventClick, 4);
    EXPECT_EQ(rig.view.queued, std::vector<LightTask>{LightTask::kSendLight}) << deviceType;
    EXPECT_EQ(rig.view.previewSpeed, 4);
    rig.RunTasks();
    const SimLighting keyboard = rig.Keyboard();
    if (deviceType != 101) EXPECT_EQ(keyboard.brightness, 2) << deviceType;
    EXPECT_EQ(keyboard.speed, 4) << deviceType;
  }
}

// A palette drag notifies at every move: the moves queue one send, and the keyboard ends at
// the colour where the drag stopped.
TEST(LightingRules, APaletteDragQueuesOneSendAndEndsAtTheLastColour) {
  // Palette values are 0x102030 plus the move number, so red, the lowest byte, ends at 0x30 + 119
  // while green 0x20 and blue 0x10 stay. The last move reaches both the row and the keyboard, and
  // the row's colorful becomes 0.
  LightingRig rig(101);
  rig.rules->RefreshLightModes();
  rig.rules->OnModeClicked(2);
  rig.RunTasks();                                              // selects the mode
  rig.rules->OnControl(kLightColourful, kLightEventClick, 0);  // still checked: no change
  for (int move = 0; move < 120; ++move)
    rig.rules->OnControl(kLightPalette, kLightEventPalette, 0x102030 + move);
  EXPECT_EQ(rig.view.queued, std::vector<LightTask>{LightTask::kSendLight});
  EXPECT_FALSE(rig.view.colourful);  // the first move unchecked it
  EXPECT_EQ(rig.view.edits[0], std::to_wstring(0x30 + 119));
  rig.RunTasks();
  const LightData row = rig.Row(2);
  EXPECT_EQ(row.color_value, 0x102030 + 119);
  EXPECT_EQ(row.colorful, 0);
  const SimLighting keyboard = rig.Keyboard();
  EXPECT_EQ(keyboard.r, 0x30 + 119);
  EXPECT_EQ(keyboard.g, 0x20);
  EXPECT_EQ(keyboard.b, 0x10);
  EXPECT_FALSE(keyboard.colorful);
}

// Each case presses left and runs that send first, so the queue starts empty. It then presses the
// tested button. The row stores the family's value, with right reading 2 only on 201. Exactly one
// send is queued. Reselecting the mode checks the pressed button, derived from the stored value.
TEST(LightingRules, DirectionsStoreTheFamilysValuesAndQueueASend) {
  struct Case {
    int deviceType;
    unsigned id;
    int mode;
    int stored;
  };
  const Case cases[] = {
      {201, kLightRight, 1, 2}, {101, kLightRight, 1, 0}, {301, kLightRight, 1, 0},
      {301, kLightLeft, 1, 1},  {201, kLightUp, 4, 2},    {101, kLightDown, 4, 1},
  };
  for (const Case& c : cases) {
    LightingRig rig(c.deviceType);
    rig.rules->RefreshLightModes();
    rig.rules->SelectLightMode(c.mode);
    rig.rules->OnControl(kLightLeft, kLightEventClick, 0);  // something else first
    rig.RunTasks();
    rig.rules->OnControl(c.id, kLightEventClick, 0);
    EXPECT_EQ(rig.Row(c.mode).direction, c.stored) << c.deviceType << " " << c.id;
    EXPECT_EQ(rig.view.queued, std::vector<LightTask>{LightTask::kSendLight});
    rig.rules->SelectLightMode(c.mode);
    EXPECT_EQ(rig.view.direction.checked, c.id == kLightLeft    ? DirectionButton::kLeft
                                          : c.id == kLightRight ? DirectionButton::kRight
                                          : c.id == kLightUp    ? DirectionButton::kUp
                                                                : DirectionButton::kDown);
  }
}

// Mode 2 is the default, so edits go straight to its row. Channel 0 typed as 300 is rewritten to
// 255, moves its slider and unchecks colourful. The next edit reads all three texts: red 255,
// "abc" as 0 with its text kept, and blue 16 give 0x1000FF, shown as both custom colour and
// preview. Slider 1 at 128 writes "128" into the green edit, giving 0x1080FF.
TEST(LightingRules, ChannelEditsClampSetTheSliderAndColourTheMode) {
  LightingRig rig(301);
  rig.rules->RefreshLightModes();  // mode 2: palette, custom colour, colourful
  RecordingLightView& v = rig.view;
  v.edits[0] = L"300";
  rig.rules->OnControl(kLightChannelEditFirst, kLightEventEditDone, 0);
  EXPECT_EQ(v.edits[0], L"255");
  EXPECT_EQ(v.sliders[0], 255);
  EXPECT_FALSE(v.colourful);

  v.edits[1] = L"abc";  // reads 0, keeps its text
  v.edits[2] = L"16";
  rig.rules->OnControl(kLightChannelEditFirst + 1, kLightEventEditDone, 0);
  EXPECT_EQ(v.edits[1], L"abc");
  EXPECT_EQ(v.sliders[1], 0);
  EXPECT_EQ(rig.Row(2).color_value, 0x1000FF);
  EXPECT_EQ(v.customColour, 0x1000FFu);
  EXPECT_EQ(v.previewColour, 0x1000FFu);

  rig.rules->OnControl(kLightChannelSliderFirst + 1, kLightEventClick, 128);
  EXPECT_EQ(v.edits[1], L"128");
  EXPECT_EQ(rig.Row(2).color_value, 0x1080FF);

  // The default-colour button passes its colour as the event argument. The colour is stored, here
  // 0x00FFFF, and split back into the edits.
  rig.rules->OnControl(kLightDefaultColourFirst + 4, kLightEventClick, kDefaultColours[4]);
  EXPECT_EQ(rig.Row(2).color_value, 0x00FFFF);
  EXPECT_EQ(v.edits[0], L"255");
  EXPECT_EQ(v.edits[2], L"0");

  // Checking colourful keeps the colour and marks the row; unchecking goes back to red.
  v.colourful = true;
  // The test sets the box before each click because the rules read its state through
  // ColourfulChecked rather than from the event argument.
  rig.rules->OnControl(kLightColourful, kLightEventClick, 1);
  EXPECT_EQ(rig.Row(2).colorful, 1);
  EXPECT_TRUE(v.previewColourful);
  v.colourful = false;
  rig.rules->OnControl(kLightColourful, kLightEventClick, 0);
  EXPECT_EQ(rig.Row(2).colorful, 0);
  EXPECT_EQ(rig.Row(2).color_value, 0x0000FF);
  EXPECT_EQ(v.edits[0], L"255");
  EXPECT_EQ(v.edits[1], L"0");
}

// Presets and gradients store their offset from the first control as colorindex, and the colourful
// preset stores 7. The single run after these edits leaves the keyboard on mode 4 with index 5,
// the latest selection.
TEST(LightingRules, PresetsAndGradientsStoreTheirIndex) {
  LightingRig rig(201);
  rig.rules->RefreshLightModes();
  rig.rules->SelectLightMode(1);
  rig.rules->OnControl(kLightPresetFirst + 2, kLightEventClick, 0);
  EXPECT_EQ(rig.Row(1).colorindex, 2);
  rig.rules->OnControl(kLightPresetColourful, kLightEventClick, 0);
  EXPECT_EQ(rig.Row(1).colorindex, 7);
  rig.rules->SelectLightMode(4);
  rig.rules->OnControl(kLightGradientFirst + 5, kLightEventClick, 0);
  EXPECT_EQ(rig.Row(4).colorindex, 5);
  rig.RunTasks();
  EXPECT_EQ(rig.Keyboard().colorIndex, 5);
  EXPECT_EQ(rig.Keyboard().mode, 4);
  // Not a control of the page.
  EXPECT_FALSE(rig.rules->OnControl(129, kLightEventClick, 0));
}

// The per-key set belongs to no profile: a save under profile 2 replaces the one of 1.
TEST(LightingRules, PerKeyColoursSavedUnderProfileTwoReplaceThoseOfProfileOne) {
  // Three keys are painted in mode 24 under profile 1 and saved. Then, under profile 2, a frame
  // notification with only key 9 replaces the whole set, leaving one entry tagged with profile 2.
  LightingRig rig(301);
  rig.rules->RefreshLightModes();
  rig.view.keys = {{4, 0x0000FF}, {5, 0x00FF00}};
  rig.rules->OnModeClicked(24);
  rig.RunTasks();
  rig.view.keys = {{4, 0x0000FF}, {5, 0x00FF00}, {6, 0xFF0000}};
  rig.rules->OnControl(kLightKeyboard, kLightEventPicturePaint, 0);
  rig.RunTasks();
  rig.rules->SetProfile(2);
  rig.rules->OnModeClicked(24);
  rig.view.keys = {{9, 0x123456}};
  rig.rules->OnControl(kLightKeyboard, kLightEventPictureFrame, 0);
  // A frame notification both saves the set and queues kSendKeyColours as the last task.
  EXPECT_EQ(rig.view.queued.back(), LightTask::kSendKeyColours);
  std::vector<KeyLightData> lights;
  rig.store.LoadKeyLights(KEY_LIGHT_SET_ID, lights);
  ASSERT_EQ(lights.size(), 1u);
  EXPECT_EQ(lights[0].profile, 2);
  EXPECT_EQ(lights[0].key_code, 9);
  EXPECT_EQ(lights[0].key_rgb, 0x123456);
  rig.RunTasks();
  const ColourTable table = rig.rules->StoredColourTable();
  EXPECT_EQ(table.Get(5), 0x123456u);  // key 9 at light index 5
  const SimKeyboardState state = rig.State();
  // The keyboard's stored colours must equal the table the rules build from the store, three bytes
  // per light index, 324 bytes for 108 indices.
  EXPECT_TRUE(std::equal(state.storedColours.begin(), state.storedColours.begin() + 324,
                         table.Bytes().begin()));

  // Picture notifications save only in the per-key mode.
  rig.rules->SelectLightMode(1);
  // An empty picture is painted after leaving mode 24; if it had been saved, the stored set would
  // now be empty.
  rig.view.keys = {};
  rig.rules->OnControl(kLightKeyboard, kLightEventPicturePaint, 0);
  rig.store.LoadKeyLights(KEY_LIGHT_SET_ID, lights);
  EXPECT_EQ(lights.size(), 1u);
}

// The opcode family selects a mode once and then sends its parameters.
TEST(LightingRules, OpcodeSendsSelectFirstThenParameters) {
  // Clicking mode 1 only queues, so ModeSent stays false until the run. The run sends just the
  // select, with the mode at byte 3. The brightness change then sends only parameters, and the
  // click on mode 3 sends a new select.
  LightingRig rig(101);
  rig.rules->RefreshLightModes();
  rig.rules->OnModeClicked(1);
  EXPECT_FALSE(rig.rules->ModeSent());
  rig.RunTasks();
  rig.rules->OnBrightness(3);
  rig.RunTasks();
  rig.rules->OnModeClicked(3);
  rig.RunTasks();
  const auto sent = rig.Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(OpcodeOf(sent[0]), OP_SELECT_LIGHT_MODE);
  EXPECT_EQ(sent[0][3], 1);
  EXPECT_EQ(OpcodeOf(sent[1]), OP_SET_LIGHT_PARAMS);
  EXPECT_EQ(OpcodeOf(sent[2]), OP_SELECT_LIGHT_MODE);
  EXPECT_EQ(sent[2][3], 3);
  EXPECT_TRUE(rig.rules->ModeSent());
}

// The framed per-key mode: FR_SET_LIGHT, FR_CUSTOM_LIGHT, 10 ms, then the stored colours;
// FR_BEGIN_COLOURS only before the first upload.
TEST(LightingRules, FramedPerKeyModeSendsCustomLightThenTheStoredColoursBeginningOnce) {
  // The default set is stored before the click so there are colours to upload. The journal is
  // cleared after the click so only the run's reports are compared.
  LightingRig rig(301);
  InitDefaultKeyLights(rig.store, 1);
  rig.rules->RefreshLightModes();
  rig.rules->OnModeClicked(24);
  rig.ClearJournal();
  rig.RunTasks();
  std::vector<uint8_t> commands;
  for (const auto& wire : rig.Sent()) commands.push_back(FrameCommandOf(wire));
  // After set light, custom light and begin colours come six further frame commands carrying the
  // stored colours.
  const std::vector<uint8_t> expected = {
      FR_SET_LIGHT, FR_CUSTOM_LIGHT, FR_BEGIN_COLOURS, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB};
  EXPECT_EQ(commands, expected);
  EXPECT_EQ(rig.Sent()[0][6], 0x17);
  const std::vector<int> pauses = rig.sim.clock.Pauses();
  ASSERT_GE(pauses.size(), 1u);
  EXPECT_EQ(pauses[0], 10);
  EXPECT_FALSE(rig.rules->BeginColoursPending());
  SimKeyboardState state = rig.State();
  EXPECT_EQ(state.beginColours, 1);
  EXPECT_EQ(state.customLights, 1);
  EXPECT_EQ(state.storedFrames, 1);
  EXPECT_EQ(state.storedColours[3 * 22], 0xFF);  // W (26) at light index 22

  // A brightness change resends the stored colours, so stored frames reach 2. The begin command is
  // not sent again and its count stays at one.
  rig.rules->OnBrightness(2);
  rig.RunTasks();
  state = rig.State();
  EXPECT_EQ(state.beginColours, 1);
  EXPECT_EQ(state.storedFrames, 2);
  EXPECT_EQ(state.lighting.brightness, 2);
}

TEST(LightingRules, Report7ThroughTheReceiverUsesTheWirelessFrame) {
  // Family 201 on the receiver sends one report, with W7_SET_LIGHT at byte 5, and the keyboard
  // takes mode 1.
  LightingRig rig(201, CONNECTION_RECEIVER);
  rig.rules->RefreshLightModes();
  rig.rules->OnModeClicked(1);
  rig.ClearJournal();
  rig.RunTasks();
  const auto sent = rig.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(FrameCommandOf(sent[0]), W7_SET_LIGHT);
  EXPECT_EQ(rig.Keyboard().mode, 1);
}

TEST(LightingRules, ANonConfigurableModelSendsNothing) {
  // Type 450 goes through every send path: mode click, brightness, Apply, live colours and stored
  // key colours. No report leaves, yet the row keeps brightness 3 and SendLiveColours still
  // returns true.
  LightingRig rig(450);
  rig.rules->RefreshLightModes();
  rig.rules->OnModeClicked(1);
  rig.rules->OnBrightness(3);
  rig.RunTasks();
  rig.rules->Apply();
  EXPECT_TRUE(rig.rules->SendLiveColours({{4, 0xFF}}));
  rig.rules->SendStoredKeyColours();
  EXPECT_TRUE(rig.Sent().empty());
  EXPECT_EQ(rig.Row(1).brightness, 3);  // stored all the same
}

TEST(LightingRules, ApplySendsFrApplyOnFramedKeyboardsOnly) {
  // Apply is clicked with only the default mode loaded; only family 301 counts an apply.
  for (int deviceType : {101, 201, 301}) {
    LightingRig rig(deviceType);
    rig.rules->RefreshLightModes();
    rig.rules->OnControl(kLightApply, kLightEventClick, 0);
    EXPECT_EQ(rig.State().applies, deviceType == 301 ? 1 : 0) << deviceType;
  }
}

// An unplugged keyboard loses nothing: the rows keep the change, and once the keyboard is
// back the page works and a re-sync brings it in line.
TEST(LightingRules, UnpluggingDuringASendLosesNothing) {
  // The device is unplugged with a send queued, so the run leaves ModeSent false, but speed 5 is
  // still stored. Plugging back needs the HID handles closed and the device listed again before
  // Resync. For 101 a further speed change is sent, so that keyboard ends at 4 rather than the
  // stored 5.
  for (int deviceType : {101, 201, 301}) {
    LightingRig rig(deviceType);
    rig.rules->RefreshLightModes();
    rig.rules->OnModeClicked(1);
    rig.sim.bus->Unplug(rig.device);
    rig.RunTasks();
    EXPECT_FALSE(rig.rules->ModeSent());
    rig.rules->OnSpeed(5);
    rig.RunTasks();
    EXPECT_EQ(rig.Row(1).speed, 5);

    rig.sim.bus->Plug(rig.device);
    rig.sim.hid.CloseAll();
    rig.sim.List(rig.device, deviceType, kModeCable);
    EXPECT_TRUE(rig.rules->Resync()) << deviceType;
    if (deviceType == 101) {  // the select, then the parameters of the next send
      rig.rules->OnSpeed(4);
      rig.RunTasks();
    }
    const SimLighting keyboard = rig.Keyboard();
    EXPECT_EQ(keyboard.mode, 1) << deviceType;
    EXPECT_EQ(keyboard.speed, deviceType == 101 ? 4 : 5) << deviceType;
  }
}
