#pragma once
// A number with up and down halves: a press on the upper half raises it by one, on the
// lower half lowers it, within its range; each change is reported with code 28.
#include <string>

#include "tessel/core/export.h"
#include "tessel/core/mcontrol_font.h"

class TESSEL_API MSpinButton : public MControlFont {
 public:
  MSpinButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
              int visible = 1, int enabled = 1);
  ~MSpinButton() override;

  const wchar_t* GetClassNameW() const override { return L"MSpinButton"; }
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;

  // Clamped into the range; redraws, never notifies.
  void SetCurValue(int value);
  int GetCurValue() const { return value_; }
  // The bounds in either order.
  void SetRange(int low, int high);
  // The most digits the value is shown with (0 = any).
  void SetLimitLength(int digits);

 private:
  int value_ = 0;
  int low_ = 0;
  int high_ = 100;
  int digits_ = 0;
};
