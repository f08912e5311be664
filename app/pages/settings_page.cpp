/*
 * Creates the settings controls on a page panel, places them in two fixed columns and turns their
 * notifications into calls on SettingsRules, the update rules or the website opener. SettingsRules
 * is built with this page as its SettingsView, so the rules answer back through the view methods
 * at the end to select combo entries, set the check box, ask for a reset confirmation or run a
 * task behind a wait dialog. Combo entries carry their value as item data: a pick arrives as an
 * index and is turned into that value with GetItemData. Build has to run before Layout, OnShown,
 * the texts and the view methods reach any control.
 */
#include "app/pages/settings_page.h"

#include "app/dialogs/dialog_support.h"
#include "app/dialogs/ui_message_box.h"
#include "app/dialogs/wait_dlg.h"
#include "app/pages/page_theme.h"
#include "app/settings/language_choice.h"
#include "tessel/controls/ccheck_button.h"
#include "tessel/controls/ctext_button.h"
#include "tessel/controls/mbutton.h"
#include "tessel/controls/mcombo_box.h"
#include "tessel/controls/mtab_layout.h"
#include "tessel/controls/mtext.h"
#include "tessel/core/carea.h"
#include "tessel/core/mdialog.h"
#include "tessel/device/keyboard_ctrl.h"
#include "tessel/device/upgrade_button.h"
#include "update/update_rules.h"

namespace {

constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kGrey = 0xFF969696;
constexpr ARGB kAccent = 0xFF10A8FD;

// Texts of the sleep and key response combos, by value from 1.
constexpr int kSleepTexts[] = {179, 180, 181, 182};
constexpr int kResponseTexts[] = {184, 185, 186};
// Message texts of this page.
constexpr int kAutostartFailedText = 900;
constexpr int kSettingsTitleText = 901;
constexpr int kWebsiteRefusedText = 902;

// Attaches the control and hands back the same pointer with its own type, so the caller can go on
// configuring it.
template <typename T>
T* Add(MTabLayout& layout, T* control) {
  layout.AddControl(control);  // attached first: skin images load through the window
  return control;
}

MText* AddText(MTabLayout& layout, unsigned id, ARGB colour) {
  MText* text = Add(layout, new MText(&layout, id, MRect()));
  text->SetTextColor(colour);
  text->SetVAlignment(4);
  return text;
}

// Every combo of the page shares one skin image and white text.
MComboBox* AddCombo(MTabLayout& layout, unsigned id) {
  MComboBox* combo = Add(layout, new MComboBox(&layout, id, MRect()));
  combo->SetImage(L"img_combobox.png", 4);
  combo->SetTextColor(kWhite);
  return combo;
}

MButton* AddApplyButton(MTabLayout& layout, MButton* button) {
  Add(layout, button);
  button->SetImage(L"btn_apply.png", 4);
  button->SetTextColor(kWhite);
  return button;
}

// Offsets are relative to the page panel: area left 100 and top 50 with x 60, y 40 puts the
// control at (160, 90). A null control is skipped.
void Place(MControl* control, const MRect& area, int x, int y, int width, int height) {
  if (control) control->SetRect(MRect::FromXYWH(area.left + x, area.top + y, width, height));
}

}  // namespace

// deps_ is declared before rules_, so it is filled first and rules_ reads the moved-in members
// rather than the moved-from argument.
SettingsPage::SettingsPage(SettingsPageDeps deps)
    : deps_(std::move(deps)), rules_(deps_.store, deps_.hid, deps_.monitor, *this, deps_.model) {}

void SettingsPage::Build(MDialog& dialog, MTabLayout& layout) {
  // Kept first because Layout, OnNotify and Window reach the dialog through it.
  dialog_ = &dialog;
  auto* background = Add(layout, new CArea(&layout, kSettingsBackground, MRect()));
  background->SetTransparent(kAreaAlpha, kAreaAlpha, kAreaColour);

  language_label_ = AddText(layout, kSettingsLanguageLabel, kWhite);
  language_ = AddCombo(layout, kSettingsLanguage);
  // Each entry's data is the language value that OnLanguageChosen receives.
  for (const LanguageOption& option : LanguageOptions())
    language_->AddItem(option.name, option.language);

  autostart_ = Add(layout, new CCheckButton(&layout, kSettingsAutostart, MRect()));
  autostart_->SetImage(L"btn_checkbox.png", 8);
  autostart_->SetTextColor(kWhite);

  factory_reset_ = AddApplyButton(layout, new MButton(&layout, kSettingsFactoryReset, MRect()));
  software_update_ =
      AddApplyButton(layout, new UpgradeButton(&layout, kSettingsSoftwareUpdate, MRect()));
  firmware_update_ =
      AddApplyButton(layout, new UpgradeButton(&layout, kSettingsFirmwareUpdate, MRect()));
  // The second keyboard picture of models that ask for one; hidden until a page uses it.
  second_keyboard_ = Add(layout, new KeyboardCtrl(&layout, kSettingsSecondKeyboard, MRect(), 0));

  sleep_label_ = AddText(layout, kSettingsSleepLabel, kWhite);
  sleep_ = AddCombo(layout, kSettingsSleep);
  response_label_ = AddText(layout, kSettingsResponseLabel, kWhite);
  response_ = AddCombo(layout, kSettingsResponse);
  FillChoiceCombos();

  about_title_ = AddText(layout, kSettingsAboutTitle, kWhite);
  about_title_->SetFontWidth(16);
  about_text_ = AddText(layout, kSettingsAboutText, kWhite);
  help_text_ = AddText(layout, kSettingsHelpText, kWhite);
  version_ = AddText(layout, kSettingsVersion, kGrey);
  website_ = Add(layout, new CTextButton(&layout, kSettingsWebsite, MRect()));
  website_->SetTextButtonColor(kAccent, kWhite, kAccent, kGrey);
  website_->SetAlignment(0);

  // Texts come before ShowInitial, so whatever the rules select or check lands in controls that
  // already exist and carry their texts; the sleep controls are then shown or hidden for the
  // selected model.
  ApplyLanguage();
  rules_.ShowInitial();
  ShowSleepControls();
}

void SettingsPage::FillChoiceCombos() {
  // Emptied first so a refill does not append a second set. Entry i holds kSleepTimeMin + i, so
  // the fourth sleep entry holds kSleepTimeMin + 3.
  sleep_->DelAllItems();
  for (int i = 0; i < static_cast<int>(std::size(kSleepTexts)); ++i)
    sleep_->AddItem(DialogText(kSleepTexts[i]), kSleepTimeMin + i);
  response_->DelAllItems();
  for (int i = 0; i < static_cast<int>(std::size(kResponseTexts)); ++i)
    response_->AddItem(DialogText(kResponseTexts[i]), kResponseTimeMin + i);
}

void SettingsPage::Layout(const MRect& area) {
  // language_ is still null before Build, which makes it the page's "built" test.
  if (!language_) return;
  constexpr int kLeft = 60, kRight = 620, kTop = 40;
  // The background is found by id, as the page keeps no pointer to it; it covers the whole panel.
  Place(dialog_ ? dialog_->GetControl(kSettingsBackground) : nullptr, area, 0, 0, area.Width(),
        area.Height());
  Place(language_label_, area, kLeft, kTop, 400, 30);
  Place(language_, area, kLeft, kTop + 35, 260, 32);
  Place(autostart_, area, kLeft, kTop + 95, 480, 30);
  Place(sleep_label_, area, kLeft, kTop + 150, 400, 30);
  Place(sleep_, area, kLeft, kTop + 185, 260, 32);
  Place(response_label_, area, kLeft, kTop + 240, 400, 30);
  Place(response_, area, kLeft, kTop + 275, 260, 32);
  // The left column ends here at kTop + 350, 390 pixels below the panel's top.
  Place(factory_reset_, area, kLeft, kTop + 350, 260, 36);

  Place(about_title_, area, kRight, kTop, 500, 30);
  Place(about_text_, area, kRight, kTop + 35, 540, 30);
  Place(help_text_, area, kRight, kTop + 95, 500, 30);
  Place(software_update_, area, kRight, kTop + 135, 200, 36);
  Place(firmware_update_, area, kRight + 220, kTop + 135, 200, 36);
  Place(version_, area, kRight, kTop + 200, 500, 30);
  Place(website_, area, kRight, kTop + 235, 300, 30);
}

std::vector<PageRoute> SettingsPage::Routes() const {
  // Autostart takes every event type because OnNotify itself lets through only a click or a check
  // change; every other control routes clicks only.
  return {{kSettingsLanguage, FSN_CLICK},       {kSettingsAutostart, kAnyEvent},
          {kSettingsFactoryReset, FSN_CLICK},   {kSettingsSleep, FSN_CLICK},
          {kSettingsResponse, FSN_CLICK},       {kSettingsWebsite, FSN_CLICK},
          {kSettingsSoftwareUpdate, FSN_CLICK}, {kSettingsFirmwareUpdate, FSN_CLICK}};
}

bool SettingsPage::OnNotify(unsigned id, unsigned code, WPARAM wParam, LPARAM) {
  // For a combo pick wParam is the chosen item's index.
  const int index = static_cast<int>(wParam);
  // A pick reports the item's index; one the combo does not have changes nothing.
  auto* combo = dynamic_cast<MComboBox*>(dialog_ ? dialog_->GetControl(id) : nullptr);
  // Non-combo controls leave combo null and skip this test; a combo index of -1, or one past the
  // last entry, is swallowed as handled.
  if (combo && (index < 0 || index >= combo->GetItemCount())) return true;
  switch (id) {
    case kSettingsLanguage:
      rules_.OnLanguageChosen(static_cast<int>(language_->GetItemData(index)));
      return true;
    case kSettingsAutostart:
      // A click, or Space on the focused box.
      if (code != FSN_CLICK && code != FSN_CHECKCHANGE) return false;
      // The rules get the box's state after the click; a false answer means the change did not
      // take, and the user is told.
      if (!rules_.OnAutostartClicked(autostart_->GetCheck() != 0))
        ShowMessageBox(kAutostartFailedText, Window(), kSettingsTitleText, kMessageBoxOneButton);
      return true;
    case kSettingsFactoryReset: rules_.FactoryReset(); return true;
    case kSettingsSleep:
      rules_.OnSleepTimeChosen(static_cast<int>(sleep_->GetItemData(index)));
      return true;
    case kSettingsResponse:
      rules_.OnResponseTimeChosen(static_cast<int>(response_->GetItemData(index)));
      return true;
    case kSettingsSoftwareUpdate:
      // Without update rules the click still counts as handled.
      if (deps_.updates) deps_.updates->OnSoftwareButton();
      return true;
    case kSettingsFirmwareUpdate:
      if (deps_.updates) deps_.updates->OnFirmwareButton();
      return true;
    case kSettingsWebsite:
      // Without a URL source an empty URL is passed; only a refused open shows the message.
      if (!OpenWebsite(deps_.website_url ? deps_.website_url() : L"", deps_.open_url))
        ShowMessageBox(kWebsiteRefusedText, Window(), kSettingsTitleText, kMessageBoxOneButton);
      return true;
    default: return false;
  }
}

void SettingsPage::ApplyLanguage() {
  if (!language_) return;
  language_label_->SetTitle(DialogText(150));
  autostart_->SetTitle(DialogText(151));
  factory_reset_->SetTitle(DialogText(153));
  software_update_->SetTitle(DialogText(156));
  firmware_update_->SetTitle(DialogText(157));
  sleep_label_->SetTitle(DialogText(178));
  response_label_->SetTitle(DialogText(183));
  // Entries are renamed by position, in the same order FillChoiceCombos added them, so the current
  // pick and the item data stay as they are.
  for (int i = 0; i < static_cast<int>(std::size(kSleepTexts)); ++i)
    sleep_->SetItemText(i, DialogText(kSleepTexts[i]));
  for (int i = 0; i < static_cast<int>(std::size(kResponseTexts)); ++i)
    response_->SetItemText(i, DialogText(kResponseTexts[i]));
  about_title_->SetTitle(DialogText(187));
  about_text_->SetTitle(DialogText(188));
  help_text_->SetTitle(DialogText(189));
  // Re-read here so a language change also rebuilds the version line.
  ShowVersion();
  website_->SetTitle(DialogText(197));
}

void SettingsPage::OnShown(bool shown) {
  // Leaving view changes nothing.
  if (!shown) return;
  ShowSleepControls();
  ShowVersion();
}

void SettingsPage::ShowVersion() {
  // Read now rather than at Build, since the model's description can arrive later; with no source
  // the line is text 190 followed by a lone space.
  const std::wstring version = deps_.software_version ? deps_.software_version() : L"";
  version_->SetTitle(DialogText(190) + L" " + version);
}

void SettingsPage::ShowSleepControls() {
  // SetVisible takes an int, hence 1 or 0; the label and combo of both settings are shown or
  // hidden together.
  const int shown = rules_.SleepControlsShown() ? 1 : 0;
  for (MControl* control :
       {static_cast<MControl*>(sleep_label_), static_cast<MControl*>(sleep_),
        static_cast<MControl*>(response_label_), static_cast<MControl*>(response_)})
    control->SetVisible(shown);
}

void SettingsPage::ShowLanguage(int language) {
  // SelectData answers negative when no entry has that data; the selection is then cleared so no
  // stale choice stays visible. The sleep and response combos below do the same.
  if (language_ && language_->SelectData(language) < 0) language_->SetCurSel(-1);
}

void SettingsPage::RewriteAllTexts() {
  // The window-wide rewrite includes this page, so the local ApplyLanguage is only the fallback.
  if (deps_.apply_language) deps_.apply_language();
  else ApplyLanguage();
}

void SettingsPage::ShowAutostart(bool on) {
  if (autostart_) autostart_->SetControlCheck(on ? 1 : 0);
}

void SettingsPage::ShowSleepTime(int value) {
  if (sleep_ && sleep_->SelectData(value) < 0) sleep_->SetCurSel(-1);
}

void SettingsPage::ShowResponseTime(int value) {
  if (response_ && response_->SelectData(value) < 0) response_->SetCurSel(-1);
}

bool SettingsPage::ConfirmFactoryReset() {
  // Only the first button confirms; any other result counts as no.
  return ShowMessageBox(167, Window(), 168, kMessageBoxTwoButtons) == kMessageBoxFirstButton;
}

void SettingsPage::RunWithWaitDialog(int task) {
  RunTaskWithWaitDialog(deps_.queue, task, Window(), false);
}

// nullptr before Build, so message boxes and the wait dialog then have no owner window.
HWND SettingsPage::Window() const { return dialog_ ? dialog_->GetSafeHwnd() : nullptr; }
