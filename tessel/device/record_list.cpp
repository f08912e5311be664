/*
 * Shows a scrolling list of recorded key steps, each drawn as a row with its text, a key-down or
 * key-up label and a delay, and lets the delay be edited in place. The records are owned through
 * unique_ptr in records_, which lock_ guards. hover_, selected_ and edited_ are row indices into
 * it and are reset whenever rows shift. Scrolling turns the scrollbar position into a pixel
 * offset, and the visible row range, row rectangles, hit testing and drawing all come from that
 * offset. A press in the delay column opens a digits-only CEditWindow over the row, and HideEdit
 * parses its text back into the record and reports FSN_EDITCLOSE when the value changed.
 */
#include "tessel/device/record_list.h"

#include <algorithm>

#include "tessel/controls/cedit_window.h"
#include "tessel/core/cairo_saved.h"
#include "tessel/core/control_factory.h"
#include "tessel/core/manager.h"
#include "tessel/core/render.h"

namespace {

// Adapter for the control factory. The text and the last integer argument are ignored.
MControl* CreateRecordList(MObject* parent, unsigned id, const MRect& rect, const std::wstring&,
                           int visible, int) {
  return new CRecordList(parent, id, rect, visible);
}

const ControlRegistrar kRegisterRecordList(L"CRecordList", &CreateRecordList);

// Any type other than the two record kinds gets an empty label.
const wchar_t* TypeLabel(int type) {
  switch (type) {
    case RECORD_KEY_DOWN: return L"Key Down";
    case RECORD_KEY_UP: return L"Key Up";
    default: return L"";
  }
}

// The editor's digits as a delay; an empty text stands for the default pause.
int DelayFromText(const std::wstring& text) {
  // Any non-digit gives kEmptyDelay. Accumulation stops once the value passes 99999, so "1234567a"
  // returns 123456 at its sixth digit, before the letter is ever read.
  if (text.empty()) return CRecordList::kEmptyDelay;
  int value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return CRecordList::kEmptyDelay;
    value = value * 10 + (c - L'0');
    if (value > 99999) break;
  }
  return value;
}

}  // namespace

// The hover outline and the selection outline start with the same colour from
// Manager::GetSelectColor.
CRecordList::CRecordList(MObject* parent, unsigned id, const MRect& rect, int visible)
    : MPanel(parent, id, rect, visible),
      hover_colour_(Manager::GetSelectColor()),
      select_colour_(Manager::GetSelectColor()) {
  tab_stop_ = 0;
  // The delay editor lines its digits up with the drawn delay.
  h_align_ = 1;
}

CRecordList::~CRecordList() {
  // The editor may still be the window's text target; closing it hands the keys back.
  if (editor_) editor_->Close();
}

const wchar_t* CRecordList::GetClassNameW() const { return L"CRecordList"; }

// ---- Records ----------------------------------------------------------------------------------

int CRecordList::GetItemCount() const {
  std::lock_guard guard(lock_);
  return static_cast<int>(records_.size());
}

// Appends under the lock and returns the new row's index. The scroll range grows after the lock is
// released, because UpdateScrollBar counts the items under the lock itself.
int CRecordList::AddString(const std::wstring& text, int type, int key, int delay) {
  int index = 0;
  {
    std::lock_guard guard(lock_);
    auto item = std::make_unique<RecordItem>();
    item->text = text;
    item->type = type;
    item->key = key;
    item->delay = delay;
    records_.push_back(std::move(item));
    index = static_cast<int>(records_.size()) - 1;
  }
  UpdateScrollBar();
  // To the end, thumb included, so the new step is on screen.
  if (vscroll_ != nullptr) vscroll_->SetScrollCurrentPos(vscroll_->GetScrollMaxRange());
  UpdateControl(1);
  return index;
}

// Changes only the last record, and answers false on an empty list.
bool CRecordList::UpdateDelayTime(int delay) {
  {
    std::lock_guard guard(lock_);
    if (records_.empty()) return false;
    records_.back()->delay = delay;
  }
  UpdateControl(1);
  return true;
}

// Passing -1 clears the selection. An index out of range answers 0, and the current index answers
// 1 without a repaint.
int CRecordList::SetCurSel(int index) {
  if (index < -1 || index >= GetItemCount()) return 0;
  if (index == selected_) return 1;
  selected_ = index;
  UpdateControl(1);
  return 1;
}

int CRecordList::DeleteItem(int index) {
  if (index < 0 || index >= GetItemCount()) return 0;
  // An open edit is stored before the rows shift under it.
  HideEdit(true);
  {
    std::lock_guard guard(lock_);
    // The count is checked again under the lock, because the first check did not hold the lock
    // across HideEdit.
    if (index >= static_cast<int>(records_.size())) return 0;
    records_.erase(records_.begin() + index);
  }
  // Indices after the erased row move down by one, so any kept hover or selection would now point
  // at a different record.
  hover_ = -1;
  selected_ = -1;
  UpdateScrollBar();
  UpdateControl(1);
  return 1;
}

int CRecordList::DeleteAllItems() {
  HideEdit(true);
  {
    std::lock_guard guard(lock_);
    records_.clear();
  }
  hover_ = -1;
  selected_ = -1;
  UpdateScrollBar();
  UpdateControl(1);
  return 1;
}

// Swaps only the two owning pointers. It neither repaints nor moves hover_ or selected_, and it
// ignores equal or out-of-range indices.
void CRecordList::SwapItem(int a, int b) {
  const int count = GetItemCount();
  if (a == b || a < 0 || b < 0 || a >= count || b >= count) return;
  HideEdit(true);
  std::lock_guard guard(lock_);
  std::swap(records_[a], records_[b]);
}

// The pointers stay owned by records_ and become invalid once their rows are deleted.
std::vector<RecordItem*> CRecordList::GetRecordItems() const {
  std::vector<RecordItem*> out;
  out.reserve(records_.size());
  for (const auto& r : records_) out.push_back(r.get());
  return out;
}

void CRecordList::SetItemHeight(int height) {
  // Zero or negative heights are ignored. Any other change closes the editor, because EditRect
  // depends on the row height.
  if (height <= 0 || height == item_height_) return;
  HideEdit(true);
  item_height_ = height;
  UpdateScrollBar();
  UpdateControl(1);
}

// ---- Scrolling --------------------------------------------------------------------------------

void CRecordList::UpdateScrollBar() {
  // The content height is rows × row height (12 rows of 24 give 288). It is used both as the
  // virtual height and as the scrollbar's range.
  const int content = GetItemCount() * item_height_;
  SetVirtualHeight(content);
  if (vscroll_ != nullptr) vscroll_->SetScrollMaxRange(content);
}

void CRecordList::SetControlRect(const MRect& rect) {
  HideEdit(true);
  MPanel::SetControlRect(rect);
  UpdateScrollBar();
}

// Scales the scroll position over the part that does not fit. For content 288, a control 120 high,
// range 288 and position 144, the offset is 144 × 168 / 288 = 84. When everything fits the offset
// is 0.
int CRecordList::GetContentOffset() const {
  const MRect r = GetRect();
  const int content = GetVirtualHeight();
  if (vscroll_ == nullptr || content <= r.Height()) return 0;
  const int range = vscroll_->GetScrollMaxRange();
  if (range <= 0) return 0;
  return static_cast<int>(static_cast<int64_t>(vscroll_->GetScrollCurrentPos()) *
                          (content - r.Height()) / range);
}

CRecordList::Visible CRecordList::VisibleRows(int count) const {
  Visible v;
  v.offset = GetContentOffset();
  // With offset 84, rows 24 high and a control 120 high, first = 3 and last = min(11, 204 / 24) =
  // 8. An empty list gets last = -1, so loops over the range do nothing.
  v.first = std::max(0, v.offset / item_height_);
  v.last = std::max(0, std::min(count - 1, (GetRect().Height() + v.offset) / item_height_));
  if (count == 0) v.last = -1;
  return v;
}

int CRecordList::GetFirstVisible() const { return VisibleRows(GetItemCount()).first; }
int CRecordList::GetLastVisible() const { return VisibleRows(GetItemCount()).last; }

// Rows stop short of the scrollbar's thickness, and the width never goes below 0.
int CRecordList::RowWidth() const { return std::max(0, GetRect().Width() - scroll_thickness_); }

MRect CRecordList::GetItemScreenRect(int index) const {
  const Visible v = VisibleRows(GetItemCount());
  // Rows outside the visible range get an empty rectangle, so HitTest never matches them.
  if (index < v.first || index > v.last) return MRect();
  const MRect r = GetRect();
  // Rows are drawn from the first visible one, shifted up by what of it is scrolled away.
  const int top = r.top + index * item_height_ - v.offset;
  return MRect(r.left, top, r.left + RowWidth(), top + item_height_);
}

int CRecordList::HitTest(MPoint point) const {
  const MRect r = GetRect();
  if (!r.Contains(point)) return -1;
  const Visible v = VisibleRows(GetItemCount());
  for (int i = v.first; i <= v.last; ++i)
    if (GetItemScreenRect(i).Contains(point)) return i;
  return -1;
}

int CRecordList::OnControlScroll(int, unsigned direction, MPoint) {
  // Returns 1 whenever scrolling is possible, even if ScrollRow reports no movement. An open edit
  // is stored only when the rows actually moved.
  if (!enable_scroll_ || !IsContentTaller() || vscroll_ == nullptr) return 0;
  if (vscroll_->ScrollRow(direction == 1 ? kWheelSteps : -kWheelSteps)) {
    HideEdit(true);
    UpdateControl(1);
    vscroll_->UpdateControl(1);
  }
  return 1;
}

LRESULT CRecordList::OnBaseMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) {
  if ((id == 1 || id == 2) && code == FSN_POSCHANGE) {
    // The rows moved under an open editor: store it before it points at another row.
    HideEdit(true);
    UpdateControl(1);
  }
  return MPanel::OnBaseMessage(id, code, wParam, lParam);
}

// ---- Pointer and editing ----------------------------------------------------------------------

bool CRecordList::SetHover(int index) {
  if (index == hover_) return false;
  hover_ = index;
  return true;
}

bool CRecordList::InDelayColumn(MPoint point) const {
  const int left = GetRect().left;
  // Half-open range in control-relative x, so a point at left + kDelayLeft + kDelayWidth is
  // already outside the column.
  return point.x >= left + kDelayLeft && point.x < left + kDelayLeft + kDelayWidth;
}

int CRecordList::OnControlMouseMove(unsigned, MPoint point) {
  if (!enabled_) return 0;
  const bool inside = GetRect().Contains(point);
  // A drag inside the editor keeps extending its text selection even when the pointer leaves the
  // list.
  if (editor_ && editor_->Field().IsDragging()) editor_->Field().OnDrag(point);
  int index = -1;
  if (inside) {
    // The current hover row is kept while the point stays inside it, which saves a full hit test
    // on every move.
    index = hover_ >= 0 && GetItemScreenRect(hover_).Contains(point) ? hover_ : HitTest(point);
  }
  if (SetHover(index)) UpdateControl(1);
  return inside ? 1 : 0;
}

int CRecordList::OnControlLButtonDown(unsigned flags, MPoint point) {
  if (!enabled_ || !GetRect().Contains(point)) return 0;
  SetHover(HitTest(point));
  const int old = selected_;
  // A press on another row stores the open edit first.
  if (edited_ != -1 && hover_ != edited_) HideEdit(true);
  selected_ = hover_;
  if (hover_ != -1) {
    if (InDelayColumn(point)) {
      // A press inside the open editor of this row goes to its field, with Shift extending the
      // selection. Otherwise the editor opens on this row.
      if (IsEditing() && edited_ == hover_) {
        if (editor_->GetRect().Contains(point))
          editor_->Field().OnButtonDown(point, (flags & MK_SHIFT) != 0);
      } else {
        ShowEdit();
      }
    } else {
      // Non-forced, so an editor open on this same row stays open, since edited_ now equals
      // selected_.
      HideEdit(false);
    }
  }
  // Sent for every enabled press inside the list, with -1 when no row is under the point.
  SendMessageW(FSN_LBUTTONDOWN, static_cast<WPARAM>(static_cast<intptr_t>(selected_)), 0);
  if (selected_ != old) UpdateControl(1);
  return 1;
}

int CRecordList::OnControlLButtonUp(unsigned, MPoint) {
  if (editor_) editor_->Field().OnButtonUp();
  return enabled_ ? 1 : 0;
}

int CRecordList::OnControlRButtonUp(unsigned, MPoint point) {
  if (!enabled_) return 0;
  const int old = selected_;
  // The right release selects the hovered row. FSN_RCLICK is sent only for a real row inside the
  // control.
  selected_ = hover_;
  if (GetRect().Contains(point) && selected_ != -1)
    SendMessageW(FSN_RCLICK, static_cast<WPARAM>(static_cast<intptr_t>(selected_)), 0);
  if (selected_ != old) UpdateControl(1);
  return 1;
}

bool CRecordList::IsEditing() const { return editor_ && editor_->IsOpen() && edited_ != -1; }

MRect CRecordList::EditRect(int index) const {
  const MRect r = GetRect();
  const int row_top = r.top + index * item_height_ - GetContentOffset();
  // The editor box is centred on the text. With rows 24 high and font 14, top = row_top + 5 − 3 =
  // row_top + 2, and the box is 17 high.
  const int top = row_top + (item_height_ - font_size_) / 2 - 3;
  return MRect(r.left + kDelayLeft, top, r.left + kDelayLeft + kDelayWidth, top + font_size_ + 3);
}

void CRecordList::ShowEdit() {
  // Needs in-place editing enabled and a row both selected and hovered. The delay is read under
  // the lock and the row is checked to still exist.
  if (!edit_enabled_ || !enabled_ || selected_ == -1 || hover_ == -1) return;
  int delay = 0;
  {
    std::lock_guard guard(lock_);
    if (hover_ >= static_cast<int>(records_.size())) return;
    delay = records_[hover_]->delay;
  }
  if (IsEditing() && edited_ != hover_) HideEdit(true);
  edited_ = hover_;
  selected_ = edited_;
  // The editor is created on first use and reused after that. It accepts digits only, limited to
  // kDelayDigits characters.
  if (!editor_) {
    editor_ = std::make_unique<CEditWindow>(this);
    editor_->SetNumberOnly(true);
    editor_->SetLimitText(kDelayDigits);
  }
  // The editor opens with the owner's title: the delay it edits.
  SetControlTitle(std::to_wstring(delay));
  // If opening fails, no row counts as edited, so IsEditing stays false.
  if (!editor_->Open(EditRect(edited_))) {
    edited_ = -1;
    return;
  }
  // The caret goes to the end of the delay, nothing selected.
  EditField& field = editor_->Field();
  field.SetText(std::wstring(field.GetText()));
}

void CRecordList::HideEdit(bool force) {
  // A non-forced call keeps an editor that is on the selected row. All other paths close it.
  if (!force && edited_ == selected_) return;
  if (!editor_) {
    edited_ = -1;
    return;
  }
  const int row = edited_;
  // The text and open state are read before Close, because the stored value comes from what the
  // editor showed.
  const std::wstring text = editor_->GetText();
  const bool was_open = editor_->IsOpen();
  edited_ = -1;
  editor_->Close();
  // Only an open edit of a row that still exists, whose parsed delay differs, is written back.
  // Cleared text stores kEmptyDelay.
  if (row == -1 || !was_open) return;
  const int delay = DelayFromText(text);
  bool changed = false;
  {
    std::lock_guard guard(lock_);
    if (row < static_cast<int>(records_.size()) && records_[row]->delay != delay) {
      records_[row]->delay = delay;
      changed = true;
    }
  }
  if (!changed) return;
  // The edited row travels in LPARAM, and the message is sent only when the delay actually
  // changed.
  SendMessageW(FSN_EDITCLOSE, 0, static_cast<LPARAM>(row));
  UpdateControl(1);
}

void CRecordList::SetControlFocus(int focus) {
  MPanel::SetControlFocus(focus);
  if (focus) return;
  // Losing focus stores any open edit.
  HideEdit(true);
  UpdateControl(1);
}

// ---- Drawing ----------------------------------------------------------------------------------

void CRecordList::DrawRow(cairo_t* cr, const RecordItem& item, const MRect& row, bool marked,
                          ARGB outline) const {
  // The outline is drawn 2 pixels narrower and 1 pixel lower than the row, so neighbouring rows'
  // outlines do not overlap.
  if (outline != 0)
    MRender::DrawRectangle(cr, MRect::FromXYWH(row.left, row.top, RowWidth() - 2, item_height_ - 1),
                           outline);
  // Selected and hovered rows both use the marked text colour. The three columns sit at fixed
  // offsets from the row's left edge.
  const ARGB colour = marked ? text_colour_marked_ : text_colour_normal_;
  const uint32_t centred = MDT_CENTER | MDT_VCENTER | MDT_SINGLELINE | MDT_NOPREFIX;
  MFont font;
  font.face = font_face_.empty() ? Manager::GetFontName() : font_face_;
  font.size = font_size_;
  font.style = font_style_;
  auto column = [&](int left, int width) {
    return MRect::FromXYWH(row.left + left, row.top, width, item_height_);
  };
  MRender::DrawTextW(cr, item.text, column(kTextLeft, kTextWidth), colour, font, centred);
  MRender::DrawTextW(cr, TypeLabel(item.type), column(kTypeLeft, kTypeWidth), colour, font,
                     centred);
  MRender::DrawTextW(cr, std::to_wstring(item.delay), column(kDelayLeft, kDelayWidth), colour, font,
                     centred);
}

void CRecordList::DrawControl(cairo_t* cr, const MRect& paint) {
  const MRect r = GetRect();
  const MRect rows_area(r.left, r.top, r.left + RowWidth(), r.bottom);
  // Drawing is clipped to the rows area, so rows never paint under the scrollbar or outside the
  // damaged rectangle.
  const MRect clip = rows_area.Intersect(paint);
  if (clip.IsEmpty()) return;
  CairoSaved saved(cr);
  cairo_rectangle(cr, clip.left, clip.top, clip.Width(), clip.Height());
  cairo_clip(cr);
  {
    std::lock_guard guard(lock_);
    // Visible rows are computed under the lock from the size it guards, so records_[i] below is in
    // range.
    const Visible v = VisibleRows(static_cast<int>(records_.size()));
    // Row k of the visible ones lies k rows below the first, which is scrolled up by the part
    // of it above the control.
    const int shift = v.offset - v.first * item_height_;
    for (int i = v.first; i <= v.last; ++i) {
      RecordItem& item = *records_[i];
      const int k = i - v.first;
      // item.rect is stored relative to the first visible row. With offset 84 and first row 3,
      // shift = 12, so row 3 is drawn at r.top − 12, matching GetItemScreenRect.
      item.rect = MRect(0, k * item_height_, RowWidth(), (k + 1) * item_height_);
      const MRect row = item.rect.Offset(r.left, r.top - shift);
      if (!row.Intersects(clip)) continue;
      const bool selected = i == selected_;
      const bool hovered = i == hover_;
      // The selection outline takes precedence over the hover outline, and unmarked rows get none.
      const ARGB outline = selected ? select_colour_ : hovered ? hover_colour_ : 0;
      DrawRow(cr, item, row, selected || hovered, outline);
    }
  }
  // The editor is drawn after the rows, so it covers the delay text of the row being edited.
  if (IsEditing()) editor_->Draw(cr, MPoint(0, 0));
}

void CRecordList::DrawSubControls(cairo_t* cr, const MRect& paint) {
  // Child controls such as the scrollbar are drawn through the panel's scrolled-children path.
  DrawScrolledChildren(cr, paint);
}
