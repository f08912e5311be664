/*
 * Implements a control that draws a title in a chosen font and alignment over one skin image. The
 * setters store their value, and most of them also mark cached state as stale. Font changes only
 * clear font_built_, and GetGDIFont rebuilds font_ from the stored face, size and style the next
 * time it is called. Title, alignment and image changes clear cache_valid_ and ask for a redraw
 * while the control is visible. Both SetImage overloads ask the manager for an ImgResInfo and pass
 * it to TakeImage, which records the picture and its size. The title is read and written under
 * title_lock_.
 */
#include "tessel/core/mcontrol_font.h"

#include "tessel/core/manager.h"

// The face and size come from the Manager's toolkit font, so the member defaults for them never
// show.
MControlFont::MControlFont(MObject* parent, unsigned id, const MRect& rect,
                           const std::wstring& title, int visible, int enabled, int response)
    : MControl(parent, id, rect, visible, enabled, response),
      title_(title),
      font_face_(Manager::GetFontName()),
      font_size_(Manager::GetFontWidth()) {}

MControlFont::~MControlFont() = default;

void MControlFont::SetTextFont(const std::wstring& face) {
  font_face_ = face;
  // Only marks the font as stale and does not redraw, so the new face appears once GetGDIFont runs
  // again.
  font_built_ = false;
}

void MControlFont::SetTextColor(ARGB colour) { text_colour_ = colour; }

// A null info, or one without an image, leaves no picture and a size of 0 by 0. The count is
// stored in either case, and the method answers 1 only when a picture is held.
int MControlFont::TakeImage(ImgResInfo* info, int count) {
  if (info != nullptr && info->image != nullptr) {
    image_ = info->image;
    image_width_ = info->image->Width();
    image_height_ = info->image->Height();
  } else {
    image_ = nullptr;
    image_width_ = 0;
    image_height_ = 0;
  }
  image_count_ = count;
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
  return image_ != nullptr ? 1 : 0;
}

int MControlFont::SetImage(int resource_id, const std::wstring& type, int count) {
  // A resource image has no file path, so GetImagePath reports empty afterwards.
  image_path_.clear();
  ImgResInfo* info = nullptr;
  if (manager_ != nullptr) {
    info = manager_->AddImgResInfo(resource_id, type, count, true);
    // The second lookup, with the last argument false, runs only when the first one returns null.
    // Without a manager, info stays null and TakeImage clears the picture.
    if (info == nullptr) info = manager_->AddImgResInfo(resource_id, type, count, false);
  }
  return TakeImage(info, count);
}

int MControlFont::SetImage(const std::wstring& path, int count) {
  // The path is kept even when loading fails.
  image_path_ = path;
  ImgResInfo* info = manager_ != nullptr ? manager_->AddImgResInfo(path, count) : nullptr;
  return TakeImage(info, count);
}

void MControlFont::SetControlTitle(const std::wstring& title) {
  std::lock_guard guard(title_lock_);
  title_ = title;
}

std::wstring MControlFont::GetControlTitle() const {
  std::lock_guard guard(title_lock_);
  return title_;
}

void MControlFont::SetTitle(const std::wstring& title) {
  SetControlTitle(title);
  // Unlike SetControlTitle, this also invalidates the cache and redraws.
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void MControlFont::SetAlignment(int horizontal) {
  h_align_ = horizontal;
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void MControlFont::SetVAlignment(int vertical) {
  v_align_ = vertical;
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void MControlFont::SetFont(const std::wstring& face, int size, int style) {
  font_face_ = face;
  font_size_ = size;
  font_style_ = style;
  font_built_ = false;
}

void MControlFont::SetFontWidth(int size) {
  font_size_ = size;
  font_built_ = false;
}

void MControlFont::SetFontStyle(int style) {
  font_style_ = style;
  font_built_ = false;
}

std::wstring MControlFont::GetFontFamily(const std::wstring& face) const {
  if (manager_ == nullptr) return std::wstring();
  // Gives back the face only when it equals Manager::GetFontName(); any other face, or a null
  // manager, gives an empty string.
  return face == Manager::GetFontName() ? face : std::wstring();
}

const MFont& MControlFont::GetGDIFont() {
  // Rebuilt at most once after each change that clears font_built_.
  if (!font_built_) {
    font_.face = font_face_;
    font_.size = font_size_;
    font_.style = font_style_;
    font_built_ = true;
  }
  return font_;
}
