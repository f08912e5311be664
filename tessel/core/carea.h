#pragma once
// A decorative rectangle painted over what lies below it: a translucent fill whose opacity
// runs from a start to an end transparency (top to bottom or left to right), or, with
// both transparencies 0, an opaque fill with an optional 1-pixel frame.
#include "tessel/core/colour.h"
#include "tessel/core/export.h"
#include "tessel/core/mcontrol.h"

// The fill of an area, shared by the controls that paint one (CArea, CTextArea).
struct TESSEL_API AreaFill {
  int orientation = 1;  // 1 vertical (top to bottom), 0 horizontal (left to right)
  int start_alpha = 80;
  int end_alpha = 80;
  COLORREF fill_colour = 0xFFFFFF;
  int frame = 0;
  ARGB frame_colour = 0xFF050505;

  // Paints the fill over what cr already holds in rect: blended by the transparency ramp,
  // or opaque (with the frame) when both transparencies are 0.
  void Paint(cairo_t* cr, const MRect& rect) const;
};

class TESSEL_API CArea : public MControl {
 public:
  CArea(MObject* parent, unsigned id, const MRect& rect, int visible = 1, int enabled = 1);
  ~CArea() override;

  void DrawControl(cairo_t* cr, const MRect& paint) override;

  // Start and end transparency in percent (0 = opaque) and the fill colour (COLORREF).
  void SetTransparent(int start_alpha, int end_alpha, COLORREF fill_colour);
  // Frame on or off and its colour (ARGB); drawn only when both transparencies are 0.
  void SetFrame(int frame, ARGB frame_colour, int reserved = 0);
  // 1 vertical (top to bottom), 0 horizontal (left to right).
  void SetOrientation(int orientation);
  int GetOrientation() const { return fill_.orientation; }
  int GetStartAlpha() const { return fill_.start_alpha; }
  int GetEndAlpha() const { return fill_.end_alpha; }
  COLORREF GetFillColor() const { return fill_.fill_colour; }
  int GetFrame() const { return fill_.frame; }
  ARGB GetFrameColor() const { return fill_.frame_colour; }

 protected:
  void BuildCache(cairo_t* cache, cairo_t* target) override;

  AreaFill fill_;
};
