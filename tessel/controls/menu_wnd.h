#pragma once
// MenuWnd: a popup menu ("Menu Window") of MenuItem rows and separators. It grows to its
// longest text, stays inside the desktop's work area, and posts the owner window its notify
// message (wParam = the item's check state, lParam = the item id) when an item is picked;
// a pick closes the menu, as does Escape or a loss of activation. Up, Down and Enter pick
// with the keyboard.
//
// The creator owns the object; the window goes when the menu closes and Create opens it again.
#include <string>
#include <vector>

#include "tessel/controls/menu_item.h"
#include "tessel/core/export.h"
#include "tessel/core/mpopup_wnd.h"

class TESSEL_API MenuWnd : public MPopupWnd {
 public:
  explicit MenuWnd(MObject* parent = nullptr);
  ~MenuWnd() override;

  // ---- Creation -------------------------------------------------------------------------------
  // The menu window at a screen point, hidden until ShowWindow. The background is the
  // window's colours, a skin file, or a program resource of type "PNG", drawn in back_mode
  // (enumBackMode) with the corner size; width 0 keeps the default width.
  HWND Create(HWND owner, MPoint point, UINT notify_message);
  HWND Create(HWND owner, MPoint point, UINT notify_message, const std::wstring& back_file,
              int corner, int width, int back_mode);
  HWND Create(HWND owner, MPoint point, UINT notify_message, int back_resource, int corner,
              int width, int back_mode);

  // ---- Items ----------------------------------------------------------------------------------
  // Adds a row with an optional icon (4 pictures), as a check item when asked; widens the
  // menu to the text when needed. Null before Create.
  MenuItem* AddMenu(const std::wstring& text, unsigned id, const std::wstring& icon_file = L"",
                    int check_item = 0, int checked = 0);
  MenuItem* AddMenu(const std::wstring& text, unsigned id, int icon_resource, int check_item = 0,
                    int checked = 0);
  // A 4-pixel row with a 1-pixel line.
  MenuItem* AddSeparator();
  // By the item's text (the first item that has it); 0 when there is none.
  int SetItemTitle(const std::wstring& text, const std::wstring& new_text);
  int SetItemVisible(const std::wstring& text, int visible);
  int SetItemEnable(const std::wstring& text, int enable);
  int SetItemCheck(const std::wstring& text, int check);
  MenuItem* FindItem(const std::wstring& text) const;
  const std::vector<MenuItem*>& GetItems() const { return items_; }

  // ---- Layout ---------------------------------------------------------------------------------
  // Lays the rows out and places the menu at the screen point, moved inside the work area.
  void SetMenuPoint(MPoint point);
  // Face, size and style of the rows' text (by name; any installed face).
  void SetMenuFont(const std::wstring& face, int size, int style);
  void SetRowHeight(int height);
  void SetLeftMargin(int margin);
  void SetTopBottomMargin(int top, int bottom);
  int GetMenuWidth() const { return width_; }
  HWND GetOwnerWindow() const { return owner_; }
  UINT GetNotifyMessage() const { return notify_message_; }

  // ---- Overrides ------------------------------------------------------------------------------
  LRESULT OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;
  int MoveChoice(int step) override;
  int PickChoice() override;
  // The items went with the window.
  int PostNcDestroy() override;

 private:
  HWND CreateWindowAt(HWND owner, MPoint point, UINT notify_message, int width);
  MenuItem* AddItem(const std::wstring& text, unsigned id, int check_item, int checked);
  void FitText(const std::wstring& text);
  MFont ItemFont() const;
  void Relayout() { SetMenuPoint(point_); }

  HWND owner_ = nullptr;
  UINT notify_message_ = 0;
  std::wstring font_face_;
  int font_size_ = 14;
  int font_style_ = 0;
  int row_height_ = 30;
  int left_margin_ = 30;
  int width_ = 120;
  int top_margin_ = 2;
  int bottom_margin_ = 2;
  MPoint point_;
  std::vector<MenuItem*> items_;  // owned by the window's paint manager
};
