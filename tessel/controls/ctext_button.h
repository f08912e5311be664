#pragma once
// CTextButton: a button that is only its title, in one colour per visual state, placed by the
// control's horizontal and vertical alignment. The pointer keeps its cursor over it.
#include "tessel/controls/mbutton.h"

class TESSEL_API CTextButton : public MButton {
 public:
  CTextButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
              int visible = 1, int enabled = 1);
  ~CTextButton() override;

  // Title colours (ARGB) of the normal, hover, pressed and disabled states.
  void SetTextButtonColor(ARGB normal, ARGB hover, ARGB pressed, ARGB disabled);
  ARGB GetStateColor(int state) const;

 protected:
  void DrawSlot(cairo_t* cr, int slot) override;
  bool ShowsHandCursor() const override { return false; }

  ARGB colours_[4] = {0xFECCCCCC, 0xFEFEDB00, 0xFEA0A0A0, 0xFE808080};
};
