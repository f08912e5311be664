#pragma once
// A horizontal slider: a track picture of two rows (filled above, empty below), a thumb
// picture of four states side by side, and an integer value between a minimum and a
// maximum. Dragging or pressing moves the value and reports code 8 with it; every release
// reports code 2.
#include <string>

#include "tessel/core/export.h"
#include "tessel/core/mcontrol_font.h"

class TESSEL_API MSlider : public MControlFont {
 public:
  MSlider(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
          int visible = 1, int enabled = 1);
  ~MSlider() override;

  const wchar_t* GetClassNameW() const override { return L"MSlider"; }
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  void SetControlRect(const MRect& rect) override;
  int OnControlMouseMove(unsigned flags, MPoint point) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlLButtonUp(unsigned flags, MPoint point) override;

  // The track picture (two rows) from the skin folder through the image cache.
  using MControlFont::SetImage;
  int SetImage(const std::wstring& path, int count) override;
  // The thumb picture, four states side by side; the thumb takes one picture's size.
  int SetThumbImage(const std::wstring& path);
  // Clamped to the maximum, and to the minimum; a negative value below the minimum changes
  // nothing. Places the thumb and redraws when the value changes; never notifies.
  // Answers the value.
  int SetProgress(int value);
  int GetProgress() const { return value_; }
  void SetMaxProgress(int maximum) { max_ = maximum; }
  int GetMaxProgress() const { return max_; }
  void SetMinProgress(int minimum) { min_ = minimum; }
  int GetMinProgress() const { return min_; }
  void SetShowText(int on) { show_text_ = on; }
  void SetScale(int scale) { scale_ = scale; }
  int GetScale() const { return scale_; }
  // The value under x (window coordinates); reports code 8 when it changes.
  void MoveThumbPos(int x);

  MRect GetThumbRect() const { return thumb_; }
  // 0 normal, 1 pointer over the thumb, 2 dragging.
  int GetState() const { return state_; }
  // Pixels the thumb lies right of the slider's left edge.
  int GetThumbOffset() const { return thumb_.left - rect_.left; }

 private:
  // Room the thumb travels in; 0 or less when the slider is no wider than its thumb.
  int Travel() const { return rect_.Width() - thumb_size_.cx; }
  void PlaceThumb();
  void SetState(int state);

  MImage* thumb_image_ = nullptr;
  MSize thumb_size_{36, 36};
  MRect thumb_;
  int state_ = 0;
  int min_ = 0;
  int max_ = 10;
  int value_ = 0;
  int show_text_ = 1;
  int scale_ = 1;
};
