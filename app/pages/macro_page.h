#pragma once
// The macro page (tab item 2, page panel 53): the macro list with its buttons, the settings of
// the selected macro (play count, delay mode, fixed delay), the event list with its row
// buttons, and the record and stop buttons. The rules live in MacroRules (and the file
// buttons in ExchangeRules); the page turns its controls' notifications into their calls and
// shows what they ask for as their MacroView.
//
// While recording, the main window hands every key message to OnKeyMessage before anything
// else sees it (KeyboardDlg::SetKeyCapture), and the window keeps the keyboard grabbed.
#include <memory>
#include <string>
#include <vector>

#include "app/pages/page.h"
#include "keys/macro_view.h"
#include "tessel/core/native_messages.h"

class CArea;
class CImageButton;
class CRadioButton;
class CRecordList;
class DListBox;
class ExchangeRules;
class MButton;
class MDialog;
class MEdit;
class MImageList;
class MText;
class MacroRules;
class MenuWnd;

// Control ids of the page.
enum MacroPageControl : unsigned {
  kMacroListBackground = 152,
  kMacroListHeading = 153,
  kMacroList = 154,
  kMacroNew = 164,
  kMacroDelete = 165,
  kMacroDuplicate = 166,
  kMacroImport = 167,
  kMacroExport = 168,
  kMacroRename = 169,
  kMacroPlayCount = 170,
  kMacroPlayCountLabel = 171,
  kMacroDelayMode1 = 172,
  kMacroDelayMode2 = 173,
  kMacroDelayMode3 = 174,
  kMacroFixedDelay = 175,
  kMacroFixedDelayUnit = 176,
  kMacroRecord = 177,
  kMacroStop = 178,
  kMacroEventsBackground = 179,
  kMacroEventsHeading = 180,
  kMacroMoveUp = 182,
  kMacroMoveDown = 183,
  kMacroDeleteEvent = 184,
  kMacroEventsHeader = 185,
  kMacroColumnKey = 186,
  kMacroColumnType = 187,
  kMacroColumnDelay = 188,
  kMacroEvents = 189,
};

// The macro list's context menu item: the remembered macro copied once more.
inline constexpr int kMenuCopyAgain = 610;

class MacroPage final : public Page, public MacroView {
 public:
  MacroPage();
  ~MacroPage() override;

  // The rules the page's controls drive; set before the window is created.
  void SetRules(MacroRules* rules, ExchangeRules* exchange) {
    rules_ = rules;
    exchange_ = exchange;
  }

  // ---- Page ----
  void Build(MDialog& dialog, MTabLayout& layout) override;
  void Layout(const MRect& area) override;
  std::vector<PageRoute> Routes() const override;
  bool OnNotify(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;
  void ApplyLanguage() override;

  // A key message of the main window: true when the recording took it.
  bool OnKeyMessage(const MSG& msg);
  // The main window lost the keyboard focus.
  void OnFocusLost();
  // The context menu's choice (the window's message kMsgMacroMenuChoice, lParam the item).
  LRESULT OnMenuChoice(WPARAM wParam, LPARAM lParam);

  // ---- MacroView ----
  void ShowMacroList(const std::vector<MacroItem>& items, int selected) override;
  void SetMacroText(int index, const std::wstring& text) override;
  void EnableMacroSettings(bool enabled) override;
  void ShowSettings(const MacroSettingsShown& settings) override;
  void SetPlayCountText(const std::wstring& text) override;
  void ShowRows(const std::vector<MacroRow>& rows, int selected) override;
  std::wstring PlayCountText() const override;
  int CheckedDelayMode() const override;
  std::wstring FixedDelayText() const override;
  void ShowRecording(bool recording) override;
  void ShowMessage(int textId, int titleId) override;

 private:
  HWND Window() const;
  void OpenContextMenu();
  void OnDelayModeClicked();
  // Enables the page's controls as the state says (nothing while recording).
  void ApplyEnabling();

  MacroRules* rules_ = nullptr;
  ExchangeRules* exchange_ = nullptr;
  MDialog* dialog_ = nullptr;
  std::vector<CArea*> areas_;
  DListBox* list_ = nullptr;
  std::unique_ptr<MImageList> list_icons_;
  std::vector<MText*> texts_;
  std::vector<MButton*> buttons_;
  MEdit* play_count_ = nullptr;
  CRadioButton* modes_[3] = {};
  MEdit* fixed_delay_ = nullptr;
  CImageButton* row_buttons_[3] = {};
  CRecordList* events_ = nullptr;
  MButton* record_ = nullptr;
  MButton* stop_ = nullptr;
  std::unique_ptr<MenuWnd> menu_;
  bool settings_enabled_ = false;
  bool recording_ = false;
};
