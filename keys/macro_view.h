#pragma once
// What the macro page shows, as the macro rules of keys/ ask for it. The main window
// implements it over its controls; the rules run on the UI thread only.
#include <string>
#include <vector>

// One item of the macro list: the displayed name and the macro id.
struct MacroItem {
  int id = 0;
  std::wstring text;
  bool operator==(const MacroItem&) const = default;
};

// One row of the event list: the key's name, the event type (2 pressed, 3 released, other
// types only from imported files), the virtual-key code and the pause after the event.
struct MacroRow {
  std::wstring desc;
  int type = 0;
  int value = 0;
  int delay = 0;
  bool operator==(const MacroRow&) const = default;
};

// The settings of the shown macro as the page shows them.
struct MacroSettingsShown {
  std::wstring playTimes = L"1";
  int delayMode = 1;
  std::wstring fixedDelay = L"10";
  bool fixedDelayEnabled = false;
  bool operator==(const MacroSettingsShown&) const = default;
};

class MacroView {
 public:
  virtual ~MacroView() = default;

  // ---- the macro list ----
  // The whole list with item `selected` selected (-1 none).
  virtual void ShowMacroList(const std::vector<MacroItem>& items, int selected) = 0;
  // One item's text (a refused rename puts the stored name back).
  virtual void SetMacroText(int index, const std::wstring& text) = 0;

  // ---- the selected macro ----
  // The settings and the event list take input (a macro is selected) or not.
  virtual void EnableMacroSettings(bool enabled) = 0;
  virtual void ShowSettings(const MacroSettingsShown& settings) = 0;
  // The play-count edit's text (a count out of range is rewritten).
  virtual void SetPlayCountText(const std::wstring& text) = 0;
  // The event list with row `selected` selected (-1 none).
  virtual void ShowRows(const std::vector<MacroRow>& rows, int selected) = 0;

  // ---- what the page's controls hold ----
  virtual std::wstring PlayCountText() const = 0;
  // The checked delay-mode radio button (1, 2 or 3), 0 when none is checked.
  virtual int CheckedDelayMode() const = 0;
  virtual std::wstring FixedDelayText() const = 0;

  // ---- recording ----
  // Recording began (the keyboard is taken from the rest of the window, the record button is
  // swapped for the stop button, the rest of the page and the tab strip are disabled) or
  // ended (all of it undone).
  virtual void ShowRecording(bool recording) = 0;

  virtual void ShowMessage(int textId, int titleId) = 0;
};
