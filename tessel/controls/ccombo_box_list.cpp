/*
 * Implements the popup row list of a combo box. It keeps the items, the selected index and a
 * highlighted index, with RowListPanel laying them out as fixed-height rows. The pointer and
 * MoveHover move the highlight. A press and release on a row, or PickHover, go through Pick, which
 * stores the selection and sends FSN_CLICK with the index and kPickTag. Painting goes through a
 * cache that draws only the shown rows, and every change drops it.
 */
#include "tessel/controls/ccombo_box_list.h"

#include <algorithm>

#include "tessel/controls/control_creator.h"
#include "tessel/core/cairo_saved.h"
#include "tessel/core/manager.h"
#include "tessel/core/render.h"

namespace {

const ControlRegistrar kRegistrar(L"CComboBoxList", &CreateUntitled<CComboBoxList>);

constexpr int kTextInset = 10;
constexpr ARGB kHighlightFill = 0x2410A8FD;

}  // namespace

CComboBoxList::CComboBoxList(MObject* parent, unsigned id, const MRect& rect, int visible,
                             int enabled)
    : RowListPanel(parent, id, rect, visible, kRowHeight) {
  enabled_ = enabled;
}

CComboBoxList::~CComboBoxList() = default;

void CComboBoxList::SetItems(std::vector<ComboItem> items, int selected) {
  items_ = std::move(items);
  const int n = static_cast<int>(items_.size());
  // A selection outside the items becomes -1. For example, 5 with three items means no selection.
  selected_ = selected >= 0 && selected < n ? selected : -1;
  hover_ = -1;
  LayoutRows(n);
  // Scrolling back to the top first means a reused list opens at its start and then moves only as
  // far as the selected row needs.
  ScrollToTop();
  ScrollRowIntoView(selected_);
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void CComboBoxList::SetHover(int index) {
  if (index == hover_) return;
  hover_ = index;
  cache_valid_ = 0;
  UpdateControl(1);
}

int CComboBoxList::MoveHover(int step) {
  const int n = GetItemCount();
  if (n == 0) return 0;
  // Moving starts from the highlight, else from the selection. With neither, a positive step lands
  // on the first row and a negative one on the last.
  const int from = hover_ >= 0 ? hover_ : selected_;
  // Clamping means no wrap-around. With three rows, a highlight on row 2 and a step of +1,
  // clamp(3, 0, 2) keeps it on row 2.
  const int next = from < 0 ? (step > 0 ? 0 : n - 1) : std::clamp(from + step, 0, n - 1);
  SetHover(next);
  ScrollRowIntoView(next);
  return 1;
}

int CComboBoxList::PickHover() {
  // The highlight is checked against the current item count before picking.
  if (hover_ < 0 || hover_ >= GetItemCount()) return 0;
  Pick(hover_);
  return 1;
}

void CComboBoxList::Pick(int index) {
  selected_ = index;
  cache_valid_ = 0;
  UpdateControl(1);
  // The notification is sent even when the picked row was already the selection.
  SendMessageW(FSN_CLICK, static_cast<WPARAM>(index), kPickTag);
}

int CComboBoxList::OnControlMouseMove(unsigned, MPoint point) {
  const int row = RowAt(point);
  // The highlight stays where the keys put it when the pointer leaves the rows.
  if (row >= 0) SetHover(row);
  // The answer is 1 while the pointer is inside the list, even when it is between rows or past the
  // last one.
  return rect_.Contains(point) ? 1 : 0;
}

int CComboBoxList::OnControlLButtonDown(unsigned, MPoint point) {
  // A press outside any row is not claimed. pressed_ records only presses that started on a row.
  if (!enabled_ || RowAt(point) < 0) return 0;
  pressed_ = 1;
  return 1;
}

int CComboBoxList::OnControlLButtonUp(unsigned, MPoint point) {
  // pressed_ is cleared first, so every release ends the press. A release on a row without a
  // matching press picks nothing.
  const bool pressed = pressed_ != 0;
  pressed_ = 0;
  const int row = RowAt(point);
  if (!pressed || !enabled_ || row < 0) return 0;
  Pick(row);
  return 1;
}

void CComboBoxList::DrawControl(cairo_t* cr, const MRect& paint) { DrawThroughCache(cr, paint); }

void CComboBoxList::BuildCache(cairo_t* cache, cairo_t*) {
  const MPoint origin = rect_.TopLeft();
  const MFont& font = GetGDIFont();
  const ARGB accent = Manager::GetSelectColor();
  CairoSaved saved(cache);
  cairo_rectangle(cache, 0, 0, rect_.Width(), rect_.Height());
  cairo_clip(cache);
  // The shown range is capped at the item count, so a partly filled view never reads past items_.
  const int end = std::min(EndShownRow(), GetItemCount());
  for (int i = FirstShownRow(); i < end; ++i) {
    // Row rectangles are in the manager's coordinates. Shifting them by the control's corner puts
    // them in the cache, whose origin is that corner.
    const MRect row = RowRect(i).Offset(-origin.x, -origin.y);
    // The hovered and selected rows both take the accent colour, but only the hovered row gets the
    // fill.
    const bool lit = i == hover_ || i == selected_;
    if (i == hover_) MRender::DrawColor(cache, row, kHighlightFill);
    MRender::DrawTextW(cache, items_[i].text,
                       MRect(row.left + kTextInset, row.top, row.right - 4, row.bottom),
                       lit ? accent : text_colour_, font,
                       MDT_LEFT | MDT_VCENTER | MDT_SINGLELINE | MDT_END_ELLIPSIS);
  }
}
