#pragma once
// The key page (tab item 1, page panel 51): the profile list with its buttons, the keyboard
// picture with the marks and tips of the current layer, the key menu, the key-function
// picker, the two layer buttons and the Fn switch. The rules live in KeysRules; the page turns
// its controls' notifications into their calls and shows what they ask for as their KeysView
// (calls from the worker reach it through UiThreadKeysView).
#include <memory>
#include <string>
#include <vector>

#include "app/pages/page.h"
#include "app/pages/page_picture.h"
#include "device/keyboard_model.h"
#include "keys/keys_view.h"
#include "tessel/core/native_messages.h"

class CImageButton;
class DListBox;
class ExchangeRules;
class KeyFuncControl;
class KeyLayerButton;
class KeyboardCtrl;
class KeysRules;
class MButton;
class MDialog;
class MImageList;
class MenuWnd;
class WorkerTaskQueue;

// Control ids of the page.
enum KeyPageControl : unsigned {
  kKeysStrip = 59,
  kKeysAddProfile = 60,
  kKeysDeleteProfile = 61,
  kKeysRenameProfile = 62,
  kKeysImportProfile = 63,
  kKeysExportProfile = 64,
  kKeysListBackground = 65,
  kKeysProfileList = 66,
  kKeysKeyboard = 67,
  kKeysLayer0 = 68,
  kKeysLayer1 = 69,
  kKeysFnSwitch0 = 70,
  kKeysFnSwitch1 = 71,
  kKeysPicker = 73,
};

// Picker cells whose descriptions come from the language file: (function code, text).
struct PickerText {
  int code;
  int text;
};
inline constexpr PickerText kPickerTexts[] = {
    {249, 252}, {242, 270}, {240, 271}, {232, 272}, {238, 230}, {236, 231},
    {237, 232}, {239, 233}, {234, 234}, {233, 235}, {235, 236}, {241, 273},
    {246, 274}, {245, 275}, {243, 276}, {244, 277}, {248, 278}, {247, 279}};

class KeyPage final : public Page, public KeysView {
 public:
  explicit KeyPage(WorkerTaskQueue& queue);
  ~KeyPage() override;

  // The rules the page's controls drive; set before the window is created.
  void SetRules(KeysRules* rules) { rules_ = rules; }
  // The profile files behind the import and export buttons (none: the buttons do nothing).
  void SetExchange(ExchangeRules* exchange) { exchange_ = exchange; }

  // ---- Page ----
  void Build(MDialog& dialog, MTabLayout& layout) override;
  void Layout(const MRect& area) override;
  std::vector<PageRoute> Routes() const override;
  bool OnNotify(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;
  void ApplyLanguage() override;

  // The key menu's choice (the window's message kMsgKeyMenuChoice, lParam the item).
  LRESULT OnKeyMenuChoice(WPARAM wParam, LPARAM lParam);
  // The key the open key menu is for (0: no menu open).
  int MenuKey() const { return menu_key_; }

  // ---- the keyboard picture, as the description files give it ----
  void ClearPicture();
  void SetPicture(const KeyRect& rect, const std::wstring& image, int width, int height);
  void AddPictureKey(const LayoutKey& key);

  // ---- KeysView ----
  void ShowProfileList(const std::vector<ProfileItem>& items, int selected) override;
  void SetProfileText(int index, const std::wstring& text) override;
  void EnableKeyboard(bool enabled) override;
  void ShowLayer(int layer) override;
  void ShowFnSwitch(int value) override;
  void ShowAssignments(const std::vector<KeyTip>& marks,
                       const std::vector<int>& fnLayerKeys) override;
  void ShowKeyAssignment(const KeyTip& tip) override;
  void ClearKeyAssignment(int keyCode) override;
  void CheckPickerEntry(int value, int value2, int value3) override;
  void ShowMessage(int textId, int titleId) override;
  bool Confirm(int textId, int titleId) override;
  bool EditCustomKey(const CustomKeyRequest& request) override;
  void QueueTask(KeysTask task) override;

 private:
  HWND Window() const;
  void OpenKeyMenu(int keyCode);
  void OnPickerChosen();
  void RebuildKeys();
  void SetMark(int keyCode, bool marked, const std::wstring& title, const std::wstring& text);
  // The key of the picture's current selection (0: none).
  int SelectedKey() const;

  WorkerTaskQueue& queue_;
  KeysRules* rules_ = nullptr;
  ExchangeRules* exchange_ = nullptr;
  MDialog* dialog_ = nullptr;
  CImageButton* buttons_[5] = {};
  DListBox* list_ = nullptr;
  std::unique_ptr<MImageList> list_icons_;
  KeyboardCtrl* keyboard_ = nullptr;
  MButton* layers_[2] = {};
  KeyLayerButton* fn_switch_[2] = {};
  KeyFuncControl* picker_ = nullptr;
  std::unique_ptr<MenuWnd> menu_;
  int menu_key_ = 0;
  int layer_ = 0;

  // The picture as the description files gave it, placed in the page's keyboard area.
  PagePicture picture_;
};
