/*
 * Draws and drives one popup menu row. Pointer handlers and Activate set the hover and pressed
 * state, Press toggles check items and sends the check-change notice, and a release inside the row
 * or Activate sends the click. Every visual change goes through Repaint, which marks the cached
 * picture stale so BuildCache redraws the separator, highlight, icon or tick, and text on the next
 * paint.
 */
#include "tessel/controls/menu_item.h"

#include <algorithm>

#include "tessel/core/control_factory.h"
#include "tessel/core/manager.h"

namespace {

MControl* CreateMenuItem(MObject* parent, unsigned id, const MRect& rect, const std::wstring& text,
                         int visible, int enabled) {
  return new MenuItem(parent, id, rect, text, visible, enabled);
}
const ControlRegistrar kRegistrar(L"MenuItem", &CreateMenuItem);

constexpr ARGB kSeparatorColour = 0xFF3A3F47;
constexpr ARGB kHoverText = 0xFFFFFFFF;

// A tick in the check column, from (x, y) in a box of size s.
void DrawTick(cairo_t* cr, double x, double y, double s, ARGB colour) {
  SetSourceArgb(cr, colour);
  cairo_set_line_width(cr, 2.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, x + s * 0.15, y + s * 0.55);
  cairo_line_to(cr, x + s * 0.42, y + s * 0.80);
  cairo_line_to(cr, x + s * 0.88, y + s * 0.22);
  cairo_stroke(cr);
}

}  // namespace

MenuItem::MenuItem(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
                   int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  text_colour_ = 0xFFDDDDDD;
}

MenuItem::~MenuItem() = default;

const wchar_t* MenuItem::GetClassNameW() const { return L"MenuItem"; }

int MenuItem::SetCheck(int check) {
  // Plain items and disabled items refuse with 0; otherwise any nonzero check counts as 1, and the
  // answer is 1 even when nothing changed.
  if (!check_item_ || !enabled_) return 0;
  check = check ? 1 : 0;
  if (check != check_) {
    check_ = check;
    Repaint();
  }
  return 1;
}

void MenuItem::SetSeparator(int on) {
  separator_ = on ? 1 : 0;
  Repaint();
}

void MenuItem::SetFrameWidth(int width) {
  frame_width_ = std::max(width, 0);
  Repaint();
}

void MenuItem::SetTextLeft(int x) {
  text_left_ = std::max(x, 0);
  Repaint();
}

void MenuItem::SetHover(int hover) {
  // Separators, hidden rows and disabled rows can never be highlighted; asking for it turns the
  // highlight off.
  hover = hover && IsSelectable() ? 1 : 0;
  if (hover == hover_) return;
  hover_ = hover;
  Repaint();
}

void MenuItem::Press() {
  // The check flips before the notice, so wParam already carries the new state; lParam 1 marks it
  // as the press.
  if (check_item_) check_ = check_ ? 0 : 1;
  Repaint();
  SendMessageW(FSN_CHECKCHANGE, static_cast<WPARAM>(check_), 1);
}

void MenuItem::Activate() {
  if (!IsSelectable()) return;
  Press();
  // Activate goes through Press, so the owner sees the check-change notice and then the click, as
  // with a mouse press and release inside.
  SendMessageW(FSN_CLICK, static_cast<WPARAM>(check_), 0);
}

void MenuItem::Repaint() {
  cache_valid_ = 0;
  UpdateControl(1);
}

void MenuItem::SetControlRect(const MRect& rect) {
  MControlFont::SetControlRect(rect);
  cache_valid_ = 0;
}

void MenuItem::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  // Clearing both keeps a row that is disabled under the pointer or mid-press from drawing as
  // highlighted or pressed later.
  if (!enabled) hover_ = pressed_ = 0;
  cache_valid_ = 0;
}

// ---- Pointer --------------------------------------------------------------------------------

int MenuItem::OnControlMouseMove(unsigned, MPoint point) {
  SetHover(rect_.Contains(point) ? 1 : 0);
  return hover_;
}

int MenuItem::OnControlLButtonDown(unsigned, MPoint point) {
  if (!IsSelectable() || !rect_.Contains(point)) return 0;
  pressed_ = 1;
  Press();
  return 1;
}

int MenuItem::OnControlLButtonUp(unsigned, MPoint point) {
  // The pressed flag is cleared on every release; only a release after this row's own press can
  // send the click, and only when it lands inside the row.
  const bool was_pressed = pressed_ != 0;
  pressed_ = 0;
  if (!was_pressed || !IsSelectable()) return 0;
  Repaint();
  if (rect_.Contains(point)) SendMessageW(FSN_CLICK, static_cast<WPARAM>(check_), 0);
  return 1;
}

// ---- Drawing --------------------------------------------------------------------------------

void MenuItem::DrawControl(cairo_t* cr, const MRect& paint) { DrawThroughCache(cr, paint); }

void MenuItem::BuildCache(cairo_t* cache, cairo_t*) {
  const int w = rect_.Width();
  const int h = rect_.Height();
  const MRect row(frame_width_, 0, w - frame_width_, h);
  if (separator_) {
    MRender::DrawColor(cache, MRect(row.left + 4, h / 2, row.right - 4, h / 2 + 1),
                       kSeparatorColour);
    return;
  }
  const ARGB accent = Manager::GetSelectColor();
  // The accent keeps its colour but gets alpha 0x38 (56 of 255, about 22%), so the highlight tints
  // what lies under it.
  if (hover_ && enabled_) MRender::DrawColor(cache, row, (accent & 0x00FFFFFF) | 0x38000000);

  // The index is clamped to the last picture below, so a 2-picture strip shows picture 1 when
  // pressed or disabled.
  const int picture = !enabled_ ? 3 : pressed_ ? 2 : hover_ ? 1 : 0;
  if (image_ != nullptr && image_count_ > 0) {
    // Each picture is one column of the strip: a 64x16 strip of 4 in a 30-high row gives fw 16 and
    // side 16, drawn at y 7.
    const int fw = image_width_ / image_count_;
    const int side = std::min(fw, std::min(image_height_, h));
    const MRect icon = MRect::FromXYWH(row.left + 4, (h - side) / 2, side, side);
    MRender::DrawImage(cache, image_, icon, std::min(picture, image_count_ - 1) * fw, 0, fw,
                       image_height_);
  } else if (check_item_ && check_) {
    // An icon, when set, takes the tick's place; in a 30-high row the tick box is 16, at y 7.
    const double s = std::min(16, h - 4);
    DrawTick(cache, row.left + 6, (h - s) / 2, s, enabled_ ? accent : 0xFF808080);
  }

  ARGB colour = hover_ ? kHoverText : text_colour_;
  if (!enabled_) {
    // Disabled text uses the manager's default COLORREF, or mid grey without a manager, converted
    // to ARGB.
    const unsigned grey = manager_ != nullptr ? manager_->GetDefaultEnabledColor() : 0x808080;
    colour = ArgbFromColorRef(grey);
  }
  MRender::DrawString(cache, title_, MRect(text_left_, 0, row.right, h), GetGDIFont(), colour, 0,
                      4);
}
