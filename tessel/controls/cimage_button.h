#pragma once
// CImageButton: a button drawn from its skin picture at its own size (not stretched) with an
// optional icon over it and no text. Its title, when a balloon mode is set, is shown in the
// window's balloon while the pointer is over it.
#include "tessel/controls/mbutton.h"

// Where the balloon of an image button stands.
enum ImageButtonBalloon : int { BALLOON_NONE = 0, BALLOON_RIGHT = 1, BALLOON_LEFT = 2 };

class TESSEL_API CImageButton : public MButton {
 public:
  CImageButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
               int visible = 1, int enabled = 1);
  ~CImageButton() override;

  // 0 no balloon, 1 at the right edge, 2 at the left edge (at the vertical centre).
  void SetAlrBladderMode(int mode) { balloon_mode_ = mode; }
  int GetAlrBladderMode() const { return balloon_mode_; }

 protected:
  void DrawSlot(cairo_t* cr, int slot) override;
  void OnHoverChange(bool inside) override;

  int balloon_mode_ = BALLOON_NONE;
};
