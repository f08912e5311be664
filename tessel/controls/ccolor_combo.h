#pragma once
// CColorCombo: a button-like colour swatch with an open indicator, for a colour drop-down
// whose palette the program opens itself on the click. The press reports 1, a release inside
// reports 2. Built by its constructor (no class name).
#include "tessel/controls/mbutton.h"
#include "tessel/core/colour.h"

class TESSEL_API CColorCombo : public MButton {
 public:
  CColorCombo(MObject* parent, unsigned id, const MRect& rect, int visible = 1, int enabled = 1);
  ~CColorCombo() override;

  // The swatch's colour (ARGB).
  void SetAreaColor(ARGB colour);
  ARGB GetAreaColor() const { return area_colour_; }
  // The indicator points up while the program's palette is open, down otherwise.
  void SetIsOpen(int open);
  int GetIsOpen() const { return open_; }
  // Where the swatch lies, in the combo's own coordinates.
  MRect SwatchRect() const;

 protected:
  void DrawSlot(cairo_t* cr, int slot) override;

 private:
  ARGB area_colour_ = 0xFFFFFFFF;
  int open_ = 0;
};
