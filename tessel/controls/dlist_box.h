#pragma once
// DListBox: the scrolling item list of the program (profiles, macros, light modes). Each row
// shows an optional icon of an image list and a text; the selected row and the row under the
// pointer are drawn in the toolkit accent colour. A selected row can be renamed in place: the
// editor opens over the row's text with the caret at the end, and closing it (a press
// elsewhere, Enter, the focus going) gives the edited row the new text and reports 29 when it
// changed; Escape drops the edit.
//
// Notifications: 1 (wParam = index) when a row is pressed, 2 (wParam = index) when it is
// released on, 5 (wParam = selection or -1) on a right release, 29 (lParam = row) after a
// rename that changed the text. The bar's and the editor's notifications pass up unchanged.
#include <mutex>
#include <string>
#include <vector>

#include "tessel/controls/cedit_window.h"
#include "tessel/controls/row_list_panel.h"
#include "tessel/core/export.h"
#include "tessel/core/image_list.h"

struct ListItem {
  std::wstring text;
  int image = -1;  // index into the image list; -1 none
  long data = 0;
};

class TESSEL_API DListBox : public RowListPanel {
 public:
  static constexpr int kDefaultRowHeight = 32;
  static constexpr int kDefaultTextStart = 50;
  static constexpr COLORREF kDefaultEditBackColor = 0x351806;

  DListBox(MObject* parent, unsigned id, const MRect& rect, int visible = 1, int enabled = 1);
  ~DListBox() override;

  // ---- Items (bad indices answer -1 or 0 and change nothing) ----------------------------------
  // Each adding call answers the new index and scrolls back to the top.
  int AddItem(const std::wstring& text, long data);
  int AddString(const std::wstring& text, int image);
  int AddString(const std::wstring& text, long data, int image);
  // At index (0 to the count); -1 for a bad index.
  int InsertString(int index, const std::wstring& text, int image, long data);
  int DeleteItem(int index);
  void DeleteAllItems();
  int ModifyItemString(int index, const std::wstring& text);
  std::wstring GetItemText(int index) const;
  long GetItemData(int index) const;
  int SetItemData(int index, long data);
  // The first row with the text / data; -1 when none.
  int FindString(const std::wstring& text) const;
  int FindItemData(long data) const;
  int GetItemCount() const;
  // Selects without a notification; -1 clears. Answers the selection, -1 for a bad index.
  int SetCurSel(int index);
  int GetCurSel() const { return selected_; }
  // Selects the first row with the data; answers its index or -1.
  int SetCurData(long data);
  // The selected row's data; 0 without a selection.
  long GetCurData() const;
  // Exchanges two rows; the selection stays with its row. Answers 1 when done.
  int SwapItem(int first, int second);
  void SetItemHeight(int height);
  int GetItemHeight() const { return GetRowHeight(); }
  // Icons of the rows (not owned); each row shows the picture of its image index, the
  // selected row the second picture when there is one.
  void SetImageList(MImageList* list);
  // Where the text starts, from the left edge.
  void SetTextStart(int x);
  // The row's rectangle in the window as shown now; empty for a bad index.
  MRect GetItemRect(int index) const;
  int GetHoverIndex() const { return hover_; }

  // ---- Renaming -------------------------------------------------------------------------------
  // The small button drawn on the selected row while renaming is enabled (4 pictures: normal,
  // under the pointer, pressed, disabled); a press on it opens the editor.
  int SetEditImage(const std::wstring& file);
  void EnableShowEdit(int on);
  int IsEditEnabled() const { return edit_enabled_; }
  void SetEditBkColor(COLORREF colour) { edit_back_colour_ = colour; }
  // Opens the editor over the selected row (renaming enabled, list enabled, a row selected);
  // answers whether it opened.
  int ShowEdit();
  // Closes the editor: the edited row takes a changed text and 29 is reported.
  void HideEdit();
  // Closes the editor without touching the row.
  void CancelEdit();
  bool IsEditing() const { return editor_.IsOpen(); }
  int GetEditIndex() const { return edited_; }
  CEditWindow& Editor() { return editor_; }

  // ---- Overrides ------------------------------------------------------------------------------
  void InitControl(ControlHost* manager) override;
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  void SetControlFocus(int focus) override;
  int OnControlMouseMove(unsigned flags, MPoint point) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlLButtonUp(unsigned flags, MPoint point) override;
  int OnControlLButtonDblClk(unsigned flags, MPoint point) override;
  int OnControlRButtonUp(unsigned flags, MPoint point) override;
  int OnControlKeyDown(int key, int repeat, int modifiers) override;
  int OnControlScroll(int type, unsigned direction, MPoint point) override;

 protected:
  void BuildCache(cairo_t* cache, cairo_t* target) override;
  // The edit button of a row, in window coordinates; empty without one.
  MRect EditButtonRect(int index) const;

 private:
  // After rows were added or removed.
  void RowsChanged(bool to_top);
  void SetHover(int index);
  // Keeps the selection, hover and edited indices on their rows after a removal.
  void ForgetRow(int index);
  ARGB SelectColour() const;

  mutable std::mutex items_lock_;  // guards items_
  std::vector<ListItem> items_;
  int hover_ = -1;
  int selected_ = -1;
  int edited_ = -1;
  MImageList* image_list_ = nullptr;
  int text_start_ = kDefaultTextStart;
  int edit_enabled_ = 0;
  COLORREF edit_back_colour_ = kDefaultEditBackColor;
  std::wstring edit_image_path_;
  ImgResInfo* edit_image_ = nullptr;
  int edit_button_hover_ = 0;
  int pressed_in_editor_ = 0;
  CEditWindow editor_;
};
