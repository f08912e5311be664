/*
 * Creates and places the macro page's controls: the macro list with its buttons, the play count
 * and delay settings, and the event list with its row buttons. It forwards their notifications to
 * the MacroRules object and to exchange_ for import and export. It fills those controls when the
 * rules ask through MacroView. ApplyEnabling works out every enabled and visible state from
 * recording_ and settings_enabled_, and runs after each change to them. While recording,
 * OnKeyMessage hands key messages to the rules and swallows the rest, and ShowRecording switches
 * text input and the keyboard grab.
 */
#include "app/pages/macro_page.h"

#include "app/dialogs/dialog_support.h"
#include "app/dialogs/ui_message_box.h"
#include "app/main_window/keyboard_dlg.h"
#include "app/main_window/window_message_table.h"
#include "app/pages/page_theme.h"
#include "keys/macro_rules.h"
#include "keys/exchange_rules.h"
#include "tessel/controls/cimage_button.h"
#include "tessel/controls/cradio_button.h"
#include "tessel/controls/dlist_box.h"
#include "tessel/controls/mbutton.h"
#include "tessel/controls/medit.h"
#include "tessel/controls/menu_wnd.h"
#include "tessel/controls/mtab_layout.h"
#include "tessel/controls/mtext.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/carea.h"
#include "tessel/core/image_list.h"
#include "tessel/core/mdialog.h"
#include "tessel/device/record_list.h"
#include "tessel/device/skin_path.h"

namespace {

constexpr ARGB kTextColour = 0xFFE6E6E6;
constexpr const wchar_t* kDelayGroup = L"DELAY_TIME";
constexpr int kCopyAgainText = 32;
constexpr int kRenameText = 1115;

// Texts of the page's plain texts and buttons, by control id.
struct TextOf {
  unsigned id;
  int text;
};
// Order matters: Build pushes texts_ in this order and ApplyLanguage indexes texts_ by position in
// this table.
constexpr TextOf kTexts[] = {
    {kMacroListHeading, 300},
    {kMacroPlayCountLabel, 316},
    {kMacroFixedDelayUnit, 320},
    {kMacroEventsHeading, 323},
    {kMacroColumnKey, 335},
    {kMacroColumnType, 336},
    {kMacroColumnDelay, 337},
};
// buttons_ follows this order, and ApplyLanguage relies on the two matching position for position.
constexpr TextOf kButtons[] = {
    {kMacroNew, 311},
    {kMacroDelete, 312},
    {kMacroRename, kRenameText},
    {kMacroDuplicate, 31},
    {kMacroImport, exchangetext::kImportButton},
    {kMacroExport, exchangetext::kExportButton},
    {kMacroRecord, 321},
    {kMacroStop, 322},
};
// modes_[i] holds delay mode i + 1, the number CheckedDelayMode returns and ShowSettings compares.
constexpr TextOf kModes[] = {{kMacroDelayMode1, 317}, {kMacroDelayMode2, 318},
                             {kMacroDelayMode3, 319}};
// The event list's buttons: id, skin, tooltip text.
struct RowButton {
  unsigned id;
  const wchar_t* skin;
  int tooltip;
};
// row_buttons_[i] is built from entry i, and ApplyLanguage reads its tooltip from the same entry.
constexpr RowButton kRowButtons[] = {{kMacroDeleteEvent, L"btn_record_del.png", 312},
                                     {kMacroMoveUp, L"btn_record_up.png", 326},
                                     {kMacroMoveDown, L"btn_record_down.png", 327}};

template <typename T>
T* Add(MTabLayout& layout, T* control) {
  layout.AddControl(control);  // attached first: skin images load through the window
  return control;
}

// Only these four count as keys; WM_CHAR and other messages fail the test.
bool IsKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
         message == WM_SYSKEYUP;
}

}  // namespace

MacroPage::MacroPage() = default;
MacroPage::~MacroPage() = default;

void MacroPage::Build(MDialog& dialog, MTabLayout& layout) {
  dialog_ = &dialog;
  for (unsigned id : {kMacroListBackground, kMacroEventsBackground, kMacroEventsHeader}) {
    CArea* area = Add(layout, new CArea(&layout, id, MRect()));
    area->SetTransparent(kAreaAlpha, kAreaAlpha, kAreaColour);
    areas_.push_back(area);
  }

  list_ = Add(layout, new DListBox(&layout, kMacroList, MRect()));
  list_->SetEditImage(L"img_edit.png");
  list_icons_ = std::make_unique<MImageList>();
  list_icons_->AddImage(SkinFilePath(L"icon//icon_circle.png"), 1, 2);
  list_->SetImageList(list_icons_.get());
  // In-place editing lets Rename open an editor whose end comes back as FSN_EDITCLOSE.
  list_->EnableShowEdit(1);

  for (const TextOf& t : kTexts) {
    MText* text = Add(layout, new MText(&layout, t.id, MRect()));
    text->SetTextColor(kTextColour);
    text->SetVAlignment(4);
    if (t.id == kMacroColumnKey || t.id == kMacroColumnType || t.id == kMacroColumnDelay)
      text->SetAlignment(1);
    texts_.push_back(text);
  }
  for (const TextOf& b : kButtons) {
    MButton* button = Add(layout, new MButton(&layout, b.id, MRect()));
    button->SetImage(L"btn_apply.png", 4);
    button->SetTextColor(kTextColour);
    buttons_.push_back(button);
    // Record and stop are kept apart from the other buttons because ApplyEnabling treats them
    // separately.
    if (b.id == kMacroRecord) record_ = button;
    if (b.id == kMacroStop) stop_ = button;
  }
  // Stop stays hidden until ShowRecording reports a recording.
  stop_->SetVisible(0);

  play_count_ = Add(layout, new MEdit(&layout, kMacroPlayCount, MRect()));
  play_count_->SetImage(L"img_edit.png", 4);
  play_count_->SetTextColor(kTextColour);
  // "1" and "10" stand until ShowSettings fills the stored values.
  play_count_->SetEditText(L"1");
  for (int i = 0; i < 3; ++i) {
    modes_[i] = Add(layout, new CRadioButton(&layout, kModes[i].id, MRect()));
    modes_[i]->SetImage(L"btn_radiobox.png", 8);
    modes_[i]->SetTextColor(kTextColour);
    modes_[i]->SetGroupName(kDelayGroup);
  }
  modes_[0]->SetControlCheck(1);
  fixed_delay_ = Add(layout, new MEdit(&layout, kMacroFixedDelay, MRect()));
  fixed_delay_->SetImage(L"img_edit.png", 4);
  fixed_delay_->SetTextColor(kTextColour);
  fixed_delay_->SetEditText(L"10");

  for (int i = 0; i < 3; ++i) {
    row_buttons_[i] = Add(layout, new CImageButton(&layout, kRowButtons[i].id, MRect()));
    row_buttons_[i]->SetImage(kRowButtons[i].skin, 4);
  }
  events_ = Add(layout, new CRecordList(&layout, kMacroEvents, MRect()));

  // Titles and enabling need every control created, so both run last.
  ApplyLanguage();
  ApplyEnabling();
}

// Does nothing before Build; record and stop share one rectangle because only one of them is
// visible at a time.
void MacroPage::Layout(const MRect& area) {
  if (!list_) return;
  const int w = area.right + 1;
  const int h = area.bottom + 1;
  auto place = [this](unsigned id, int left, int top, int right, int bottom) {
    if (MControl* control = dialog_->GetControl(id)) control->SetRect(MRect(left, top, right, bottom));
  };
  place(kMacroListBackground, 80, 130, 320, h - 1);
  place(kMacroListHeading, 80, 100, 260, 130);
  place(kMacroList, 80, 130, 320, h - 1);
  place(kMacroNew, 350, 150, 460, 188);
  place(kMacroDelete, 470, 150, 580, 188);
  place(kMacroRename, 590, 150, 700, 188);
  place(kMacroDuplicate, 350, 195, 460, 233);
  place(kMacroImport, 470, 195, 580, 233);
  place(kMacroExport, 590, 195, 700, 233);
  place(kMacroPlayCountLabel, 350, 295, 510, 325);
  place(kMacroPlayCount, 510, 295, 570, 325);
  place(kMacroDelayMode1, 350, 345, 510, 375);
  place(kMacroDelayMode2, 350, 381, 510, 411);
  place(kMacroDelayMode3, 350, 417, 510, 447);
  place(kMacroFixedDelay, 510, 415, 570, 445);
  place(kMacroFixedDelayUnit, 575, 415, 610, 445);
  place(kMacroEventsHeading, 750, 120, 910, 150);
  place(kMacroDeleteEvent, w - 162, 120, w - 142, 140);
  place(kMacroMoveUp, w - 132, 120, w - 112, 140);
  place(kMacroMoveDown, w - 102, 120, w - 82, 140);
  place(kMacroEventsBackground, 750, 150, w - 60, h - 80);
  place(kMacroEventsHeader, 750, 150, w - 60, 180);
  // The headings stand over the list's columns.
  place(kMacroColumnKey, 750 + CRecordList::kTextLeft, 150,
        750 + CRecordList::kTextLeft + CRecordList::kTextWidth, 180);
  // Each heading is offset by the event list's column positions from its left edge at 750.
  place(kMacroColumnType, 750 + CRecordList::kTypeLeft, 150,
        750 + CRecordList::kTypeLeft + CRecordList::kTypeWidth, 180);
  place(kMacroColumnDelay, 750 + CRecordList::kDelayLeft, 150,
        750 + CRecordList::kDelayLeft + CRecordList::kDelayWidth, 180);
  place(kMacroEvents, 750, 180, w - 60, h - 80);
  place(kMacroRecord, w - 310, h - 60, w - 190, h - 22);
  place(kMacroStop, w - 310, h - 60, w - 190, h - 22);
}

std::vector<PageRoute> MacroPage::Routes() const {
  return {{kMacroList, kAnyEvent},        {kMacroNew, FSN_CLICK},
          {kMacroDelete, FSN_CLICK},      {kMacroRename, FSN_CLICK},
          {kMacroDuplicate, FSN_CLICK},   {kMacroImport, FSN_CLICK},
          {kMacroExport, FSN_CLICK},      {kMacroPlayCount, FSN_EDITCLOSE},
          {kMacroDelayMode1, kAnyEvent},  {kMacroDelayMode2, kAnyEvent},
          {kMacroDelayMode3, kAnyEvent},  {kMacroDeleteEvent, FSN_CLICK},
          {kMacroMoveUp, FSN_CLICK},      {kMacroMoveDown, FSN_CLICK},
          {kMacroEvents, FSN_EDITCLOSE},  {kMacroRecord, FSN_CLICK},
          {kMacroStop, FSN_CLICK}};
}

bool MacroPage::OnNotify(unsigned id, unsigned code, WPARAM, LPARAM lParam) {
  // Returns false when no rules are set or Build has not run.
  if (!rules_ || !list_) return false;
  switch (id) {
    case kMacroList:
      if (code == FSN_CLICK) {
        // Selecting a macro can change which settings apply, so enabling is worked out again.
        rules_->SelectMacro(list_->GetCurSel());
        ApplyEnabling();
        return true;
      }
      if (code == FSN_RCLICK) {
        OpenContextMenu();
        return true;
      }
      if (code == FSN_EDITCLOSE) {
        const int row = static_cast<int>(lParam);
        // lParam names the edited row, and its new text is read back from the list.
        rules_->RenameMacro(row, list_->GetItemText(row));
        return true;
      }
      return false;
    case kMacroNew: rules_->NewMacro(); return true;
    case kMacroDelete: rules_->DeleteMacro(); return true;
    // Only opens the editor; the rename reaches the rules when editing ends.
    case kMacroRename: list_->ShowEdit(); return true;
    case kMacroDuplicate: rules_->DuplicateMacro(); return true;
    case kMacroImport:
      // Without an exchange object the click is taken but does nothing.
      if (exchange_) exchange_->ImportMacro();
      return true;
    case kMacroExport:
      if (exchange_) exchange_->ExportMacro();
      return true;
    // Ending the play count edit saves all the macro settings together.
    case kMacroPlayCount: rules_->SaveMacroSettings(); return true;
    case kMacroDelayMode1:
    case kMacroDelayMode2:
    case kMacroDelayMode3:
      // Other notifications from the radio buttons are left unhandled.
      if (code != FSN_CLICK && code != FSN_CHECKCHANGE) return false;
      OnDelayModeClicked();
      return true;
    case kMacroDeleteEvent: rules_->DeleteEvent(events_->GetCurSel()); return true;
    case kMacroMoveUp: rules_->MoveEventUp(events_->GetCurSel()); return true;
    case kMacroMoveDown: rules_->MoveEventDown(events_->GetCurSel()); return true;
    case kMacroEvents: {
      const int row = static_cast<int>(lParam);
      const std::vector<RecordItem*> items = events_->GetRecordItems();
      // Edits without a selected row, or with a row outside the list, are taken but not committed.
      if (events_->GetCurSel() < 0 || row < 0 || row >= static_cast<int>(items.size()))
        return true;
      rules_->CommitRowDelay(row, items[row]->delay);
      return true;
    }
    case kMacroRecord: rules_->StartRecording(); return true;
    case kMacroStop: rules_->StopRecording(); return true;
    default: return false;
  }
}

void MacroPage::OnDelayModeClicked() {
  // The radio buttons only enable the fixed delay; the settings are stored together when the
  // play count's editing ends, and a recording reads them directly.
  ApplyEnabling();
}

void MacroPage::OpenContextMenu() {
  // The menu opens only when the rules offer copy-again; a new MenuWnd replaces the previous one
  // each time.
  if (!rules_->OffersCopyAgain()) return;
  menu_ = std::make_unique<MenuWnd>();
  // The choice comes back as kMsgMacroMenuChoice, handled by OnMenuChoice.
  if (menu_->Create(Window(), WindowSystem::Get().GetCursorPos(), kMsgMacroMenuChoice) == nullptr)
    return;
  menu_->AddMenu(DialogText(kCopyAgainText), static_cast<unsigned>(kMenuCopyAgain));
  menu_->ShowWindow(SW_SHOW);
}

LRESULT MacroPage::OnMenuChoice(WPARAM, LPARAM lParam) {
  // Returns 1 only for the copy-again entry and 0 for anything else.
  if (!rules_ || lParam != kMenuCopyAgain) return 0;
  rules_->CopyAgain();
  return 1;
}

bool MacroPage::OnKeyMessage(const MSG& msg) {
  // Returns false when not recording, so the message goes on as usual.
  if (!rules_ || !rules_->Recording()) return false;
  if (!IsKeyMessage(msg.message)) return true;  // typed characters are swallowed too
  const bool released = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
  // The rules get the key's scancode from lParam, whether it was released, and the message's time.
  rules_->OnRecordingKey(KeyScancode(msg.lParam), released, static_cast<uint32_t>(msg.time));
  return true;
}

void MacroPage::OnFocusLost() {
  if (rules_) rules_->OnFocusLost();
}

void MacroPage::ApplyLanguage() {
  if (!list_) return;
  for (size_t i = 0; i < std::size(kTexts); ++i) texts_[i]->SetTitle(DialogText(kTexts[i].text));
  for (size_t i = 0; i < std::size(kButtons); ++i)
    buttons_[i]->SetTitle(DialogText(kButtons[i].text));
  for (int i = 0; i < 3; ++i) {
    modes_[i]->SetTitle(DialogText(kModes[i].text));
    row_buttons_[i]->SetTooltip(DialogText(kRowButtons[i].tooltip));
  }
}

void MacroPage::ApplyEnabling() {
  if (!list_) return;
  // For example, while recording idle is false, so everything but stop is off and stop replaces
  // record; when idle with settings disabled, the list and buttons work but the settings do not.
  const bool idle = !recording_;
  const bool settings = idle && settings_enabled_;
  list_->SetEnabled(idle);
  for (MButton* button : buttons_)
    if (button != record_ && button != stop_) button->SetEnabled(idle);
  play_count_->SetEnabled(settings);
  for (CRadioButton* mode : modes_) mode->SetEnabled(settings);
  // The fixed delay can only be edited while the third mode is checked.
  fixed_delay_->SetEnabled(settings && modes_[2]->GetCheck());
  for (CImageButton* button : row_buttons_) button->SetEnabled(settings);
  events_->SetEnabled(settings);
  record_->SetEnabled(settings);
  record_->SetVisible(idle);
  stop_->SetVisible(!idle);
  // The tab strip is disabled for as long as a recording runs.
  if (MControl* strip = dialog_->GetControl(frame_id::kTabStrip)) strip->SetEnabled(idle);
}

// ---- MacroView ----------------------------------------------------------------------------------

void MacroPage::ShowMacroList(const std::vector<MacroItem>& items, int selected) {
  if (!list_) return;
  list_->DeleteAllItems();
  for (const MacroItem& item : items) list_->AddString(item.text, item.id, 0);
  // selected is a position in the list, unlike the light page's mode list, which selects by item
  // data.
  list_->SetCurSel(selected);
}

void MacroPage::SetMacroText(int index, const std::wstring& text) {
  if (list_) list_->ModifyItemString(index, text);
}

void MacroPage::EnableMacroSettings(bool enabled) {
  // Stored so that later ApplyEnabling calls keep it.
  settings_enabled_ = enabled;
  ApplyEnabling();
}

void MacroPage::ShowSettings(const MacroSettingsShown& settings) {
  if (!list_) return;
  play_count_->SetEditText(settings.playTimes);
  // Mode i + 1 is checked; a delayMode outside 1..3 leaves all three unchecked.
  for (int i = 0; i < 3; ++i) modes_[i]->SetControlCheck(settings.delayMode == i + 1 ? 1 : 0);
  fixed_delay_->SetEditText(settings.fixedDelay);
  // The new check decides whether the fixed delay is enabled.
  ApplyEnabling();
}

void MacroPage::SetPlayCountText(const std::wstring& text) {
  if (play_count_) play_count_->SetEditText(text);
}

void MacroPage::ShowRows(const std::vector<MacroRow>& rows, int selected) {
  if (!events_) return;
  events_->DeleteAllItems();
  for (const MacroRow& row : rows) events_->AddString(row.desc, row.type, row.value, row.delay);
  events_->SetCurSel(selected);
  // Redraws the whole list after refilling it.
  events_->InvalidateRect(events_->GetRect(), 0);
}

std::wstring MacroPage::PlayCountText() const {
  return play_count_ ? play_count_->GetEditText() : L"";
}

int MacroPage::CheckedDelayMode() const {
  // Returns 1 to 3 for the first checked mode, or 0 when none is checked or before Build.
  for (int i = 0; i < 3; ++i)
    if (modes_[i] && modes_[i]->GetCheck()) return i + 1;
  return 0;
}

std::wstring MacroPage::FixedDelayText() const {
  return fixed_delay_ ? fixed_delay_->GetEditText() : L"";
}

void MacroPage::ShowRecording(bool recording) {
  recording_ = recording;
  const HWND window = Window();
  if (window != nullptr) {
    // Typed characters would reach an editor; the grab keeps the desktop's shortcuts out.
    WindowSystem::Get().SetTextInput(window, !recording);
    // Text input is turned off and the grab on while recording, and the reverse afterwards;
    // without a window only enabling changes.
    WindowSystem::Get().SetKeyboardGrab(window, recording);
  }
  ApplyEnabling();
}

void MacroPage::ShowMessage(int textId, int titleId) {
  // Uses the dialog's window as the owner, which is null before Build.
  ShowMessageBox(textId, Window(), titleId, kMessageBoxOneButton);
}

HWND MacroPage::Window() const { return dialog_ ? dialog_->GetSafeHwnd() : nullptr; }
