/*
 * Shows a plain text tip in a borderless topmost popup near a screen point, and paints it. Show
 * measures the text wrapped to the maximum width less padding, builds the rectangle from that and
 * moves it onto the work area. It then creates the window on first use, or after it was destroyed,
 * or else moves the existing one, and finally invalidates it and shows it without activation.
 * DrawFrame paints whatever text Show stored last.
 */
#include "tessel/core/tooltip_wnd.h"

#include <algorithm>

#include "tessel/core/manager.h"
#include "tessel/core/render.h"

namespace {
constexpr int kMaxWidth = 256;
constexpr int kPadding = 4;
MFont TipFont() {
  MFont f;
  f.face = Manager::GetFontName();
  f.size = 12;
  return f;
}
// How far below the pointer a tip is normally shown.
constexpr int kPointerHeight = 20;

// A tip that would cross the screen's right or bottom edge moves left, or above the point it
// was shown at, so that it is read whole.
MRect OnWorkArea(const MRect& tip) {
  const MRect work = WindowSystem::Get().GetBackend().GetWorkArea(tip);
  if (work.IsEmpty()) return tip;
  const int w = tip.Width();
  const int h = tip.Height();
  int x = tip.left;
  int y = tip.top;
  if (x + w > work.right) x = work.right - w;
  // Flipping puts the tip's bottom kPointerHeight above the point it was shown at; e.g. top 700
  // and height 40 give y = 700 - 40 - 20 = 640, bottom 680.
  if (y + h > work.bottom) y = tip.top - h - kPointerHeight;
  // The clamp to the work area's left and top is applied last, so a tip larger than the work area
  // is pinned to that edge and may still cross the other one.
  return MRect::FromXYWH(std::max(x, work.left), std::max(y, work.top), w, h);
}

}  // namespace

MTooltipWnd::MTooltipWnd(HWND owner) : owner_(owner) {}

MTooltipWnd::~MTooltipWnd() {
  if (hwnd_ != nullptr) WindowSystem::Get().DestroyWindow(hwnd_);
}

void MTooltipWnd::Show(const std::wstring& text, MPoint screen) {
  auto& ws = WindowSystem::Get();
  text_ = text;
  const MSize size = MRender::GetTextBounds(text, TipFont(), kMaxWidth - 2 * kPadding);
  const MRect rect = OnWorkArea(MRect::FromXYWH(screen.x, screen.y,
                                                std::min(kMaxWidth, size.cx + 2 * kPadding),
                                                size.cy + 2 * kPadding));
  if (hwnd_ == nullptr || !ws.IsWindow(hwnd_)) {
    WindowCreateParams p;
    p.class_name = L"tooltips_class32";
    p.style = WS_POPUP;
    p.ex_style = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    p.rect = rect;
    p.parent = ws.IsWindow(owner_) ? owner_ : nullptr;
    hwnd_ = ws.CreateWindowExW(p, this);
    // On a failed creation hwnd_ stays null and the next Show tries to create the window again.
    if (hwnd_ == nullptr) return;
  } else {
    ws.SetWindowPos(hwnd_, rect, SWP_NOACTIVATE | SWP_NOZORDER);
  }
  ws.InvalidateRect(hwnd_, nullptr, false);
  ws.ShowWindow(hwnd_, SW_SHOWNA);
}

void MTooltipWnd::Hide() {
  if (hwnd_ != nullptr) WindowSystem::Get().ShowWindow(hwnd_, SW_HIDE);
}

void MTooltipWnd::DrawFrame(cairo_surface_t* frame, const MRect& client) {
  cairo_t* cr = cairo_create(frame);
  MRender::DrawColor(cr, client, 0xFF808080);
  // The white fill inset by one pixel leaves a one-pixel grey border around the tip.
  MRender::DrawColor(cr, client.Inflate(-1, -1), 0xFFFFFFFF);
  MRender::DrawTextW(cr, text_, client.Inflate(-kPadding, -kPadding), 0xFF202020, TipFont(),
                     MDT_LEFT | MDT_WORDBREAK);
  cairo_destroy(cr);
}
