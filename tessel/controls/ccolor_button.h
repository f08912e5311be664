#pragma once
// CColorButton: a colour swatch that acts as a radio button among the colour buttons of the
// same group inside one parent control. It is checked on the press (code 1), and the release
// gives the click (code 2); a checked swatch shows its pressed picture.
#include <string>

#include "tessel/controls/mbutton.h"
#include "tessel/core/colour.h"

class TESSEL_API CColorButton : public MButton {
 public:
  CColorButton(MObject* parent, unsigned id, const MRect& rect, int visible = 1, int enabled = 1);
  ~CColorButton() override;

  // "ColorButton".
  const wchar_t* GetClassNameW() const override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;

  void SetColor(COLORREF colour);
  COLORREF GetColor() const { return colour_; }
  // With the border: a light box, a dark box inset 1 and the colour inset 3.
  void SetVisibleBorder(int on);
  int GetVisibleBorder() const { return visible_border_; }
  // Changes the check of an enabled swatch (the group is reset when it becomes checked);
  // answers the check it then has.
  int SetCheck(int check);
  int GetCheck() const { return check_; }
  void SetControlCheck(int check) { StoreCheck(check); }
  void SetGroupName(const std::wstring& name) { group_name_ = name; }
  const std::wstring& GetGroupName() const { return group_name_; }
  // Unchecks the other visible, enabled colour buttons of the group in the same parent
  // control; a colour button placed directly on a window has no group.
  void ResetGroupCheck();

  int ShownSlot() const override { return check_ ? BUTTON_PRESSED : state_.load(); }

 protected:
  void DrawSlot(cairo_t* cr, int slot) override;
  bool ClicksByKeyboard() const override { return false; }

  COLORREF colour_ = 0xFFFFFF;
  int visible_border_ = 0;
  std::wstring group_name_;
};
