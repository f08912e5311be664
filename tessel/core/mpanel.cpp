/*
 * A container control that owns a vertical and a horizontal scroll bar, builds child controls by
 * class name through the control factory, and passes base messages up to its parent unchanged.
 * Scrolling depends on the virtual content size, the enable flag and the bars' current positions.
 * Every setter that changes one of these, or the panel rect, calls LayoutScrollBars so the bars'
 * rects and visibility follow. GetScrollOffset turns the bar positions into a pixel offset.
 * DrawScrolledChildren uses that offset to translate drawing, and OnMousePointChange uses it to
 * move pointer coordinates into content space.
 */
#include "tessel/core/mpanel.h"

#include <algorithm>

#include "tessel/core/cairo_saved.h"
#include "tessel/core/control_factory.h"

MPanel::MPanel(MObject* parent, unsigned id, const MRect& rect, int visible)
    : MControlFont(parent, id, rect, L"", visible, 1, 1) {
  // The bars start with empty rects and are placed by LayoutScrollBars at the end. That call must
  // come after both exist, since it touches each of them.
  vscroll_ = new CScrollVertical(this, 1, MRect(), 0, 1);
  hscroll_ = new CScrollHorizontal(this, 2, MRect(), 0, 1);
  // Both bars are listed as ordinary controls, so loops over GetControls meet them and must skip
  // them where they should not be treated as content.
  AddControl(vscroll_, kControlKindControl);
  AddControl(hscroll_, kControlKindControl);
  LayoutScrollBars();
}

MPanel::~MPanel() = default;

// ---- Creation ---------------------------------------------------------------------------------

MControl* MPanel::CreateControl(unsigned kind, MObject* parent, std::wstring_view class_name,
                                unsigned id, const MRect& rect, const std::wstring& text,
                                int visible, int enabled) {
  MControl* control = ControlFactory::Create(ControlFactory::kPanel, class_name, parent, id, rect,
                                             text, visible, enabled);
  // The factory yields nullptr for a class name it does not know; nothing is then attached or
  // listed.
  if (control == nullptr) return nullptr;
  // The child is given the panel's manager before it is listed, so it shares the panel's host.
  control->SetManager(manager_);
  // Any other kind returns a control that is left out of both lists.
  if (kind == kControlKindArea || kind == kControlKindControl) AddControl(control, kind);
  return control;
}

MControl* MPanel::CreateControl(std::wstring_view class_name, unsigned id, const MRect& rect,
                                const std::wstring& text, int visible, int enabled) {
  return CreateControl(kControlKindControl, this, class_name, id, rect, text, visible, enabled);
}

MControl* MPanel::CreateArea(std::wstring_view class_name, unsigned id, const MRect& rect,
                             const std::wstring& text, int visible, int enabled) {
  return CreateControl(kControlKindArea, this, class_name, id, rect, text, visible, enabled);
}

// The base takes no key. OnKeyUp forwards here, so derived panels only need to override this one.
int MPanel::OnControlKeyUp(int, int, int) { return 0; }

int MPanel::OnKeyUp(int key, int repeat, int modifiers) {
  return OnControlKeyUp(key, repeat, modifiers);
}

// ---- Notifications and redraw requests ----------------------------------------------------------

LRESULT MPanel::OnBaseMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) {
  // Without a parent the message is dropped and 0 is returned.
  if (parent_ == nullptr) return 0;
  return parent_->OnBaseMessage(id, code, wParam, lParam);
}

int MPanel::OnControlUpdate(const MRect& rect, int redraw, MControl* control) {
  if (control == nullptr) return 0;
  // A non-zero redraw also marks the requesting control itself.
  if (redraw) control->SetUpdate(0, 0);
  // Everything drawn after the requesting control and overlapping the request is stale too:
  // later areas, then (areas being drawn first) every control of the control list.
  {
    ControlDispatchScope scope;
    // after is not reset between the loops. If the requester is the second of three areas, the
    // third area and every overlapping control are marked. If the requester is in the control
    // list, no area is marked.
    bool after = false;
    for (MControl* a : GetAreas()) {
      if (a == control) {
        after = true;
        continue;
      }
      if (after && IsOwnChild(a) && a->IsVisible() && a->GetRect().Intersects(rect))
        a->SetUpdate(0, 0);
    }
    for (MControl* c : GetControls()) {
      if (c == control) {
        after = true;
        continue;
      }
      if (after && IsOwnChild(c) && c->IsVisible() && c->GetRect().Intersects(rect))
        c->SetUpdate(0, 0);
    }
  }
  // The whole panel is then repainted, and 1 reports the request handled.
  UpdateControl(GetRect(), 0);
  return 1;
}

// ---- Attachment and drawing -------------------------------------------------------------------

void MPanel::InitControl(ControlHost* manager) {
  MControlFont::InitControl(manager);
  // Set only after the base has attached the manager; IsInitialised reports it.
  initialised_ = 1;
}

// The panel draws no background of its own.
void MPanel::DrawControl(cairo_t*, const MRect&) {}

void MPanel::DrawSubControls(cairo_t* cr, const MRect& paint) {
  // While scrolling is in effect the base does not draw the children. DrawScrolledChildren is the
  // scrolled path, and this class does not call it itself.
  if (!enable_scroll_ || (!IsContentTaller() && !IsContentWider()))
    MControlFont::DrawSubControls(cr, paint);
}

void MPanel::DrawScrolledChildren(cairo_t* cr, const MRect& paint) {
  const MPoint offset = GetScrollOffset();
  const MRect visible = rect_.Intersect(paint);
  if (visible.IsEmpty()) return;
  ControlDispatchScope scope;
  // content_paint is the visible part moved into content coordinates. For a panel at y 0..200 with
  // offset.y 150, it becomes 150..350.
  const MRect content_paint = visible.Offset(offset.x, offset.y);
  {
    CairoSaved saved(cr);
    cairo_rectangle(cr, visible.left, visible.top, visible.Width(), visible.Height());
    cairo_clip(cr);
    // The negative translation makes a child drawn at content y 150 land at panel y 0.
    cairo_translate(cr, -offset.x, -offset.y);
    for (MControl* c : GetControls()) {
      if (!IsOwnChild(c) || !c->IsVisible() || c == vscroll_ || c == hscroll_) continue;
      c->Draw(cr, content_paint);
    }
  }
  // The bars are drawn after the clip and translation are restored, and with the original paint
  // rect, so they stay fixed on the panel edges.
  for (MControl* bar : {static_cast<MControl*>(vscroll_), static_cast<MControl*>(hscroll_)})
    if (bar != nullptr && IsOwnChild(bar) && bar->IsVisible()) bar->Draw(cr, paint);
}

// ---- Scrolling --------------------------------------------------------------------------------

MPoint MPanel::GetScrollOffset() const {
  MPoint offset;
  if (!enable_scroll_) return offset;
  // offset.y is the overflow times pos/range. With top 0, bottom 200, virtual 1000, pos 500 and
  // range 1000, it is 800*500/1000 = 400. The range > 0 test avoids a division by zero, and the
  // 64-bit product avoids overflow.
  if (IsContentTaller() && vscroll_ != nullptr && vscroll_->GetScrollMaxRange() > 0) {
    offset.y =
        static_cast<int32_t>(static_cast<int64_t>(rect_.top + virtual_height_ - rect_.bottom) *
                             vscroll_->GetScrollCurrentPos() / vscroll_->GetScrollMaxRange());
  }
  if (IsContentWider() && hscroll_ != nullptr && hscroll_->GetScrollMaxRange() > 0) {
    offset.x =
        static_cast<int32_t>(static_cast<int64_t>(rect_.left + virtual_width_ - rect_.right) *
                             hscroll_->GetScrollCurrentPos() / hscroll_->GetScrollMaxRange());
  }
  return offset;
}

int MPanel::OnMousePointChange(MPoint& point) {
  if (!enable_scroll_ || (!IsContentTaller() && !IsContentWider())) return 0;
  const MPoint offset = GetScrollOffset();
  point.x += offset.x;
  point.y += offset.y;
  // Answers 1 only when the point was actually moved.
  return offset.x != 0 || offset.y != 0 ? 1 : 0;
}

int MPanel::OnControlScroll(int, unsigned direction, MPoint) {
  // Only the vertical bar scrolls here. Direction 1 moves down by one step, and any other value
  // moves up.
  if (!enable_scroll_ || !IsContentTaller() || vscroll_ == nullptr) return 0;
  const int old = vscroll_->GetScrollCurrentPos();
  const int step = vscroll_->GetScrollStep();
  const int range = std::max(vscroll_->GetScrollMaxRange(), 0);
  // A negative range counts as 0. For example, pos 995, step 10 and range 1000 clamp to 1000.
  const int wanted = std::clamp(direction == 1 ? old + step : old - step, 0, range);
  vscroll_->SetScrollCurrentPos(wanted);
  // The position is read back because setting it re-places the thumb, and that can adjust it. 1 is
  // returned even at the end so the event is consumed.
  if (vscroll_->GetScrollCurrentPos() != old) {
    UpdateControl(1);
    vscroll_->UpdateControl(1);
  }
  return 1;
}

void MPanel::LayoutScrollBars() {
  // The vertical bar spans the full height and the horizontal one the full width, so with both
  // shown they overlap in the bottom-right t by t square.
  const int t = scroll_thickness_;
  if (vscroll_ != nullptr) {
    vscroll_->SetControlRect(MRect(rect_.right - t, rect_.top, rect_.right, rect_.bottom));
    vscroll_->SetControlVisible(enable_scroll_ && IsContentTaller() ? 1 : 0);
  }
  if (hscroll_ != nullptr) {
    hscroll_->SetControlRect(MRect(rect_.left, rect_.bottom - t, rect_.right, rect_.bottom));
    hscroll_->SetControlVisible(enable_scroll_ && IsContentWider() ? 1 : 0);
  }
}

void MPanel::SetControlRect(const MRect& rect) {
  // The base runs first so rect_ is already the new one when the bars are laid out.
  MControlFont::SetControlRect(rect);
  LayoutScrollBars();
}

void MPanel::SetVirtualHeight(int height) {
  virtual_height_ = height;
  LayoutScrollBars();
}

void MPanel::SetVirtualWidth(int width) {
  virtual_width_ = width;
  LayoutScrollBars();
}

void MPanel::SetEnableScroll(int on) {
  enable_scroll_ = on;
  LayoutScrollBars();
}

// ---- State passed to the children ------------------------------------------------------------

void MPanel::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  ControlDispatchScope scope;
  for (MControl* c : GetControls()) {
    // Enabled states are compared as booleans, so 1 and 2 count as equal. Children already in the
    // wanted state, including the bars, are neither changed nor repainted.
    if (!IsOwnChild(c) || (c->IsEnabled() != 0) == (enabled != 0)) continue;
    c->SetControlEnabled(enabled);
    if (c->IsVisible()) c->UpdateControl(1);
  }
}

LRESULT MPanel::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  ControlDispatchScope scope;
  for (MControl* c : GetControls()) {
    if (!IsOwnChild(c)) continue;
    // The first child that answers non-zero ends the loop; later children are not asked.
    if (LRESULT r = c->OnWindowMessage(message, wParam, lParam)) return r;
  }
  return 0;
}
