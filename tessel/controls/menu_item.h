#pragma once
// MenuItem: one row of a popup menu: a text with an optional icon (4 pictures: normal, hover,
// pressed, disabled), a check mark for check items, or a separator line.
//
// Notifications: 7 on a press (wParam = check state, lParam 1; a check item toggles first),
// 2 on a release inside (wParam = check state). Disabled items and separators stay silent.
// Check items do not exclude each other: a group name is kept but resets nothing.
#include <string>

#include "tessel/core/export.h"
#include "tessel/core/mcontrol_font.h"

class MPopupWnd;

class TESSEL_API MenuItem : public MControlFont {
 public:
  MenuItem(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
           int visible = 1, int enabled = 1);
  ~MenuItem() override;

  // MObject: "MenuItem".
  const wchar_t* GetClassNameW() const override;

  void SetCheckItem(int on) { check_item_ = on ? 1 : 0; }
  int IsCheckItem() const { return check_item_; }
  // Only check items that are enabled take a check state; answers 1 when it was applied.
  int SetCheck(int check);
  int GetCheck() const { return check_; }
  void SetGroupName(const std::wstring& name) { group_ = name; }
  const std::wstring& GetGroupName() const { return group_; }
  // Kept for callers; checked items of one group do not exclude each other.
  void ResetGroup() {}
  void SetValue(long value) { value_ = value; }
  long GetValue() const { return value_; }
  void SetSeparator(int on);
  int IsSeparator() const { return separator_; }
  // A menu opened from this item (not owned).
  void SetSubMenu(MPopupWnd* menu) { sub_menu_ = menu; }
  MPopupWnd* GetSubMenu() const { return sub_menu_; }
  // Inset of the row's picture from the item's left and right edges.
  void SetFrameWidth(int width);
  int GetFrameWidth() const { return frame_width_; }
  // Where the text starts, from the item's left edge.
  void SetTextLeft(int x);
  // The highlighted row (pointer over it, or chosen with the arrow keys).
  void SetHover(int hover);
  int IsHover() const { return hover_; }
  // Whether the row can be highlighted and picked.
  bool IsSelectable() const { return visible_ && enabled_ && !separator_; }
  // A press and a release inside, as Enter does.
  void Activate();

  void DrawControl(cairo_t* cr, const MRect& paint) override;
  int OnControlMouseMove(unsigned flags, MPoint point) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlLButtonUp(unsigned flags, MPoint point) override;
  void SetControlRect(const MRect& rect) override;
  void SetControlEnabled(int enabled) override;

 protected:
  void BuildCache(cairo_t* cache, cairo_t* target) override;

 private:
  void Press();
  void Repaint();

  int check_item_ = 0;
  int check_ = 0;
  std::wstring group_;
  long value_ = 0;
  int separator_ = 0;
  MPopupWnd* sub_menu_ = nullptr;
  int frame_width_ = 0;
  int text_left_ = 28;
  int hover_ = 0;
  int pressed_ = 0;
};
