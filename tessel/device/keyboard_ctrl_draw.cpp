// KeyboardCtrl: drawing. The keyboard is drawn into the control's cache, rebuilt only on a
// redraw request; the live selection frame is drawn over the copied cache.
#include "tessel/core/cairo_saved.h"
#include "tessel/core/render.h"
#include "tessel/device/keyboard_ctrl.h"

namespace {

constexpr ARGB kBoxColour = 0xFF007ACC;
constexpr ARGB kShadowColour = 0xFF505050;
constexpr ARGB kLabelColour = 0xFFFFFFFF;
constexpr ARGB kChosenColour = 0xFF00FFFF;
constexpr ARGB kMarkedColour = 0xFFFF0000;
constexpr ARGB kSelectionColour = 0xFF4CFF29;
// Serves as both the line width and the dash length.
constexpr double kPen = 2.0;
// The part of a key below its label where its icon sits.
constexpr int kIconBand = 20;

}  // namespace

void KeyboardCtrl::DrawControl(cairo_t* cr, const MRect& paint) {
  {
    // The cache holds what lies below the control already: it replaces the pixels.
    CairoSaved saved(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    DrawThroughCache(cr, paint);
  }
  // The frame is drawn over the copied cache on each paint, so dragging never rebuilds the cache.
  if (mode_ != KBMODE_USER_LIGHT || !frame_active_) return;
  const MRect frame = SelectionFrame();
  CairoSaved saved(cr);
  SetSourceArgb(cr, kSelectionColour);
  cairo_set_line_width(cr, kPen);
  const double dot = kPen;
  // One dash length of 2 gives 2 pixels on and 2 off.
  cairo_set_dash(cr, &dot, 1, 0);
  cairo_rectangle(cr, frame.left, frame.top, frame.Width(), frame.Height());
  cairo_stroke(cr);
}

void KeyboardCtrl::BuildCache(cairo_t* cache, cairo_t* target) {
  double x = rect_.left, y = rect_.top;
  // The control's corner in the target's device coordinates tells the backdrop which pixels lie
  // below. Without a target, the rectangle's own coordinates are used.
  if (target != nullptr) cairo_user_to_device(target, &x, &y);
  const MPoint at(static_cast<int>(x), static_cast<int>(y));
  // Held for the whole build, so the timer thread cannot change the frame or the light data
  // mid-draw.
  std::lock_guard guard(keys_lock_);
  // Mode 100 draws no picture even when one is loaded.
  const bool with_picture = mode_ != KBMODE_NONE && picture_ != nullptr;
  backdrop_.Paint(cache, target, at, rect_.Width(), rect_.Height(),
                  with_picture ? picture_.get() : nullptr,
                  MRect::FromXYWH(origin_x_, origin_y_, picture_width_, picture_height_));
  if (mode_ == KBMODE_NONE) DrawKeyBoxes(cache);
  else DrawKeyFrames(cache);
}

void KeyboardCtrl::DrawKeyBoxes(cairo_t* cr) const {
  for (const KEY_INFO* key : keys_) {
    const MRect box = GetRealRect(key->rect);
    // The one-pixel inset leaves a gap between neighbouring boxes.
    MRender::DrawColor(cr, box.Inflate(-1, -1), kBoxColour);
    DrawKeyLabel(cr, *key, box);
  }
}

void KeyboardCtrl::DrawKeyLabel(cairo_t* cr, const KEY_INFO& key, const MRect& box) const {
  MFont font;
  font.face = font_face_;
  // With the scale that CentrePicture sets (1.0) this gives size 10.
  font.size = static_cast<int>(10 * scale_ + 0.5);
  font.style = font_style_;
  const uint32_t centred = MDT_CENTER | MDT_VCENTER | MDT_SINGLELINE;
  auto label = [&](const MRect& r) {
    // A grey copy one pixel down and right sits under the white label as its shadow.
    MRender::DrawTextW(cr, key.label, r.Offset(1, 1), kShadowColour, font, centred);
    MRender::DrawTextW(cr, key.label, r, kLabelColour, font, centred);
  };
  if (key.icon == nullptr) {
    label(box);
    return;
  }
  // The icon is centred horizontally at its own size and is never scaled.
  const int icon_left = box.left + (box.Width() - key.icon_width) / 2;
  if (key.label.empty()) {
    const int icon_top = box.top + (box.Height() - key.icon_height) / 2;
    MRender::DrawImage(cr, key.icon.get(),
                       MRect::FromXYWH(icon_left, icon_top, key.icon_width, key.icon_height));
    return;
  }
  // The label takes the box minus its bottom 20 pixels, and the icon starts at the top of that
  // band. For example, in a 40-high box the label fills the upper 20 pixels.
  label(MRect(box.left, box.top, box.right, box.bottom - kIconBand));
  MRender::DrawImage(
      cr, key.icon.get(),
      MRect::FromXYWH(icon_left, box.bottom - kIconBand, key.icon_width, key.icon_height));
}

void KeyboardCtrl::DrawKeyFrames(cairo_t* cr) {
  const int mode = mode_;
  const size_t count = keys_.size();
  for (size_t i = 0; i < count; ++i) {
    const KEY_INFO& key = *keys_[i];
    const MRect r = GetRealRect(key.rect);
    switch (mode) {
      case KBMODE_CUSTOM:
        // The hovered and selected keys are framed too, even when unchecked.
        if (key.checked || key.index == hover_index_ || key.index == selected_index_)
          frame_masks_.Draw(cr, r, kChosenColour);
        // Drawn after the cyan frame, so red lies on top.
        if (key.marked) MRender::DrawRectangle(cr, r, kMarkedColour, kPen);
        break;
      case KBMODE_LIGHT: {
        // One byte per key per frame; a byte the table does not have reads as full brightness.
        const size_t at = count * static_cast<size_t>(current_frame_) + i;
        const uint8_t b = at < light_data_.size() ? light_data_[at] : 255;
        // The byte becomes the opacity of the cyan frame.
        frame_masks_.Draw(cr, r, MakeArgb(b, 0, 255, 255));
        break;
      }
      case KBMODE_USER_LIGHT:
      // The key's COLORREF is converted to ARGB for the frame.
      case KBMODE_MUSIC: frame_masks_.Draw(cr, r, ArgbFromColorRef(key.colour)); break;
      default: break;
    }
  }
}
