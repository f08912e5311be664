/*
 * Implements the logon edit's layout and frame. The icon is centred in the 50-pixel left area and
 * vertically in the control. The text starts after that area plus the left padding, and a faint
 * one-pixel line is drawn at the area's right edge, inside the frame.
 */
#include "tessel/controls/clogon_edit.h"

#include <algorithm>

namespace {

constexpr ARGB kDividerColour = 0x40FFFFFF;

}  // namespace

CLogonEdit::CLogonEdit(MObject* parent, unsigned id, const MRect& rect, const std::wstring& text,
                       int visible, int enabled)
    : MEditEx(parent, id, rect, text, visible, enabled) {}

CLogonEdit::~CLogonEdit() = default;

MRect CLogonEdit::CalcIconRect() const {
  const MImage* icon = GetIconImage();
  if (icon == nullptr) return MRect();
  // The icon picture holds GetIconCount frames side by side, and max guards a count of zero. For
  // example, a 96-pixel strip of 3 gives w = 32 and left = (50 - 32) / 2 = 9.
  const int w = icon->Width() / std::max(GetIconCount(), 1);
  const int h = icon->Height();
  return MRect::FromXYWH((kIconAreaWidth - w) / 2, (rect_.Height() - h) / 2, w, h);
}

MRect CLogonEdit::CalcTextRect() const {
  MRect r = MEditEx::CalcTextRect();
  // The left edge is capped at the right edge (and at no less than 0), so the rectangle never
  // turns inverted.
  r.left = std::min(kIconAreaWidth + GetTextPadding().left, std::max(r.right, 0));
  return r;
}

void CLogonEdit::DrawFrame(cairo_t* cache, const MRect& local) {
  MEditEx::DrawFrame(cache, local);
  // The line stops two pixels inside the frame at the top and bottom.
  const int inset = frame_size_ + 2;
  MRender::DrawColor(cache, MRect(kIconAreaWidth, inset, kIconAreaWidth + 1, local.bottom - inset),
                     kDividerColour);
}
