#pragma once
// The colour pickers: a picture (or, without one, a swatch of the selected colour); a press
// picks the colour the window shows at the pressed point and reports it with code 27.
// CColorPalette and CColorSelect are the same picker under the other names of the class
// table.
#include <string>

#include "tessel/core/colour.h"
#include "tessel/core/export.h"
#include "tessel/core/mcontrol_font.h"

class TESSEL_API MPalette : public MControlFont {
 public:
  MPalette(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
           int visible = 1, int enabled = 1);
  ~MPalette() override;

  const wchar_t* GetClassNameW() const override { return L"MPalette"; }
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;

  COLORREF GetSelectColor() const { return colour_; }
  // Stores the colour and redraws; never notifies.
  void SetSelectColor(COLORREF colour);

 private:
  COLORREF colour_ = 0x0000FF;
};

class TESSEL_API CColorPalette : public MPalette {
 public:
  using MPalette::MPalette;
  const wchar_t* GetClassNameW() const override { return L"CColorPalette"; }
};

class TESSEL_API CColorSelect : public MPalette {
 public:
  using MPalette::MPalette;
  const wchar_t* GetClassNameW() const override { return L"CColorSelect"; }
};
