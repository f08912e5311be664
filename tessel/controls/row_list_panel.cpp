/*
 * Lays out equal-height rows for a scrolling list panel and keeps the panel's content height and
 * the bar's range equal to the rows' total height. LayoutRows is the one place that sets both, and
 * height changes and resizes go through it. Hit tests and row rectangles are worked out from the
 * scroll offset. Wheel and bar moves go through SetPosition, which clamps to the bar's range and
 * repaints through OnRowsScrolled only when the position really changed.
 */
#include "tessel/controls/row_list_panel.h"

#include <algorithm>

namespace {
// Bar steps per wheel notch.
constexpr int kStepsPerNotch = 10;
}  // namespace

RowListPanel::RowListPanel(MObject* parent, unsigned id, const MRect& rect, int visible,
                           int row_height)
    : MPanel(parent, id, rect, visible), row_height_(std::max(row_height, 1)) {
  LayoutRows(0);
}

RowListPanel::~RowListPanel() = default;

void RowListPanel::SetRowHeightValue(int height) {
  row_height_ = std::max(height, 1);
  // Same row count, new height: content height and bar range are recomputed.
  LayoutRows(row_count_);
}

void RowListPanel::LayoutRows(int count) {
  row_count_ = std::max(count, 0);
  const int content = row_count_ * row_height_;
  SetVirtualHeight(content);
  if (vscroll_ != nullptr) vscroll_->SetScrollMaxRange(std::max(content, 0));
}

void RowListPanel::SetControlRect(const MRect& rect) {
  MPanel::SetControlRect(rect);
  // Re-applies the content height and bar range once the base class has taken the new rectangle.
  LayoutRows(row_count_);
}

int RowListPanel::FirstShownRow() const {
  return std::clamp(RowOffset() / row_height_, 0, row_count_);
}

int RowListPanel::EndShownRow() const {
  const int bottom = RowOffset() + rect_.Height();
  // Rounds the bottom up so a partly shown last row counts: height 20, offset 30, control height
  // 50 gives bottom 80, end (80+19)/20 = 4, first 30/20 = 1.
  return std::clamp((bottom + row_height_ - 1) / row_height_, 0, row_count_);
}

MRect RowListPanel::RowRect(int index) const {
  if (index < 0 || index >= row_count_) return MRect();
  const int right =
      vscroll_ != nullptr && vscroll_->IsVisible() ? vscroll_->GetRect().left : rect_.right;
  const int top = rect_.top + index * row_height_ - RowOffset();
  return MRect(rect_.left, top, right, top + row_height_);
}

int RowListPanel::RowAt(MPoint point) const {
  if (!rect_.Contains(point)) return -1;
  if (vscroll_ != nullptr && vscroll_->IsVisible() && vscroll_->GetRect().Contains(point))
    return -1;
  // A point below the last row gives an index of row_count_ or more, which answers -1.
  const int index = (point.y - rect_.top + RowOffset()) / row_height_;
  return index >= 0 && index < row_count_ ? index : -1;
}

void RowListPanel::SetPosition(int position) {
  if (vscroll_ == nullptr) return;
  const int old = vscroll_->GetScrollCurrentPos();
  vscroll_->SetScrollCurrentPos(
      std::clamp(position, 0, std::max(vscroll_->GetScrollMaxRange(), 0)));
  // Clamping can leave the position where it was; only a real change repaints.
  if (vscroll_->GetScrollCurrentPos() != old) OnRowsScrolled();
}

void RowListPanel::ScrollToTop() { SetPosition(0); }

void RowListPanel::ScrollRowIntoView(int index) {
  const int overflow = GetVirtualHeight() - rect_.Height();
  // A non-positive overflow means all rows fit, so nothing scrolls and the division below never
  // sees zero.
  if (index < 0 || index >= row_count_ || overflow <= 0 || vscroll_ == nullptr) return;
  const int top = index * row_height_;
  const int offset = RowOffset();
  int wanted = offset;
  if (top < offset) wanted = top;
  else if (top + row_height_ > offset + rect_.Height()) wanted = top + row_height_ - rect_.Height();
  if (wanted == offset) return;
  // The offset is the position's share of the range: round up so the row is fully shown.
  const int64_t range = vscroll_->GetScrollMaxRange();
  // Offset 45, range 300, overflow 200: (13500+199)/200 = 68, where plain division would give 67.
  SetPosition(static_cast<int>((static_cast<int64_t>(wanted) * range + overflow - 1) / overflow));
}

int RowListPanel::OnControlScroll(int, unsigned direction, MPoint) {
  // Answers 0 without scrolling when the rows fit or there is no bar, 1 once the wheel moved the
  // position.
  if (!IsContentTaller() || vscroll_ == nullptr) return 0;
  const int delta = kStepsPerNotch * vscroll_->GetScrollStep();
  const int old = vscroll_->GetScrollCurrentPos();
  // Direction 1 moves down by ten bar steps; any other value moves up.
  SetPosition(direction == 1 ? old + delta : old - delta);
  return 1;
}

void RowListPanel::OnRowsScrolled() {
  UpdateControl(1);
  if (vscroll_ != nullptr) vscroll_->UpdateControl(1);
}

LRESULT RowListPanel::OnBaseMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) {
  // Position changes from child 1 or 2 repaint the rows before the base class sees the
  // notification.
  if ((id == 1 || id == 2) && code == FSN_POSCHANGE) OnRowsScrolled();
  return MPanel::OnBaseMessage(id, code, wParam, lParam);
}

void RowListPanel::DrawSubControls(cairo_t* cr, const MRect& paint) {
  DrawScrolledChildren(cr, paint);
}
