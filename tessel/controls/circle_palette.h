#pragma once
// The colour wheel: a picture with a small round thumb. Pressing or dragging within 65
// pixels of the centre moves the thumb there and picks the colour the window shows at that
// point (read from the window's last painted frame), reported with code 27.
#include <string>

#include "tessel/core/colour.h"
#include "tessel/core/export.h"
#include "tessel/core/mcontrol_font.h"

class TESSEL_API CirclePalette : public MControlFont {
 public:
  CirclePalette(MObject* parent, unsigned id, const MRect& rect, int visible = 1, int enabled = 1);
  ~CirclePalette() override;

  const wchar_t* GetClassNameW() const override { return L"CirclePalette"; }
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  void SetControlRect(const MRect& rect) override;
  int OnControlMouseMove(unsigned flags, MPoint point) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlLButtonUp(unsigned flags, MPoint point) override;

  COLORREF GetSelectColor() const { return colour_; }
  // Distance of the point from the wheel's centre, truncated.
  int GetDistanse(MPoint point) const;
  // Moves the thumb to the point when it lies within 65 pixels of the centre and picks the
  // colour painted there.
  void MoveThumbPos(MPoint point);
  MRect GetThumbRect() const { return thumb_; }
  int GetState() const { return state_; }

 private:
  MPoint Centre() const;

  MRect thumb_;
  int state_ = 0;
  MPoint last_{0, 0};
  COLORREF colour_ = 0x0000FF;
};
