/*
 * Registers the slider under the name "MSlider" and keeps its integer value and its thumb
 * rectangle in step. PlaceThumb turns the value into a pixel offset, and MoveThumbPos turns a
 * pointer x back into a value. The pointer handlers move state_ between normal, hover and
 * dragging; while dragging, each move sets the value and sends a position notification. Drawing
 * uses the two-row track picture, the thumb picture chosen by state, and an optional caption made
 * of the title followed by the value.
 */
#include "tessel/controls/mslider.h"

#include <algorithm>
#include <cstdint>

#include "tessel/controls/control_creator.h"
#include "tessel/core/render.h"

namespace {

const ControlRegistrar kRegistrar(L"MSlider", &CreateTitled<MSlider>);

// Where the tracks lie inside the slider.
constexpr int kTrackTop = 15;
constexpr int kFilledLeft = 10;
constexpr int kEmptyLeft = 12;
constexpr int kEmptyMargin = 20;
constexpr int kTextHeight = 20;
constexpr ARGB kSliderText = 0xFF050505;

}  // namespace

MSlider::MSlider(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
                 int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  text_colour_ = kSliderText;
  // The thumb is placed at once, so its rectangle is valid before any picture or value is set.
  PlaceThumb();
}

MSlider::~MSlider() = default;

int MSlider::SetImage(const std::wstring& path, int count) {
  return MControlFont::SetImage(path, count);
}

int MSlider::SetThumbImage(const std::wstring& path) {
  // The thumb picture is loaded as four frames. Without a host or a loaded picture, the thumb
  // keeps its previous size.
  ImgResInfo* info = manager_ != nullptr ? manager_->AddImgResInfo(path, 4) : nullptr;
  thumb_image_ = info != nullptr ? info->image : nullptr;
  if (thumb_image_ != nullptr) thumb_size_ = MSize(info->frame_width, info->frame_height);
  PlaceThumb();
  if (visible_) UpdateControl(1);
  return thumb_image_ != nullptr ? 1 : 0;
}

// ---- Value ----------------------------------------------------------------------------------

void MSlider::PlaceThumb() {
  const int travel = Travel();
  int offset = 0;
  // With no room to travel or no span of values the thumb rests at the left.
  if (travel > 0 && max_ > min_) {
    // The offset is proportional to the value within the range, computed in 64 bits to avoid
    // overflow. With a width of 136 and a thumb of 36 the travel is 100, so value 3 in 0..10 gives
    // an offset of 30.
    offset = static_cast<int>(static_cast<int64_t>(travel) * (value_ - min_) / (max_ - min_));
    offset = std::clamp(offset, 0, travel);
  }
  thumb_ = MRect::FromXYWH(rect_.left + offset, rect_.top, thumb_size_.cx, thumb_size_.cy);
}

void MSlider::SetControlRect(const MRect& rect) {
  MControlFont::SetControlRect(rect);
  PlaceThumb();
}

int MSlider::SetProgress(int value) {
  if (value > max_) value = max_;
  if (value < min_) {
    // Only a value below the minimum that is also negative is ignored. With a minimum of 5, 3
    // becomes 5 while -1 leaves the value as it was.
    if (value < 0) return value_;
    value = min_;
  }
  if (value == value_) return value_;
  value_ = value;
  PlaceThumb();
  if (visible_) UpdateControl(1);
  return value_;
}

void MSlider::MoveThumbPos(int x) {
  const int travel = Travel();
  int value = min_;
  if (travel > 0 && max_ > min_) {
    // This inverts PlaceThumb but divides the travel into max - min + 1 bands, so the last value
    // is reached before the far end. With a travel of 100 over 0..10, an x 50 pixels in gives 5
    // and 91 pixels in gives 10. Results outside the range are clamped.
    const int64_t v = min_ + static_cast<int64_t>(x - rect_.left) *
                                 (static_cast<int64_t>(max_) - min_ + 1) / travel;
    value = static_cast<int>(std::clamp<int64_t>(v, min_, max_));
  }
  if (value == value_) return;
  value_ = value;
  PlaceThumb();
  if (visible_) UpdateControl(1);
  SendMessageW(FSN_POSCHANGE, static_cast<WPARAM>(value_), 0);
}

// ---- Pointer --------------------------------------------------------------------------------

void MSlider::SetState(int state) {
  if (state == state_) return;
  state_ = state;
  if (visible_) UpdateControl(1);
}

int MSlider::OnControlMouseMove(unsigned, MPoint point) {
  if (state_ == 2) {
    // While dragging, every move updates the value, even when the pointer has left the slider.
    MoveThumbPos(point.x);
    return 1;
  }
  SetState(thumb_.Contains(point) ? 1 : 0);
  return rect_.Contains(point) ? 1 : 0;
}

int MSlider::OnControlLButtonDown(unsigned, MPoint point) {
  if (!enabled_) return 0;
  if (thumb_.Contains(point)) {
    SetState(2);
    MoveThumbPos(point.x);
    return 1;
  }
  // The thumb jumps under the pointer, and is dragged from there when it landed under it.
  MoveThumbPos(point.x);
  if (thumb_.Contains(point)) SetState(2);
  return 1;
}

int MSlider::OnControlLButtonUp(unsigned, MPoint point) {
  if (!enabled_) return 0;
  // Releasing the button ends a drag and falls back to hover or normal. The click is reported even
  // when the value did not change.
  SetState(thumb_.Contains(point) ? 1 : 0);
  SendMessageW(FSN_CLICK, 0, 0);
  return 1;
}

// ---- Drawing --------------------------------------------------------------------------------

void MSlider::DrawControl(cairo_t* cr, const MRect&) {
  const int left = rect_.left;
  const int top = rect_.top;
  if (image_ != nullptr) {
    // Each of the track picture's two rows is half its height. The lower row (the empty track)
    // spans the slider less the margin.
    const int row = image_height_ / 2;
    MRender::DrawImage(
        cr, image_,
        MRect::FromXYWH(left + kEmptyLeft, top + kTrackTop, rect_.Width() - kEmptyMargin, row), 0,
        row, image_width_, row);
    if (thumb_image_ != nullptr && min_ < max_) {
      // The filled part reaches under the thumb; a track picture narrower than that is
      // stretched whole.
      const int filled = GetThumbOffset() + kFilledLeft;
      MRender::DrawImage(cr, image_,
                         MRect::FromXYWH(left + kFilledLeft, top + kTrackTop, filled, row), 0, 0,
                         std::min(filled, image_width_), row);
    }
  }
  if (thumb_image_ != nullptr) {
    // Only two of the thumb frames are used here: frame 0 when normal, and frame 1 for both hover
    // and dragging.
    const int picture = state_ != 0 ? 1 : 0;
    MRender::DrawImage(cr, thumb_image_, thumb_, picture * thumb_size_.cx, 0, thumb_size_.cx,
                       thumb_size_.cy);
  }
  if (show_text_) {
    const MRect box(left, rect_.bottom - kTextHeight, rect_.right, rect_.bottom);
    MRender::DrawTextW(cr, title_ + std::to_wstring(value_), box, text_colour_, GetGDIFont(),
                       MDT_CENTER | MDT_VCENTER | MDT_SINGLELINE);
  }
}
