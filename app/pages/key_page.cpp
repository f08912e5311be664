/*
 * Builds the key page's controls, places them against the page area, and turns their notifications
 * into KeysRules calls. The rules answer through the KeysView methods, which refill the profile
 * list, mark keys and set tips on the keyboard picture, and set the layer buttons, Fn switch and
 * picker check. Nothing is handled until both SetRules and Build have run. The key menu takes two
 * steps: OpenKeyMenu records menu_key_ and creates the popup that answers with kMsgKeyMenuChoice,
 * then OnKeyMenuChoice takes and clears that key before applying the chosen item. Whenever the
 * picture or the layout changes, picture_ rebuilds the keys into the keyboard control and the
 * rules re-show their assignments.
 */
#include "app/pages/key_page.h"

#include <algorithm>

#include "app/dialogs/custom_key_dlg.h"
#include "app/dialogs/dialog_support.h"
#include "app/dialogs/ui_message_box.h"
#include "app/dialogs/wait_dlg.h"
#include "app/keys_tasks.h"
#include "app/main_window/window_message_table.h"
#include "app/pages/page_theme.h"
#include "keys/keys_rules.h"
#include "keys/exchange_rules.h"
#include "tessel/controls/cimage_button.h"
#include "tessel/controls/dlist_box.h"
#include "tessel/controls/mbutton.h"
#include "tessel/controls/menu_wnd.h"
#include "tessel/controls/mtab_layout.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/carea.h"
#include "tessel/core/image_list.h"
#include "tessel/core/mdialog.h"
#include "tessel/device/key_func_control.h"
#include "tessel/device/key_layer_button.h"
#include "tessel/device/keyboard_ctrl.h"
#include "tessel/device/skin_path.h"

namespace {

constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr const wchar_t* kLayerSelected = L"img_btn_layer_p.png";
constexpr const wchar_t* kLayerOther = L"img_btn_layer_n.png";
constexpr const wchar_t* kFnSwitchGroup = L"fn_switch";

// The profile buttons: id, skin, tooltip text.
struct ProfileButton {
  unsigned id;
  const wchar_t* skin;
  int tooltip;
};
// Five entries, one per slot of buttons_. Their order is the left-to-right order Layout gives them
// and the order ApplyLanguage sets tooltips.
constexpr ProfileButton kProfileButtons[] = {
    {kKeysAddProfile, L"imgbtn_add.png", 28},       {kKeysDeleteProfile, L"imgbtn_del.png", 30},
    {kKeysRenameProfile, L"imgbtn_edit.png", 29},   {kKeysImportProfile, L"imgbtn_import.png", 26},
    {kKeysExportProfile, L"imgbtn_export.png", 27},
};
// Texts of the layer buttons and of the Fn switch.
constexpr int kLayerTexts[] = {296, 297};
// Indexed by switch value: entry 0 labels kKeysFnSwitch0, entry 1 labels kKeysFnSwitch1.
constexpr int kFnSwitchTexts[] = {298, 299};
// The key menu's items in their order, with their texts.
struct MenuChoice {
  int item;
  int text;
};
// Added to the menu in this order. The item value is what comes back as lParam of
// kMsgKeyMenuChoice and is passed on to ApplyKeyMenu.
constexpr MenuChoice kKeyMenu[] = {{kMenuRestoreDefault, 201},
                                   {kMenuMacro, keytext::kTitleMacro},
                                   {kMenuShortcut, keytext::kTitleShortcut},
                                   {kMenuDisable, keytext::kTitleDisabled}};

// The keyboard picture's area: right of the profile list, between the layer buttons and the
// picker.
constexpr int kPictureLeft = 330;
constexpr int kPictureTop = 170;
// Sets both the picker's top and the keyboard picture's bottom, so the two share the height with a
// 5-pixel gap.
constexpr int kPickerHeight = 270;

template <typename T>
T* Add(MTabLayout& layout, T* control) {
  layout.AddControl(control);  // attached first: skin images load through the window
  return control;
}

}  // namespace

KeyPage::KeyPage(WorkerTaskQueue& queue) : queue_(queue) {}

KeyPage::~KeyPage() = default;

void KeyPage::Build(MDialog& dialog, MTabLayout& layout) {
  // Kept for Window() and for Layout, which finds the strip and list background by id because no
  // member holds them.
  dialog_ = &dialog;
  auto* strip = Add(layout, new CArea(&layout, kKeysStrip, MRect()));
  strip->SetTransparent(kAreaAlpha, kAreaAlpha, kAreaColour);
  for (size_t i = 0; i < std::size(kProfileButtons); ++i) {
    buttons_[i] = Add(layout, new CImageButton(&layout, kProfileButtons[i].id, MRect()));
    buttons_[i]->SetImage(kProfileButtons[i].skin, 4);
  }
  auto* background = Add(layout, new CArea(&layout, kKeysListBackground, MRect()));
  background->SetTransparent(kAreaAlpha, kAreaAlpha, kAreaColour);

  list_ = Add(layout, new DListBox(&layout, kKeysProfileList, MRect()));
  list_->SetEditImage(L"img_edit.png");
  list_icons_ = std::make_unique<MImageList>();
  // The page owns the image list through list_icons_ and gives the list only a raw pointer to it.
  list_icons_->AddImage(SkinFilePath(L"icon//icon_circle.png"), 1, 2);
  list_->SetImageList(list_icons_.get());
  list_->EnableShowEdit(1);

  keyboard_ = Add(layout, new KeyboardCtrl(&layout, kKeysKeyboard, MRect()));
  keyboard_->SetKeyboardCtrlMode(KBMODE_CUSTOM);
  keyboard_->EnableKBTips(1);

  for (int layer = 0; layer < 2; ++layer) {
    layers_[layer] =
        Add(layout, new MButton(&layout, layer == 0 ? kKeysLayer0 : kKeysLayer1, MRect()));
    // Layer 0 starts with the selected image, matching layer_'s initial 0.
    layers_[layer]->SetImage(layer == 0 ? kLayerSelected : kLayerOther, 4);
    layers_[layer]->SetTextColor(kWhite);
  }
  for (int value = 0; value < 2; ++value) {
    fn_switch_[value] = Add(
        layout, new KeyLayerButton(&layout, value == 0 ? kKeysFnSwitch0 : kKeysFnSwitch1, MRect()));
    fn_switch_[value]->SetFont(L"Segoe UI", 16, 0);
    fn_switch_[value]->SetGroupName(kFnSwitchGroup);
  }
  // The Fn switch starts on value 0.
  fn_switch_[0]->SetControlCheck(1);

  picker_ = Add(layout, new KeyFuncControl(&layout, kKeysPicker, MRect()));
  picker_->SetImage(L"img_customkey.png", 4);
  picker_->InitItemInfo();

  // The list has no rows yet, so RebuildKeys only places the picture and asks the rules for
  // nothing.
  RebuildKeys();
  ApplyLanguage();
}

void KeyPage::Layout(const MRect& area) {
  // A null list_ means Build has not run, and there is nothing to place.
  if (!list_) return;
  const int w = area.right + 1;
  const int h = area.bottom + 1;
  auto place = [](MControl* control, int left, int top, int right, int bottom) {
    if (control) control->SetRect(MRect(left, top, right, bottom));
  };
  place(dialog_->GetControl(kKeysStrip), 80, 100, 320, 150);
  // Five 30-pixel buttons every 35 pixels: i 0 spans 110 to 140, i 4 spans 250 to 280.
  for (int i = 0; i < 5; ++i) place(buttons_[i], 110 + 35 * i, 110, 140 + 35 * i, 140);
  place(dialog_->GetControl(kKeysListBackground), 80, 150, 320, h - 1);
  place(list_, 80, 150, 320, h - 1);
  // With w 1000, x0 is 185 + 310 = 495, so layer 0 spans 495 to 645 and layer 1 spans 655 to 805.
  const int x0 = (w - 630) / 2 + 310;
  place(layers_[0], x0, 130, x0 + 150, 160);
  place(layers_[1], x0 + 160, 130, x0 + 310, 160);
  // The Fn switch buttons are anchored to the right edge rather than to x0.
  place(fn_switch_[0], w - 300, 130, w - 200, 160);
  place(fn_switch_[1], w - 190, 130, w - 80, 160);
  // With h 700, the picker fills 430 to 699 and the keyboard picture 170 to 425.
  place(picker_, 340, h - kPickerHeight, w - 1, h - 1);
  place(keyboard_, kPictureLeft, kPictureTop, w - 10, h - kPickerHeight - 5);
  // The picture scales to the keyboard control, so a resize needs the keys rebuilt.
  RebuildKeys();
}

std::vector<PageRoute> KeyPage::Routes() const {
  // The list, keyboard and Fn switch take any event, because OnNotify tells their codes apart
  // itself.
  return {{kKeysAddProfile, FSN_CLICK},    {kKeysDeleteProfile, FSN_CLICK},
          {kKeysImportProfile, FSN_CLICK}, {kKeysExportProfile, FSN_CLICK},
          {kKeysRenameProfile, FSN_CLICK}, {kKeysProfileList, kAnyEvent},
          {kKeysKeyboard, kAnyEvent},      {kKeysLayer0, FSN_CLICK},
          {kKeysLayer1, FSN_CLICK},        {kKeysFnSwitch0, kAnyEvent},
          {kKeysFnSwitch1, kAnyEvent},     {kKeysPicker, FSN_LBUTTONDOWN}};
}

bool KeyPage::OnNotify(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) {
  // Before SetRules or Build, every notification goes unhandled.
  if (!rules_ || !list_) return false;
  switch (id) {
    case kKeysAddProfile: rules_->AddProfile(); return true;
    case kKeysDeleteProfile: rules_->DeleteProfile(list_->GetCurSel()); return true;
    // Opens the in-place edit; its result comes back as FSN_EDITCLOSE on the list, with the row in
    // lParam.
    case kKeysRenameProfile: list_->ShowEdit(); return true;
    case kKeysImportProfile:
      if (exchange_) exchange_->ImportProfile();
      return true;
    case kKeysExportProfile:
      if (exchange_) exchange_->ExportProfile();
      return true;
    case kKeysProfileList:
      if (code == FSN_CLICK) {
        rules_->SelectProfile(list_->GetCurSel());
        return true;
      }
      if (code == FSN_EDITCLOSE) {
        const int row = static_cast<int>(lParam);
        rules_->RenameProfile(row, list_->GetItemText(row));
        return true;
      }
      return false;
    case kKeysKeyboard:
      // lParam carries the clicked key's code; 0 means no key was hit.
      if (code == FSN_CLICK && lParam != 0) {
        rules_->OnKeySelected(static_cast<int>(lParam));
        return true;
      }
      if (code == FSN_RCLICK && lParam != 0) {
        OpenKeyMenu(static_cast<int>(lParam));
        return true;
      }
      return false;
    case kKeysLayer0:
    case kKeysLayer1: rules_->SelectLayer(id == kKeysLayer0 ? 0 : 1); return true;
    case kKeysFnSwitch0:
    case kKeysFnSwitch1:
      // A click, or the hot key / Space on the focused button.
      if (code != FSN_CLICK && code != FSN_CHECKCHANGE) return false;
      rules_->SetFnSwitch(id == kKeysFnSwitch0 ? 0 : 1);
      return true;
    case kKeysPicker: OnPickerChosen(); return true;
    default: break;
  }
  (void)wParam;
  return false;
}

void KeyPage::OnPickerChosen() {
  const int key = SelectedKey();
  int value = 0, value2 = 0, value3 = 0;
  std::wstring desc;
  // Applies nothing when no key is selected or the picker has no current item.
  if (key == 0 || !picker_->GetCurItemData(nullptr, &value, &value2, &value3, &desc)) return;
  rules_->ApplyPickerFunction(key, PickerEntry{value, value2, value3, desc});
}

int KeyPage::SelectedKey() const {
  return keyboard_ ? static_cast<int>(keyboard_->GetCurrentKeyValue()) : 0;
}

void KeyPage::OpenKeyMenu(int keyCode) {
  // When the rules refuse the menu, the selection is cleared and no menu opens.
  if (!rules_->OnKeyMenu(keyCode)) {
    keyboard_->SetSelectItem(-1);
    return;
  }
  menu_key_ = keyCode;
  // Assigning a new menu destroys any earlier one.
  menu_ = std::make_unique<MenuWnd>();
  if (menu_->Create(Window(), WindowSystem::Get().GetCursorPos(), kMsgKeyMenuChoice) == nullptr) {
    // Cleared so that no choice is applied for a menu that never opened.
    menu_key_ = 0;
    return;
  }
  for (const MenuChoice& choice : kKeyMenu)
    menu_->AddMenu(DialogText(choice.text), static_cast<unsigned>(choice.item));
  menu_->ShowWindow(SW_SHOW);
}

LRESULT KeyPage::OnKeyMenuChoice(WPARAM, LPARAM lParam) {
  // Taking and zeroing the key means a second choice message for the same menu finds 0 and applies
  // nothing.
  const int key = std::exchange(menu_key_, 0);
  // The selection is cleared once the menu has been used; the choice carries its key.
  keyboard_->SetSelectItem(-1);
  // Answers 0 when nothing was applied and 1 after ApplyKeyMenu.
  if (key == 0 || !rules_) return 0;
  rules_->ApplyKeyMenu(static_cast<int>(lParam), key);
  return 1;
}

void KeyPage::ApplyLanguage() {
  if (!list_) return;
  for (size_t i = 0; i < std::size(kProfileButtons); ++i)
    buttons_[i]->SetTooltip(DialogText(kProfileButtons[i].tooltip));
  for (int i = 0; i < 2; ++i) {
    layers_[i]->SetTitle(DialogText(kLayerTexts[i]));
    fn_switch_[i]->SetTitle(DialogText(kFnSwitchTexts[i]));
  }
  for (const PickerText& text : kPickerTexts) picker_->SetItemDesc(text.code, DialogText(text.text));
  // The marks' titles and the displayed names follow the language.
  if (rules_ && list_->GetItemCount() > 0) {
    ShowProfileList(rules_->Profiles(), rules_->SelectedIndex());
    rules_->ShowProfileAssignments();
  }
}

// ---- the keyboard picture ---------------------------------------------------------------------

void KeyPage::ClearPicture() {
  picture_.Clear();
  RebuildKeys();
}

void KeyPage::SetPicture(const KeyRect&, const std::wstring& image, int width, int height) {
  picture_.Set(image, width, height);
  RebuildKeys();
}

void KeyPage::AddPictureKey(const LayoutKey& key) { picture_.AddKey(key, keyboard_); }

void KeyPage::RebuildKeys() {
  if (!keyboard_) return;
  // The picture shrinks to the page's keyboard area; the keys shrink with it.
  picture_.Rebuild(*keyboard_);
  if (rules_ && list_ && list_->GetItemCount() > 0) rules_->ShowProfileAssignments();
}

// ---- KeysView ---------------------------------------------------------------------------------

void KeyPage::ShowProfileList(const std::vector<ProfileItem>& items, int selected) {
  if (!list_) return;
  list_->DeleteAllItems();
  // Rows follow items' order, so selected is an index into items.
  for (const ProfileItem& item : items) list_->AddString(item.text, item.id, 0);
  list_->SetCurSel(selected);
}

void KeyPage::SetProfileText(int index, const std::wstring& text) {
  if (list_) list_->ModifyItemString(index, text);
}

void KeyPage::EnableKeyboard(bool enabled) {
  if (keyboard_) keyboard_->SetEnabled(enabled ? 1 : 0);
}

void KeyPage::ShowLayer(int layer) {
  // Any value other than 1 selects layer 0.
  layer_ = layer == 1 ? 1 : 0;
  if (!layers_[0]) return;
  for (int i = 0; i < 2; ++i) layers_[i]->SetImage(i == layer_ ? kLayerSelected : kLayerOther, 4);
}

void KeyPage::ShowFnSwitch(int value) {
  if (!fn_switch_[0]) return;
  // Value 1 checks the second button and anything else checks the first; the other is unchecked
  // explicitly.
  const int checked = value == 1 ? 1 : 0;
  fn_switch_[checked]->SetControlCheck(1);
  fn_switch_[1 - checked]->SetControlCheck(0);
}

void KeyPage::SetMark(int keyCode, bool marked, const std::wstring& title,
                      const std::wstring& text) {
  {
    KeyboardCtrl::LockedKeys keys = keyboard_->LockKeyItems();
    for (KEY_INFO* key : keys)
      if (key->key_value == static_cast<uint32_t>(keyCode)) key->marked = marked ? 1 : 0;
  }
  keyboard_->SetTipKey(static_cast<uint32_t>(keyCode), title, text);
}

void KeyPage::ShowAssignments(const std::vector<KeyTip>& marks,
                              const std::vector<int>& fnLayerKeys) {
  if (!keyboard_) return;
  // The picker check is cleared with item data (0, 0, 0) before the marks are redrawn.
  picker_->SetItemCheckByItemData(0, 0, 0);
  keyboard_->ResetTipKey();
  {
    KeyboardCtrl::LockedKeys keys = keyboard_->LockKeyItems();
    // Every mark is cleared first, so keys absent from marks end up unmarked.
    for (KEY_INFO* key : keys) key->marked = 0;
  }
  for (const KeyTip& tip : marks)
    SetMark(tip.keyCode, true, tip.titleId != 0 ? DialogText(tip.titleId) : L"", tip.text);
  // The Fn layer's own keys say why they take no assignment.
  for (int key : fnLayerKeys)
    keyboard_->SetTipKey(static_cast<uint32_t>(key), DialogText(keytext::kTitleFunction),
                         DialogText(keytext::kFnLayerKey));
  keyboard_->ResetAllItemCheck(0);
}

void KeyPage::ShowKeyAssignment(const KeyTip& tip) {
  if (!keyboard_) return;
  SetMark(tip.keyCode, true, tip.titleId != 0 ? DialogText(tip.titleId) : L"", tip.text);
  keyboard_->ResetAllItemCheck(0);
}

void KeyPage::ClearKeyAssignment(int keyCode) {
  if (!keyboard_) return;
  SetMark(keyCode, false, L"", L"");
  // Clearing a key also drops the picture's selection and the picker's check.
  keyboard_->SetSelectItem(-1);
  picker_->SetItemCheckByItemData(0, 0, 0);
  keyboard_->ResetAllItemCheck(0);
}

void KeyPage::CheckPickerEntry(int value, int value2, int value3) {
  if (picker_) picker_->SetItemCheckByItemData(value, value2, value3);
}

void KeyPage::ShowMessage(int textId, int titleId) {
  ShowMessageBox(textId, Window(), titleId, kMessageBoxOneButton);
}

bool KeyPage::Confirm(int textId, int titleId) {
  // True only when the first button was pressed.
  return ShowMessageBox(textId, Window(), titleId, kMessageBoxTwoButtons) ==
         kMessageBoxFirstButton;
}

bool KeyPage::EditCustomKey(const CustomKeyRequest& request) {
  // False when no rules are set.
  return rules_ != nullptr && RunCustomKeyDlg(Window(), *rules_, request);
}

void KeyPage::QueueTask(KeysTask task) {
  RunTaskWithWaitDialog(queue_, TaskCodeOf(task), Window(), false);
}

// Null before Build has stored the dialog.
HWND KeyPage::Window() const { return dialog_ ? dialog_->GetSafeHwnd() : nullptr; }
