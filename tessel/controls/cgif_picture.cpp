/*
 * Implements an animated picture. SetImage reads the frame count of the loaded image. The run
 * timer advances one frame every fifth tick while running and visible, and drawing stretches the
 * current frame over the control. With follow_pointer_ set and the control enabled, entering
 * starts the animation from frame 0 and leaving stops it. SetRunState refuses images of one frame
 * or none.
 */
#include "tessel/controls/cgif_picture.h"

#include "tessel/controls/control_creator.h"
#include "tessel/core/cairo_saved.h"

namespace {

const ControlRegistrar kRegistrar(L"CGifPicture", &CreateTitled<CGifPicture>);

// Fast-timer ticks per frame.
constexpr unsigned kTicksPerFrame = 5;

}  // namespace

CGifPicture::CGifPicture(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
                         int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  // Turning the run timer on is what makes OnControlTimer get called.
  SetRunTimer(1);
}

CGifPicture::~CGifPicture() = default;

int CGifPicture::SetImage(const std::wstring& path, int count) {
  const int loaded = MControlFont::SetImage(path, count);
  // The count is 0 without an image, so SetRunState and ActiveNextFrame then do nothing.
  frame_count_ = image_ != nullptr ? image_->FrameCount() : 0;
  frame_ = 0;
  return loaded;
}

int CGifPicture::SetRunState(int run, int frame) {
  if (frame_count_ <= 1) return 0;
  // The frame is stored unchecked. A tick wraps an out-of-range value to 0, and drawing falls back
  // to frame 0 when no surface comes back.
  frame_ = frame;
  running_ = run != 0 ? 1 : 0;
  UpdateControl(1);
  return 1;
}

void CGifPicture::SelectActiveFrame(int index) {
  if (index < 0 || index >= frame_count_) return;
  frame_ = index;
  UpdateControl(1);
}

void CGifPicture::ActiveNextFrame() {
  if (frame_count_ <= 0) return;
  const int next = frame_.load() + 1;
  // With four frames, frame 3 goes to 0. A negative frame_ also restarts at 0.
  frame_ = next >= frame_count_ || next < 0 ? 0 : next;
  UpdateControl(1);
}

int CGifPicture::OnControlTimer() {
  if (!running_ || !visible_) return 0;
  // ticks_ counts only while the picture runs and is visible, and every fifth counted tick moves
  // one frame.
  if (++ticks_ % kTicksPerFrame != 0) return 0;
  ActiveNextFrame();
  return 1;
}

int CGifPicture::OnControlMouseMove(unsigned, MPoint point) {
  const int inside = rect_.Contains(point) ? 1 : 0;
  // Only entering or leaving acts; moves within the same side return early.
  if (inside == pointer_inside_) return inside;
  pointer_inside_ = inside;
  if (follow_pointer_ && enabled_) SetRunState(inside, 0);
  return inside;
}

void CGifPicture::DrawControl(cairo_t* cr, const MRect&) {
  if (image_ == nullptr || rect_.IsEmpty()) return;
  const int frame = frame_.load();
  // When IsAnimate answers false, the first frame is drawn whatever frame_ holds.
  cairo_surface_t* surface = image_->FrameSurface(IsAnimate() ? frame : 0);
  if (surface == nullptr) surface = image_->FrameSurface(0);
  if (surface == nullptr) return;
  CairoSaved saved(cr);
  cairo_rectangle(cr, rect_.left, rect_.top, rect_.Width(), rect_.Height());
  cairo_clip(cr);
  cairo_translate(cr, rect_.left, rect_.top);
  // The scale stretches the image to the rectangle without keeping its proportions. A 32 by 32
  // image in a 64 by 48 control scales by 2.0 and 1.5.
  cairo_scale(cr, static_cast<double>(rect_.Width()) / image_->Width(),
              static_cast<double>(rect_.Height()) / image_->Height());
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint(cr);
}
