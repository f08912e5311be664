/*
 * Implements a label that renders its title into a cache picture, optionally with a highlighted
 * mark substring, a drop shadow, a background fill and the first frame of a picture at the left.
 * Setters change the Look under look_lock_ and then call Changed, which invalidates the cache and
 * asks for a redraw. BuildCache takes one Snapshot, lets SyncScrollBar show or hide the child bar,
 * and then hands the title to DrawTitle. The bar moves through the wheel (OnScroll) or its own
 * position messages (OnBaseMessage), and both paths end in Changed, so the text is redrawn at the
 * new offset.
 */
#include "tessel/controls/mtext.h"

#include <algorithm>

#include "tessel/core/control_factory.h"
#include "tessel/core/render.h"

namespace {

// Space between the picture and the text, and between the pieces of a marked title.
constexpr int kImageGap = 5;
constexpr int kMarkGap = 2;
// Bar steps per wheel notch.
constexpr int kStepsPerNotch = 10;

// The factory's last int argument is ignored, and the label is built with only the given
// visibility.
MControl* CreateText(MObject* parent, unsigned id, const MRect& rect, const std::wstring& text,
                     int visible, int) {
  return new MText(parent, id, rect, text, visible);
}

ControlRegistrar text_registrar(L"MText", &CreateText);

}  // namespace

MText::MText(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
             int visible)
    : MControlFont(parent, id, rect, title, visible, 0, 1) {
  // The bar gets id 1, which OnBaseMessage checks. It starts with an empty rect until
  // LayoutScrollBar places it.
  scroll_bar_ = new CScrollVertical(this, 1, MRect(), 0, 0);
  AddControl(scroll_bar_, kControlKindControl);
  LayoutScrollBar();
}

MText::~MText() = default;

// ---- State ------------------------------------------------------------------------------------

MText::Look MText::Snapshot() const {
  std::lock_guard guard(look_lock_);
  Look look = look_;
  look.title = GetControlTitle();  // inside the lock: title and mark belong together
  return look;
}

void MText::Changed() {
  // Clearing cache_valid_ makes the next draw rebuild the picture. A hidden label only drops its
  // cache and does not ask for a redraw.
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void MText::SetMarkText(const std::wstring& mark) {
  // Each getter takes the lock separately, so the current colour and start are reused and the
  // three-argument form decides whether anything changed.
  SetMarkText(mark, GetMarkColor(), GetMarkStart());
}

void MText::SetMarkText(const std::wstring& mark, ARGB colour) {
  SetMarkText(mark, colour, GetMarkStart());
}

void MText::SetMarkText(const std::wstring& mark, ARGB colour, int start) {
  {
    std::lock_guard guard(look_lock_);
    // An identical mark leaves the cache intact and asks for no redraw.
    if (look_.mark == mark && look_.mark_colour == colour && look_.mark_start == start) return;
    look_.mark = mark;
    look_.mark_colour = colour;
    look_.mark_start = start;
  }
  // Changed runs after the guard's scope has ended, so look_lock_ is not held while the redraw is
  // requested.
  Changed();
}

void MText::SetMarkText(const std::wstring& title, const std::wstring& mark, ARGB colour,
                        int start) {
  {
    std::lock_guard guard(look_lock_);
    // The title is compared and replaced inside look_lock_, so a concurrent Snapshot never pairs
    // the new title with the old mark.
    if (GetControlTitle() == title && look_.mark == mark && look_.mark_colour == colour &&
        look_.mark_start == start)
      return;
    SetControlTitle(title);
    look_.mark = mark;
    look_.mark_colour = colour;
    look_.mark_start = start;
  }
  Changed();
}

void MText::SetTitleMarkText(const std::wstring& title, const std::wstring& mark, int start) {
  SetMarkText(title, mark, GetMarkColor(), start);
}

std::wstring MText::GetMarkText() const { return Read(&Look::mark); }
ARGB MText::GetMarkColor() const { return Read(&Look::mark_colour); }
int MText::GetMarkStart() const { return Read(&Look::mark_start); }
int MText::IsMultiLine() const { return Read(&Look::multi_line); }
int MText::IsShadow() const { return Read(&Look::shadow); }
int MText::IsTextBack() const { return Read(&Look::text_back); }

void MText::EnableTextBack(int on, ARGB colour) {
  Update([&](Look& look) {
    look.text_back = on ? 1 : 0;
    look.back_colour = colour;
  });
}

void MText::EnableMultiLine(int on) {
  Update([&](Look& look) { look.multi_line = on ? 1 : 0; });
}
void MText::EnableShadow(int on) {
  Update([&](Look& look) { look.shadow = on ? 1 : 0; });
}
void MText::EnableVCenter(int on) {
  Update([&](Look& look) { look.v_center = on ? 1 : 0; });
}
void MText::SetShadowColor(ARGB colour) {
  Update([&](Look& look) { look.shadow_colour = colour; });
}

// ---- Container --------------------------------------------------------------------------------

void MText::LayoutScrollBar() {
  if (scroll_bar_ == nullptr) return;
  const int width = Read(&Look::scroll_width);
  // A strip scroll_width wide at the right edge, full height. For example, a rect spanning 0 to
  // 200 with width 8 puts the bar at 192 to 200.
  scroll_bar_->SetControlRect(MRect(rect_.right - width, rect_.top, rect_.right, rect_.bottom));
}

void MText::SetControlRect(const MRect& rect) {
  // The base updates rect_ first, because LayoutScrollBar places the bar from it.
  MControlFont::SetControlRect(rect);
  LayoutScrollBar();
}

int MText::OnCheckMouseResponse(unsigned, MPoint point) {
  if (enabled_) return 1;
  // While the label is disabled, only points over a visible bar are taken.
  return BarWorks() && scroll_bar_->GetRect().Contains(point) ? 1 : 0;
}

int MText::OnScroll(int type, unsigned direction, MPoint point) {
  // Without a visible bar, on a hidden label, or with the pointer outside, the wheel goes to the
  // base handling.
  if (!BarWorks() || !visible_ || !rect_.Contains(point))
    return MControlFont::OnScroll(type, direction, point);
  const int old = scroll_bar_->GetScrollCurrentPos();
  // With a bar step of 3, a notch moves 30. Direction 1 raises the position, which scrolls the
  // text further up.
  const int delta = kStepsPerNotch * scroll_bar_->GetScrollStep();
  scroll_bar_->SetScrollCurrentPos(direction == 1 ? old + delta : old - delta);
  // Repaints only when the position actually moved after the set.
  if (scroll_bar_->GetScrollCurrentPos() != old) {
    Changed();
    scroll_bar_->UpdateControl(1);
  }
  return 1;
}

// ---- Scrolling --------------------------------------------------------------------------------

int MText::TextWidth(const Look& look, bool beside_bar) const {
  // The width of one picture frame plus the gap. For example, image_width_ 60 with 3 frames gives
  // 20 + 5 = 25. std::max avoids dividing by a zero count.
  const int left = image_ != nullptr ? image_width_ / std::max(image_count_, 1) + kImageGap : 0;
  return rect_.Width() - left - (beside_bar || look.scroll_bar ? look.scroll_width : 0);
}

// A marked title is drawn on one line: it never scrolls.
int MText::MeasureText(const Look& look, int width) {
  // Returns 0 for a single line, an empty title or no width. Callers read 0 as never taller than
  // the label.
  if (!look.multi_line || look.title.empty() || width <= 0) return 0;
  // A found mark means the title is drawn on one line, so it is measured as 0. A negative start is
  // treated as 0.
  if (!look.mark.empty() &&
      look.title.find(look.mark, static_cast<size_t>(std::max(look.mark_start, 0))) !=
          std::wstring::npos)
    return 0;
  return MRender::GetTextBounds(look.title, GetGDIFont(), width).cy;
}

int MText::GetVirtualHeight() {
  const Look look = Snapshot();
  const int h = rect_.Height();
  const int full = TextWidth(look, false);
  int content = MeasureText(look, full);
  // Taller than the label: the text wraps beside the bar.
  if (content > h) content = MeasureText(look, TextWidth(look, true));
  return std::max(content, h);
}

int MText::SyncScrollBar(const Look& look) {
  const int h = rect_.Height();
  int content = MeasureText(look, TextWidth(look, false));
  if (content > h) content = MeasureText(look, TextWidth(look, true));
  const bool taller = content > h;
  if (scroll_bar_ != nullptr) {
    // The bar's range is the wrapped content height, and it is set only when that height differs.
    if (taller && scroll_bar_->GetScrollMaxRange() != content)
      scroll_bar_->SetScrollMaxRange(content);
    // Text that fits goes back to the top, so an old position cannot leave an offset behind.
    if (!taller) scroll_bar_->SetScrollCurrentPos(0);
    scroll_bar_->SetControlEnabled(taller ? 1 : 0);
    // Visibility drives BarWorks, which gates the wheel, pointer response, offset and text width.
    scroll_bar_->SetControlVisible(taller ? 1 : 0);
  }
  return std::max(content, h);
}

int MText::GetScrollOffset() const {
  if (!BarWorks()) return 0;
  const int range = scroll_bar_->GetScrollMaxRange();
  const int overflow = range - rect_.Height();
  if (range <= 0 || overflow <= 0) return 0;
  // The offset is overflow × position / range. For example, range 300, height 100 and position 150
  // give 200 × 150 / 300 = 100. The 64-bit product keeps the multiplication from overflowing.
  return static_cast<int>(static_cast<int64_t>(overflow) * scroll_bar_->GetScrollCurrentPos() /
                          range);
}

LRESULT MText::OnBaseMessage(unsigned id, unsigned code, WPARAM, LPARAM) {
  // Id 1 is the label's own bar. A moved position rebuilds the text, and no message is passed up.
  if (id == 1 && code == FSN_POSCHANGE) Changed();
  return 0;
}

int MText::OnControlUpdate(const MRect&, int redraw, MControl* control) {
  if (control == nullptr) return 0;
  if (redraw) control->SetUpdate(0, 0);
  // The whole label is rebuilt rather than just the child's rectangle, and 1 marks the request as
  // handled.
  Changed();
  return 1;
}

// ---- Drawing ----------------------------------------------------------------------------------

void MText::DrawControl(cairo_t* cr, const MRect& paint) { DrawThroughCache(cr, paint); }

void MText::BuildCache(cairo_t* cache, cairo_t*) {
  // One snapshot per picture keeps the look consistent while setters run on other threads.
  const Look look = Snapshot();
  const int w = rect_.Width();
  const int h = rect_.Height();
  // Without a background the cache stays transparent, so what lies below shows through.
  if (look.text_back) MRender::DrawColor(cache, MRect(0, 0, w, h), look.back_colour);

  int text_left = 0;
  if (image_ != nullptr) {
    const int frame_width = image_width_ / std::max(image_count_, 1);
    // The first frame is centred vertically. For example, h 30 and image height 20 put its top at
    // 5.
    const MRect at = MRect::FromXYWH(0, (h - image_height_) / 2, frame_width, image_height_);
    MRender::DrawImage(cache, image_, at, 0, 0, frame_width, image_height_);
    text_left = frame_width + kImageGap;
  }
  // This must run before text_right is computed, because it sets the bar visibility that BarWorks
  // reads.
  const int content = SyncScrollBar(look);
  const int text_right = w - (look.scroll_bar || BarWorks() ? look.scroll_width : 0);
  if (look.title.empty() || text_right <= text_left) return;

  size_t mark_at = std::wstring::npos;
  if (!look.mark.empty())
    mark_at = look.title.find(look.mark, static_cast<size_t>(std::max(look.mark_start, 0)));
  // This branch passes no mark position. A found mark measures as 0, so marked text never reaches
  // it.
  if (content > h) {
    // Scrolled: the whole text from its top, moved up by the offset, clipped to the label.
    Look top = look;
    // Centring is turned off so the text starts at the rect's top. For example, offset 40 and
    // content 300 draw in -40 to 260, and the cache clips the rest.
    top.v_center = 0;
    const int offset = GetScrollOffset();
    DrawTitle(cache, top, MRect(text_left, -offset, text_right, content - offset),
              std::wstring::npos);
    return;
  }
  DrawTitle(cache, look, MRect(text_left, 0, text_right, h), mark_at);
}

void MText::DrawTitle(cairo_t* cr, const Look& look, const MRect& area, size_t mark_at) {
  const MFont& font = GetGDIFont();
  // Wrapped text uses v_center. A single line takes its vertical bits from v_align_.
  const uint32_t vertical = look.multi_line ? (look.v_center ? MDT_VCENTER : MDT_TOP)
                                            : static_cast<uint32_t>(v_align_ & 0xC);
  auto draw = [&](const std::wstring& text, const MRect& rect, ARGB colour, uint32_t format) {
    // The shadow is drawn one pixel down and right first, so the text lies over it.
    if (look.shadow)
      MRender::DrawTextW(cr, text, rect.Offset(1, 1), look.shadow_colour, font, format);
    MRender::DrawTextW(cr, text, rect, colour, font, format);
  };

  if (mark_at == std::wstring::npos) {
    uint32_t format = static_cast<uint32_t>(h_align_ & 3) | vertical;
    // Wrapped text breaks at words without clipping. Otherwise it stays on a single line.
    format |= look.multi_line ? (MDT_WORDBREAK | MDT_NOCLIP) : MDT_SINGLELINE;
    draw(look.title, area, text_colour_, format);
    return;
  }

  // Three pieces on one line, each placed after the one before by its measured width.
  struct Piece {
    std::wstring text;
    ARGB colour;
    int width = 0;
  };
  // The text before the mark, the mark itself, and the rest of the title after it.
  Piece pieces[] = {{look.title.substr(0, mark_at), text_colour_},
                    {look.mark, look.mark_colour},
                    {look.title.substr(mark_at + look.mark.size()), text_colour_}};
  int total = 0;
  for (Piece& p : pieces) {
    if (p.text.empty()) continue;
    p.width = MRender::GetTextAdvance(p.text, font);
    // Gaps go only between non-empty pieces. For example, widths 40, 30 and an empty tail total 40
    // + 2 + 30 = 72.
    total += (total > 0 ? kMarkGap : 0) + p.width;
  }
  int x = area.left;
  // An h_align_ of 1 centres and 2 right-aligns. For example, an area 200 wide with a total of 72
  // moves x right by 64.
  if ((h_align_ & 3) == 1) x += (area.Width() - total) / 2;
  else if ((h_align_ & 3) == 2) x = area.right - total;
  const uint32_t format = MDT_LEFT | MDT_SINGLELINE | MDT_NOCLIP | vertical;
  bool first = true;
  for (const Piece& p : pieces) {
    if (p.text.empty()) continue;
    if (!first) x += kMarkGap;
    first = false;
    draw(p.text, MRect(x, area.top, x + p.width, area.bottom), p.colour, format);
    x += p.width;
  }
}
