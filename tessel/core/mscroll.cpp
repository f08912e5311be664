#include "tessel/core/mscroll.h"

#include <algorithm>

#include "tessel/core/render.h"

namespace {

// Thumb length on a track of T pixels: the page's share of it, at least 100 pixels, or
// T - 50 on a track too short for that. Never longer than the track; 0 or less when the
// track leaves no room for a thumb.
int ThumbLengthFor(int page, int range, int track) {
  if (range <= 0) return track;
  int length = static_cast<int>(static_cast<double>(page) / range * track);
  if (length < 100) length = track - 50 <= 100 ? track - 50 : 100;
  return std::min(length, track);
}

// Caps of the three-part strips the bar skins are drawn as.
constexpr int kCap = 6;
// The line the horizontal bar draws in place of a track picture.
constexpr ARGB kHorizontalLine = 0xC8141414;

}  // namespace

MScroll::MScroll(MObject* parent, unsigned id, const MRect& rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {}

MScroll::MScroll(MObject* parent, unsigned id, const MRect& rect, int visible, int enabled,
                 bool vertical)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1), vertical_(vertical) {}

MScroll::~MScroll() = default;

void MScroll::DrawControl(cairo_t*, const MRect&) {}

void MScroll::SetControlRect(const MRect& rect) {
  MControlFont::SetControlRect(rect);
  // A new track length: the automatic page follows it.
  if (auto_page_) page_ = 0;
  if (content_pixels_) SetRangeEx();
  else SetRange();
}

void MScroll::SetScrollMaxRange(int range) {
  range_ = range;
  if (auto_page_) page_ = 0;
  SetRange();
}

void MScroll::SetScrollSize(int page, int step) {
  page_ = page;
  if (page != 0) auto_page_ = 0;
  if (step != 0) step_ = step;
  SetRange();
}

void MScroll::SetScrollInfo(int range, int position, int page, int step) {
  range_ = range;
  position_ = position;
  page_ = page;
  if (page != 0) auto_page_ = 0;
  if (step != 0) step_ = step;
  SetRange();
}

void MScroll::SetScrollCurrentPos(int position) {
  position_ = position;
  SetRange();
}

void MScroll::SetScrollCurrentPosEx(int position) {
  position_ = position;
  SetRangeEx();
}

void MScroll::SetScrollFinalPos() { position_ = range_; }

bool MScroll::ScrollRow(int n) {
  const int old = position_;
  position_ = std::clamp(position_ + n * step_, 0, std::max(range_, 0));
  SetRange();
  return position_ != old;
}

int MScroll::MoveRange(int) { return 0; }
int MScroll::SetRange() { return 0; }
int MScroll::SetRangeEx() { return 0; }

// ---- Geometry -----------------------------------------------------------------------------

void MScroll::SetThumb(int start, int length) {
  thumb_ = vertical_ ? MRect(rect_.left, start, rect_.right, start + length)
                     : MRect(start, rect_.top, start + length, rect_.bottom);
}

int MScroll::PositionFromThumb() const {
  const int room = TrackLength() - ThumbLength();
  const int span = content_pixels_ ? range_ - TrackLength() : range_;
  if (room <= 0) return 0;
  return static_cast<int>(static_cast<double>(ThumbStart() - TrackStart()) * span / room);
}

int MScroll::PlaceThumb(bool content_pixels) {
  content_pixels_ = content_pixels;
  const int track = TrackLength();
  if (page_ == 0) {
    page_ = track;
    if (10LL * track < range_) page_ = range_ / 10;
    auto_page_ = 1;
  }
  position_ = std::clamp(position_, 0, std::max(range_, 0));
  const int length = ThumbLengthFor(page_, range_, track);
  // What the position is a share of: the range, or the content beyond one track.
  const int span = content_pixels ? range_ - track : range_;
  const int room = track - length;
  // An empty range, a page covering it, a track of 50 pixels or less, or content no longer
  // than the bar leaves nothing to scroll: the bar rests, its thumb inside it.
  if (range_ <= 0 || page_ >= range_ || length <= 0 || room <= 0 || span <= 0) {
    active_ = 0;
    SetThumb(TrackStart(), std::clamp(length, 0, track));
    return position_;
  }
  const int start = TrackStart();
  int top = static_cast<int>(static_cast<double>(position_) / span * room) + start;
  top = std::min(std::max(start, top), start + track);
  SetThumb(top, length);
  if (top + length > start + track) {
    SetThumb(start + room, length);
    position_ = PositionFromThumb();
  }
  active_ = 1;
  return position_;
}

int MScroll::MoveThumb(int delta) {
  if (delta == 0 || !active_) return 0;
  const int start = TrackStart();
  const int room = TrackLength() - ThumbLength();
  const int from = ThumbStart();
  const int to = std::clamp(from + delta, start, start + room);
  const int applied = to - from;
  if (applied == 0) return 0;
  SetThumb(to, ThumbLength());
  changing_ = 1;
  position_ = PositionFromThumb();
  UpdateControl(1);
  SendMessageW(FSN_POSCHANGE, static_cast<WPARAM>(position_), 0);
  changing_ = 0;
  return applied;
}

// ---- Pointer ------------------------------------------------------------------------------

int MScroll::OnControlMouseMove(unsigned, MPoint point) {
  if (!active_) return 0;
  if (thumb_state_ == 2 && anchor_ != -1) {
    anchor_ += MoveRange(Along(point) - anchor_);
    return 1;
  }
  const int inside = rect_.Contains(point) ? 1 : 0;
  const int state = thumb_.Contains(point) ? 1 : 0;
  if (inside != pointer_inside_ || state != thumb_state_) {
    pointer_inside_ = inside;
    thumb_state_ = state;
    UpdateControl(1);
  }
  return inside;
}

int MScroll::OnControlLButtonDown(unsigned, MPoint point) {
  if (!active_ || !enabled_) return 0;
  if (thumb_.Contains(point)) {
    thumb_state_ = 2;
    anchor_ = Along(point);
    UpdateControl(1);
    return 1;
  }
  // A page towards the pointer.
  const int jump = static_cast<int>(static_cast<double>(TrackLength()) * page_ / range_);
  MoveRange(Along(point) < ThumbStart() ? -jump : jump);
  return 1;
}

int MScroll::OnControlLButtonUp(unsigned, MPoint point) {
  if (!active_ || !enabled_) return 0;
  anchor_ = -1;
  const int state = thumb_.Contains(point) ? 1 : 0;
  if (state != thumb_state_) {
    thumb_state_ = state;
    UpdateControl(1);
  }
  return 1;
}

void MScroll::LoadSkin(int resource_id, const wchar_t* file) {
  if (manager_ == nullptr) return;
  if (resource_id != 0) SetImage(resource_id, L"PNG", 4);
  else SetImage(file, 1);
}

// ---- Vertical -----------------------------------------------------------------------------

CScrollVertical::CScrollVertical(MObject* parent, unsigned id, const MRect& rect, int visible,
                                 int enabled)
    : MScroll(parent, id, rect, visible, enabled, true) {}

int CScrollVertical::MoveRange(int delta) { return MoveThumb(delta); }
int CScrollVertical::SetRange() { return PlaceThumb(false); }
int CScrollVertical::SetRangeEx() { return PlaceThumb(true); }

void CScrollVertical::InitControl(ControlHost* manager) {
  MScroll::InitControl(manager);
  if (manager != nullptr) LoadSkin(manager->GetScrollVID(), L"img_scroll_v.png");
}

// The skin holds four pictures side by side: the track, the thumb under the pointer, the
// thumb otherwise; each is drawn as a strip with 6-pixel caps at both ends.
void CScrollVertical::DrawControl(cairo_t* cr, const MRect&) {
  if (!active_ || image_ == nullptr) return;
  const int w = image_width_ / 4;
  const int h = image_height_;
  MRender::DrawImageFrameMID(cr, image_, rect_, 0, 0, w, h, 0, kCap, 0, kCap);
  const int picture = thumb_state_ == 1 ? 1 : 2;
  MRender::DrawImageFrameMID(cr, image_, thumb_, picture * w, 0, w, h, 0, kCap, 0, kCap);
}

// ---- Horizontal ---------------------------------------------------------------------------

CScrollHorizontal::CScrollHorizontal(MObject* parent, unsigned id, const MRect& rect, int visible,
                                     int enabled)
    : MScroll(parent, id, rect, visible, enabled, false) {}

int CScrollHorizontal::MoveRange(int delta) { return MoveThumb(delta); }
int CScrollHorizontal::SetRange() { return PlaceThumb(false); }

void CScrollHorizontal::InitControl(ControlHost* manager) {
  MScroll::InitControl(manager);
  if (manager != nullptr) LoadSkin(manager->GetScrollHID(), L"img_scroll_h.png");
}

// A thin line stands for the track; the skin's rows 1-3 are the thumb at rest, under the
// pointer and dragged, each drawn as a strip with 6-pixel caps at both sides.
void CScrollHorizontal::DrawControl(cairo_t* cr, const MRect&) {
  if (!active_) return;
  MRender::DrawColor(cr,
                     MRect(rect_.left, rect_.top + rect_.Height() / 2, rect_.right,
                           rect_.top + rect_.Height() / 2 + 1),
                     kHorizontalLine);
  if (image_ == nullptr) return;
  const int w = image_width_ / 3;
  const int h = image_height_ / 4;
  const int row = thumb_state_ + 1;
  MRender::DrawImageFrameMID(cr, image_, thumb_, 0, row * h, w, h, kCap, 0, kCap, 0);
}
