#pragma once
// The macro rules beside the key rules of KeysRig (one database, one simulated keyboard):
// a view that records what the page would show and answers with what its controls hold.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "keys/macro_rules.h"
#include "protocol/family_table.h"
#include "keys_rig.h"

class RecordingMacroView : public MacroView {
 public:
  void ShowMacroList(const std::vector<MacroItem>& shown, int index) override {
    items = shown;
    selected = index;
  }
  void SetMacroText(int index, const std::wstring& text) override {
    if (index >= 0 && index < static_cast<int>(items.size())) items[index].text = text;
  }
  void EnableMacroSettings(bool enabled) override { settingsEnabled = enabled; }
  void ShowSettings(const MacroSettingsShown& shown) override {
    settings = shown;
    playCount = shown.playTimes;
    delayMode = shown.delayMode;
    fixedDelay = shown.fixedDelay;
  }
  void SetPlayCountText(const std::wstring& text) override { playCount = text; }
  void ShowRows(const std::vector<MacroRow>& shown, int index) override {
    rows = shown;
    selectedRow = index;
  }
  std::wstring PlayCountText() const override { return playCount; }
  int CheckedDelayMode() const override { return delayMode; }
  std::wstring FixedDelayText() const override { return fixedDelay; }
  void ShowRecording(bool on) override { recording.push_back(on); }
  void ShowMessage(int text, int title) override { messages.push_back({text, title}); }

  std::vector<MacroItem> items;
  int selected = -2;
  bool settingsEnabled = false;
  MacroSettingsShown settings;
  std::vector<MacroRow> rows;
  int selectedRow = -2;
  // What the controls hold (a test types into them).
  std::wstring playCount = L"1";
  int delayMode = 1;
  std::wstring fixedDelay = L"10";
  std::vector<bool> recording;
  std::vector<std::pair<int, int>> messages;
};

struct MacroRig : KeysRig {
  explicit MacroRig(int deviceType = 301) : KeysRig(deviceType) {
    model.maxMacroEvents = FamilyOf(deviceType).max_macro_events;
    macros = std::make_unique<MacroRules>(MacroDeps{
        store, macroView, [this]() -> const KeyboardModel& { return model; },
        [this](int id) { return TestText(language, id); }, [this] { return language; },
        [this](int id) { rules->ClearDeletedMacro(id); }, [this] { ++renames; }});
  }

  std::vector<MacroRecordData> Records(int macroId) {
    std::vector<MacroRecordData> records;
    store.LoadMacroRecords(macroId, records);
    return records;
  }

  // Key events as the window reports them: SDL scancode, released, timestamp.
  struct KeyEvent {
    int scancode;
    bool released;
    uint32_t time;
  };
  void Type(const std::vector<KeyEvent>& events) {
    for (const KeyEvent& e : events) EXPECT_TRUE(macros->OnRecordingKey(e.scancode, e.released, e.time));
  }

  RecordingMacroView macroView;
  std::unique_ptr<MacroRules> macros;
  int renames = 0;
};

// SDL scancodes and the virtual-key codes they record.
inline constexpr int kScanA = 4, kScanB = 5, kScanTab = 43, kScanF4 = 61, kScanLShift = 225,
                     kScanLAlt = 226, kScanKeypad1 = 89;
inline constexpr int kVkA = 0x41, kVkB = 0x42, kVkTab = 0x09, kVkLShift = 0xA0;
