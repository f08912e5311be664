#pragma once
// CSpinButton: a number field (a rich edit taking digits only, showing the value) with an up
// and a down arrow (image buttons 30 and 31, "img_spin_up.png" and "img_spin_down.png")
// stacked at its right edge around the vertical centre. An arrow click steps the value by
// one, wrapping past either end of the range to the other, and notifies 28 with the new
// value. A typed number within the range becomes the value; leaving the field shows the
// value again.
#include "tessel/controls/mrich_edit.h"

class CImageButton;

class TESSEL_API CSpinButton : public MRichEdit {
 public:
  static constexpr unsigned kUpId = 30;
  static constexpr unsigned kDownId = 31;
  static constexpr unsigned kSpinStyle = 0x102080;

  CSpinButton(MObject* parent, unsigned id, const MRect& rect, const std::wstring& text = L"",
              int visible = 1, int enabled = 1);
  ~CSpinButton() override;

  void InitControl(ControlHost* manager) override;
  void SetControlRect(const MRect& rect) override;
  void SetControlFocus(int focus) override;
  LRESULT OnBaseMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;

  // Clamped into the range and shown; never notifies.
  void SetCurValue(int value);
  int GetCurValue() const { return value_; }
  // The bounds in either order; the value is clamped into them.
  void SetRange(int minimum, int maximum);
  int GetMinValue() const { return min_; }
  int GetMaxValue() const { return max_; }
  // One step up (+1) or down (-1) with wrapping, as the arrows do: notifies 28 on a change.
  void Step(int direction);

  CImageButton* GetUpButton() const { return up_; }
  CImageButton* GetDownButton() const { return down_; }

 protected:
  MRect CalcTextRect() const override;
  void DrawFrame(cairo_t* cache, const MRect& local) override;
  void OnTextChanged() override;

 private:
  // The arrows' size: one picture of the skin (16 x 12 before it is loaded).
  MSize ArrowSize() const;
  void LayoutArrows();
  void ShowValue();

  int value_ = 0;
  int min_ = 0;
  int max_ = 100;
  CImageButton* up_ = nullptr;
  CImageButton* down_ = nullptr;
};
