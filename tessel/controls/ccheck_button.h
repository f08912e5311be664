#pragma once
// CCheckButton: a check box. Eight pictures (the four states unchecked, then checked); the
// picture stands at its own size at the left and the title follows it. A click toggles the
// check; Space while focused, or the hot key, toggles it too and reports code 7.
#include "tessel/controls/mbutton.h"

class TESSEL_API CCheckButton : public MButton {
 public:
  CCheckButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
               int visible = 1, int enabled = 1);
  ~CCheckButton() override;

  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlKeyDown(int key, int repeat, int modifiers) override;

  // Changes the check of an enabled box (never notifies); answers the check it then has.
  int SetCheck(int check);
  int GetCheck() const { return check_; }
  // Sets the check and shows it, whatever the enabled state, without group logic.
  void SetControlCheck(int check) { StoreCheck(check); }

  int SlotCount() const override { return 8; }
  int ShownSlot() const override { return state_ + (check_ ? 4 : 0); }

 protected:
  void DrawSlot(cairo_t* cr, int slot) override;
  void OnClick() override;
  // The check a click or the keyboard gives (a check box toggles).
  virtual int CheckByUser() const { return check_ ? 0 : 1; }
  // The check changed through SetCheck, a click or the keyboard.
  virtual void OnCheckChanged() {}

 private:
  // Applies the check a click or the keyboard gives.
  void ChangeByUser();
};
