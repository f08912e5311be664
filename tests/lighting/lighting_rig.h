/*
 * LightingRig wires LightingRules to a DataStore opened in a temporary folder, a SimRig bus with
 * one plugged device, and RecordingLightView. Routines the rules register are kept in a map and
 * run only when the test calls RunTasks, so a test can inspect the queue between an edit and its
 * send. LightModel builds the five-mode test model over the 104-key layout, and LightTestText
 * stands in for text lookups. The rules reach the model through a getter on the rig's own member,
 * so a test may add modes to rig.model after construction and then call RefreshLightModes.
 */
#pragma once
// The lighting rules over a real database in a temporary folder and a simulated keyboard of
// one family on a virtual clock. The view records what the page would show and keeps the
// edits' texts and the colourful box as the controls would; the test plays the worker by
// running the tasks the rules asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "device/keyboard_model.h"
#include "lighting/default_key_lights.h"
#include "lighting/light_maths.h"
#include "lighting/lighting_rules.h"
#include "store/data_store.h"
#include "support/key_layout_104.h"
#include "support/sim_rig.h"
#include "support/temp_env.h"

// Records every view call in public fields that tests read directly. ColourfulChecked and
// ChannelText return what the test or an earlier call left there, as real controls would.
class RecordingLightView : public LightView {
 public:
  void ShowModes(const std::vector<LightModeItem>& shown, int selected) override {
    modes = shown;
    selectedMode = selected;
  }
  void SetPreviewMode(int mode) override { previewMode = mode; }
  void SetPreviewSpeed(int speed) override { previewSpeed = speed; }
  void SetPreviewColour(bool colourful, uint32_t colour) override {
    previewColourful = colourful;
    previewColour = colour;
  }
  void SetPainting(bool on) override { painting = on; }
  void SetBrush(uint32_t colour) override { brush = colour; }
  // Merges into keys rather than replacing them, so a key shown earlier keeps its colour unless it
  // is shown again. Tests that want a fresh set assign keys directly.
  void SetKeyColours(const std::vector<KeyColour>& shown) override {
    for (const KeyColour& key : shown) keys[key.keyCode] = key.colour;
  }
  // keys is a std::map, so the colours come back in ascending key code.
  std::vector<KeyColour> KeyColours() const override {
    std::vector<KeyColour> out;
    for (const auto& [code, colour] : keys) out.push_back({code, colour});
    return out;
  }
  void ShowBrightness(bool shown, int position) override {
    brightnessShown = shown;
    brightness = position;
  }
  void ShowSpeed(bool shown, int position) override {
    speedShown = shown;
    speed = position;
  }
  void ShowDirection(const DirectionShown& shown) override { direction = shown; }
  void ShowApply(bool shown) override { applyShown = shown; }
  void ShowCustomColour(bool shown) override { customShown = shown; }
  void SetCustomColour(uint32_t colour) override { customColour = colour; }
  void ShowColourful(bool shown) override { colourfulShown = shown; }
  void SetColourfulChecked(bool checked) override { colourful = checked; }
  bool ColourfulChecked() const override { return colourful; }
  void ShowPalette(bool shown) override { paletteShown = shown; }
  // Mirrors a colour into the three edits and sliders, channel 0 being the lowest byte. The rules
  // then read and rewrite these texts through ChannelText and SetChannelText.
  void ShowChannels(uint32_t colour) override {
    for (int c = 0; c < 3; ++c) {
      edits[c] = std::to_wstring(ChannelOf(colour, c));
      sliders[c] = ChannelOf(colour, c);
    }
  }
  std::wstring ChannelText(int channel) const override { return edits[channel]; }
  void SetChannelText(int channel, const std::wstring& text) override { edits[channel] = text; }
  void SetChannelSlider(int channel, int value) override { sliders[channel] = value; }
  // -1 marks a hidden group; otherwise the checked index is kept.
  void ShowPresets(bool shown, int checked) override { presets = shown ? checked : -1; }
  void ShowGradients(bool shown, int checked) override { gradients = shown ? checked : -1; }
  void ShowMusicControls(MusicControlSet set, bool shown) override { music[set] = shown; }
  void MusicModeChosen() override { ++musicChosen; }
  // Acts as a de-duplicating queue: a task already waiting is not added again and the call returns
  // false. asked and waitDialogs still count every request. This is what lets drag tests expect a
  // single pending send.
  bool QueueTask(LightTask task, bool waitDialog) override {
    ++asked;
    if (waitDialog) ++waitDialogs;
    if (std::find(queued.begin(), queued.end(), task) != queued.end()) return false;
    queued.push_back(task);
    return true;
  }

  std::vector<LightModeItem> modes;
  int selectedMode = -1, previewMode = 0, previewSpeed = -1;
  bool previewColourful = false, painting = false;
  uint32_t previewColour = 0, brush = 0, customColour = 0;
  std::map<int, uint32_t> keys;
  bool brightnessShown = false, speedShown = false, applyShown = false, customShown = false,
       colourfulShown = false, colourful = false, paletteShown = false;
  int brightness = -1, speed = -1, presets = -1, gradients = -1;
  DirectionShown direction;
  std::wstring edits[3];
  int sliders[3] = {};
  std::map<MusicControlSet, bool> music;
  int musicChosen = 0;
  std::vector<LightTask> queued;
  int asked = 0, waitDialogs = 0;
};

// Modes of the test model: (mode, caps). Mode 24 is the framed per-key mode (byte 0x17).
inline constexpr int kEffectCaps =
    LIGHT_CAP_BRIGHTNESS | LIGHT_CAP_SPEED | LIGHT_CAP_DIR_LR | LIGHT_CAP_COLOURS;
inline constexpr int kBothDirections = LIGHT_CAP_DIR_LR | LIGHT_CAP_DIR_UD | LIGHT_CAP_SPEED;
inline constexpr int kUpDownCaps = LIGHT_CAP_DIR_UD | LIGHT_CAP_GRADIENTS;
inline constexpr int kColourCaps =
    LIGHT_CAP_BRIGHTNESS | LIGHT_CAP_PALETTE | LIGHT_CAP_CUSTOM_COLOUR;
inline constexpr int kPerKeyCaps = LIGHT_CAP_BRIGHTNESS | LIGHT_CAP_PALETTE | LIGHT_CAP_PER_KEY;

// Every key of the layout gets a light index equal to its position, also recorded by key code, so
// code-to-index lookups follow layout order. Modes are named "800" to "804" in order, and mode 2
// is the default.
inline KeyboardModel LightModel(int deviceType) {
  KeyboardModel model = Layout104(deviceType);
  for (size_t i = 0; i < model.keys.size(); ++i) {
    model.keys[i].lightIndex = static_cast<int>(i);
    model.lightIndexByCode[model.keys[i].code] = static_cast<int>(i);
  }
  model.defaultLightMode = 2;
  model.defaultBrightness = 4;
  model.defaultSpeed = 3;
  model.brightnessMax = 5;
  model.speedMax = 5;
  const std::pair<int, int> modes[] = {{1, kEffectCaps},
                                       {2, kColourCaps},
                                       {3, kBothDirections},
                                       {4, kUpDownCaps},
                                       {24, kPerKeyCaps}};
  int name = 800;
  for (const auto& [mode, caps] : modes)
    model.lightModes.push_back({std::to_wstring(name++), mode, caps});
  return model;
}

// Returns "T" plus the id, so a mode named "800" shows as "T800" and tests can see names pass
// through the lookup.
inline std::wstring LightTestText(int id) { return L"T" + std::to_wstring(id); }

struct LightingRig {
  // Defaults to the 301 family over cable. The "db" folder is created before the store opens. The
  // device is plugged onto the simulated bus and listed so the rules' HID handle can find it.
  explicit LightingRig(int deviceType = 301, int connection = kModeCable)
      : model(LightModel(deviceType)) {
    std::filesystem::create_directories(folder / "db");
    EXPECT_TRUE(store.OpenForModel(WideFolder(), L"L"));
    device = sim.bus->PlugNew(
        deviceType, connection == kModeCable ? SimConnection::Cable : SimConnection::Receiver);
    sim.List(device, deviceType, connection);
    rules = std::make_unique<LightingRules>(
        LightingDeps{store, sim.hid, view, [this]() -> const KeyboardModel& { return model; },
                     LightTestText, &sim.clock});
    // Routines are captured rather than run, so nothing reaches the simulated keyboard until
    // RunTasks.
    rules->RegisterTasks(
        [this](LightTask task, std::function<void()> routine) { routines[task] = routine; });
  }

  std::wstring WideFolder() const {
    return std::wstring(folder.path().begin(), folder.path().end());
  }

  // The worker: every queued task runs, in order.
  void RunTasks() {
    // Each task leaves the queue before its routine runs. If a routine queues the same task again,
    // it is accepted and runs in this same loop, which continues until the queue is empty.
    while (!view.queued.empty()) {
      const LightTask task = view.queued.front();
      view.queued.erase(view.queued.begin());
      routines[task]();
    }
  }

  // Profile 0 means the rules' current profile. A missing row fails the check and returns a
  // default-constructed row.
  LightData Row(int mode, int profile = 0) {
    LightData row;
    EXPECT_TRUE(store.GetLight(profile ? profile : rules->CurrentProfile(), mode, row));
    return row;
  }

  // Both return the simulated keyboard's state by value, as it is at the call, so take them again
  // after RunTasks.
  SimLighting Keyboard() { return device->Keyboard()->State().lighting; }
  SimKeyboardState State() { return device->Keyboard()->State(); }

  std::vector<std::vector<uint8_t>> Sent() { return sim.SentReports(); }
  void ClearJournal() { sim.ClearJournal(); }

  TempFolder folder;
  KeyboardModel model;
  DataStore store;
  SimRig sim;
  std::shared_ptr<SimulatedDevice> device;
  RecordingLightView view;
  // Holds one routine per task kind, filled by RegisterTasks in the constructor.
  std::map<LightTask, std::function<void()>> routines;
  std::unique_ptr<LightingRules> rules;
};
