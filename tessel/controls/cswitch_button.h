#pragma once
// CSwitchButton: an on/off switch drawn from two picture strips, one for each position; the
// picture stands at its own size at the left. A press only highlights it; the release
// inside flips it and reports code 2 with the new position. No keyboard of its own.
#include <string>

#include "tessel/controls/mbutton.h"

class TESSEL_API CSwitchButton : public MButton {
 public:
  CSwitchButton(MObject* parent, unsigned id, const MRect& rect, int visible = 1, int enabled = 1);
  ~CSwitchButton() override;

  using MButton::SetImage;
  // The strips of the on (checked) and off positions, count pictures each; answers 1 when
  // both loaded.
  int SetImage(const std::wstring& checked_file, const std::wstring& unchecked_file, int count);
  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlLButtonUp(unsigned flags, MPoint point) override;

  // Sets the position without notifying; the state goes back to normal.
  void SetCheck(int check);
  int GetCheck() const { return check_; }

  int SlotCount() const override { return 8; }
  int ShownSlot() const override { return state_ + (check_ ? 4 : 0); }

 protected:
  void DrawSlot(cairo_t* cr, int slot) override;
  bool ClicksByKeyboard() const override { return false; }

  MImage* checked_image_ = nullptr;  // borrowed from the window's image cache
  int checked_count_ = 4;
  bool pressed_ = false;
};
