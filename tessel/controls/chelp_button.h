#pragma once
// CHelpButton: a one-picture button whose title is shown in the window's balloon while the
// pointer is over it (at its left edge, 25 pixels below its top).
#include "tessel/controls/mbutton.h"

class TESSEL_API CHelpButton : public MButton {
 public:
  CHelpButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
              int visible = 1, int enabled = 1);
  ~CHelpButton() override;

  // Balloon kind and placement of the help balloon.
  static constexpr int kBalloonType = 5;
  static constexpr int kBalloonMode = 2;

 protected:
  // The title is the balloon's text, not drawn on the button.
  void DrawSlot(cairo_t* cr, int slot) override;
  void OnHoverChange(bool inside) override;
};
