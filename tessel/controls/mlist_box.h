#pragma once
// MListBox: DListBox that also reports a double click on a row as 3 (wParam = selection).
#include "tessel/controls/dlist_box.h"

class TESSEL_API MListBox : public DListBox {
 public:
  MListBox(MObject* parent, unsigned id, const MRect& rect, int visible = 1, int enabled = 1);
  ~MListBox() override;

  int OnControlLButtonDblClk(unsigned flags, MPoint point) override;
};
