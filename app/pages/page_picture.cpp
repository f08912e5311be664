/*
 * Keeps a keyboard picture's image, drawn size and keys, and puts them into a KeyboardCtrl shrunk
 * to fit its area. Rebuild computes the scale and re-adds every kept key; AddKey uses whatever
 * scale the last Rebuild left, so a key added before any Rebuild goes in at 1.0.
 */
#include "app/pages/page_picture.h"

#include <algorithm>

#include "tessel/device/keyboard_ctrl.h"

namespace {

MRect Scaled(const KeyRect& rect, double scale) {
  // Rounds to nearest for non-negative values: 13 at scale 0.5 gives 6.5 + 0.5 = 7.
  auto s = [scale](int v) { return static_cast<int>(v * scale + 0.5); };
  return MRect(s(rect.left), s(rect.top), s(rect.right), s(rect.bottom));
}

}  // namespace

void PagePicture::Clear() {
  image_.clear();
  width_ = height_ = 0;
  keys_.clear();
}

void PagePicture::Set(const std::wstring& image, int width, int height) {
  image_ = image;
  width_ = width;
  height_ = height;
}

void PagePicture::AddKey(const LayoutKey& key, KeyboardCtrl* control) {
  keys_.push_back(key);
  if (control)
    control->AddKeyItem(key.name, key.desc, static_cast<uint32_t>(key.code),
                        Scaled(key.rect, scale_));
}

void PagePicture::Rebuild(KeyboardCtrl& control) {
  // Cleared first so a second Rebuild does not add every key twice.
  control.ClearItem();
  const MRect area = control.GetRect();
  scale_ = 1.0;
  // Stays 1.0 when the picture or the area has no size, which also avoids dividing by zero; the
  // min with 1.0 means the picture only shrinks, never grows. Example: 1000x400 in an 800x400 area
  // gives min(1, 0.8, 1.0) = 0.8, so 800x320.
  if (width_ > 0 && height_ > 0 && area.Width() > 0 && area.Height() > 0)
    scale_ = std::min({1.0, static_cast<double>(area.Width()) / width_,
                       static_cast<double>(area.Height()) / height_});
  if (!image_.empty()) control.SetKeyboardImage(image_);
  control.SetWidthAndHeight(static_cast<int>(width_ * scale_ + 0.5),
                            static_cast<int>(height_ * scale_ + 0.5));
  for (const LayoutKey& key : keys_)
    control.AddKeyItem(key.name, key.desc, static_cast<uint32_t>(key.code),
                       Scaled(key.rect, scale_));
}
