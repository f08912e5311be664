#pragma once
// MComboBox: a drop-down list. The closed combo shows the selected item's text over its skin
// ("img_combobox.png", 4 pictures: normal, hover, pressed, disabled); a click opens the list in
// a popup (CComboBoxWnd) below it, or above it near the bottom of the work area. Picking an
// item selects it, reports 2 (wParam = index) once and closes the popup at once; SetCurSel is
// silent. A press on the combo while its popup is open (or that just closed it) only closes.
// With the keyboard focus, Space or Alt+Down opens the list.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tessel/controls/ccombo_box_list.h"
#include "tessel/controls/ccombo_box_wnd.h"
#include "tessel/controls/mbutton.h"
#include "tessel/core/export.h"

class TESSEL_API MComboBox : public MButton {
 public:
  MComboBox(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
            int visible = 1, int enabled = 1);
  ~MComboBox() override;

  // ---- Items (bad indices answer -1 or 0 and change nothing) ----------------------------------
  int AddItem(const std::wstring& text, long data = 0, const std::wstring& icon = L"",
              ARGB colour = 0xFF000000);
  // At index (0 to the count); -1 for a bad index.
  int InsertItem(int index, const std::wstring& text, long data = 0, const std::wstring& icon = L"",
                 ARGB colour = 0xFF000000);
  int DeleteItem(int index);
  void DelAllItems();
  int SetItemText(int index, const std::wstring& text);
  int SetItemData(int index, long data);
  long GetItemData(int index) const;
  std::wstring GetItemText(int index) const;
  int GetItemCount() const;
  // The first item with the data; -1 when none.
  int FindData(long data) const;
  // Selects the first item with the data (silently); answers its index or -1.
  int SelectData(long data);
  // Selects without a notification; -1 clears the text. Answers the selection, -1 for a bad
  // index.
  int SetCurSel(int index);
  int GetCurSel() const { return selected_; }
  // The selected item's data; 0 without a selection.
  long GetCurData() const;

  // ---- Looks ----------------------------------------------------------------------------------
  // The popup's background picture, from the skin folder or a program resource of type "PNG".
  void SetBackImage(const std::wstring& file);
  void SetBackImage(int resource_id);
  // Skins of the popup's scroll bars (resource ids).
  void SetScrollResID(int vertical, int horizontal);
  // Where the text goes, relative to the combo (empty: inset 6 at the left, top and bottom and
  // 30 at the right).
  void SetTextRect(const MRect& rect);
  // The skin's nine-grid borders (default 8, 8, 36, 8: the arrow at the right keeps its size).
  void SetShowModeMID(int left, int top, int right, int bottom);

  // ---- Popup ----------------------------------------------------------------------------------
  // Opens the list (an open one is replaced); nothing without items.
  void OpenPopup();
  void ClosePopup();
  int IsPopupOpen() const { return popup_open_; }
  CComboBoxWnd* GetPopup() const { return popup_open_ ? popup_.get() : nullptr; }
  // From the popup: a row was picked; the popup went.
  void OnListPick(int index);
  void OnPopupClosed(CComboBoxWnd* popup);

  // ---- Overrides ------------------------------------------------------------------------------
  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlKeyDown(int key, int repeat, int modifiers) override;
  void SetControlFocus(int focus) override;

 protected:
  void DrawSlot(cairo_t* cr, int slot) override;
  void OnClick() override;
  bool ClicksByKeyboard() const override { return false; }

 private:
  // The press that closed the popup by taking its activation arrives this soon after.
  static constexpr int64_t kClosingPressMs = 400;

  void ShowSelection();
  std::vector<ComboItem> Items() const;
  MRect ScreenRect() const;

  mutable std::mutex items_lock_;  // guards items_
  std::vector<ComboItem> items_;
  std::atomic<int> selected_{-1};
  std::unique_ptr<CComboBoxWnd> popup_;
  int popup_open_ = 0;
  // The release of this press only closes: it must not open the list again.
  bool swallow_click_ = false;
  int64_t deactivated_at_ = -1;
  CComboBoxWnd::Look look_;
  int margins_[4] = {8, 8, 36, 8};
};
