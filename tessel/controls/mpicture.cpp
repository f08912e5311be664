/*
 * Keeps one owned picture and draws its first frame in the mode chosen by SetShowMode or
 * SetShowModeMID. Both SetImage overloads release the old picture, then hand whatever the loader
 * returns to Adopt. Adopt stores the frame count, the picture's size and the borrowed image_
 * pointer the base uses. DrawControl divides the width by the frame count to get one frame, then
 * chooses the drawing by mode_.
 */
#include "tessel/controls/mpicture.h"

#include "tessel/controls/control_creator.h"
#include "tessel/core/cairo_saved.h"
#include "tessel/core/render.h"

namespace {

const ControlRegistrar kRegistrar(L"MPicture", &CreateTitled<MPicture>);

}  // namespace

MPicture::MPicture(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
                   int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {}

MPicture::~MPicture() = default;

int MPicture::Adopt(std::unique_ptr<MImage> picture, int count) {
  picture_ = std::move(picture);
  image_ = picture_.get();
  // A count below 1 becomes 1, so the division by image_count_ in DrawControl never divides by
  // zero.
  image_count_ = count < 1 ? 1 : count;
  // A failed load (null) leaves width and height at 0, which makes DrawControl draw nothing.
  image_width_ = picture_ ? picture_->Width() : 0;
  image_height_ = picture_ ? picture_->Height() : 0;
  if (visible_) UpdateControl(1);
  return picture_ ? 1 : 0;
}

int MPicture::SetImage(const std::wstring& path, int count) {
  image_path_ = path;
  // The old picture and image_ are released before loading, so a failed load leaves the control
  // without any picture.
  picture_.reset();
  image_ = nullptr;
  return Adopt(MRender::LoadImageFromFile(TesselSkinFolder() + path), count);
}

int MPicture::SetImage(int resource_id, const std::wstring& type, int count) {
  // Only the file form remembers its path; the resource form clears it.
  image_path_.clear();
  picture_.reset();
  image_ = nullptr;
  return Adopt(MRender::LoadImageFromIDResource(resource_id, type, nullptr), count);
}

int MPicture::SetShowMode(int mode, int corner) {
  // The corner matters only for mode 3; for example, mode 0 set again with corner 8 answers 0 and
  // corner_ is not stored.
  if (mode == mode_ && (mode != 3 || corner == corner_)) return 0;
  mode_ = mode;
  corner_ = corner;
  if (visible_) UpdateControl(1);
  return 1;
}

void MPicture::SetShowModeMID(int left, int top, int right, int bottom) {
  mode_ = 4;
  margins_[0] = left;
  margins_[1] = top;
  margins_[2] = right;
  margins_[3] = bottom;
  if (visible_) UpdateControl(1);
}

void MPicture::DrawTiled(cairo_t* cr, int width, int height) const {
  // The first picture copied out, so that repeating it never reaches its neighbours.
  cairo_surface_t* tile = MRender::CreateARGB32Bitmap(width, height);
  cairo_t* tcr = cairo_create(tile);
  MRender::DrawImage(tcr, picture_.get(), MRect(0, 0, width, height), 0, 0, width, height);
  cairo_destroy(tcr);
  CairoSaved saved(cr);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t m;
  // The pattern origin is moved to the control's top-left, so the first tile starts at its corner.
  cairo_matrix_init_translate(&m, -rect_.left, -rect_.top);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_set_source(cr, pattern);
  cairo_rectangle(cr, rect_.left, rect_.top, rect_.Width(), rect_.Height());
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(tile);
}

void MPicture::DrawControl(cairo_t* cr, const MRect&) {
  if (!picture_ || rect_.IsEmpty()) return;
  const MImage* image = picture_.get();
  // One frame's width: a 120-pixel picture with count 3 gives 40.
  const int w = image_width_ / image_count_;
  const int h = image_height_;
  if (w <= 0 || h <= 0) return;
  switch (mode_) {
    case 0: {
      // h_align_ 0 is left, 2 right, anything else centred; v_align_ 0 is top, 8 bottom, else
      // centred. Width 100, w 40, centred gives x = left + 30.
      const int x = h_align_ == 0   ? rect_.left
                    : h_align_ == 2 ? rect_.right - w
                                    : rect_.left + (rect_.Width() - w) / 2;
      const int y = v_align_ == 0   ? rect_.top
                    : v_align_ == 8 ? rect_.bottom - h
                                    : rect_.top + (rect_.Height() - h) / 2;
      CairoSaved saved(cr);
      cairo_rectangle(cr, rect_.left, rect_.top, rect_.Width(), rect_.Height());
      // Clipped because a picture larger than the control can be placed partly outside it.
      cairo_clip(cr);
      MRender::DrawImage(cr, image, MRect::FromXYWH(x, y, w, h), 0, 0, w, h);
      break;
    }
    case 1: DrawTiled(cr, w, h); break;
    case 2: MRender::DrawImage(cr, image, rect_, 0, 0, w, h); break;
    case 3: MRender::DrawImageFrame(cr, image, rect_, 0, 0, w, h, corner_); break;
    case 4:
      MRender::DrawImageFrameMID(cr, image, rect_, 0, 0, w, h, margins_[0], margins_[1],
                                 margins_[2], margins_[3]);
      break;
    case 5:
      MRender::DrawImage(cr, image, rect_, custom_.left, custom_.top, custom_.Width(),
                         custom_.Height());
      break;
    default: break;
  }
}
