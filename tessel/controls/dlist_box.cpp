/*
 * Keeps the rows in a vector under a mutex, along with selected, hover and edited row indices that
 * insertions, deletions and swaps keep on their rows. The rows in view are drawn into a cache that
 * each change drops before asking for a redraw. Renaming goes through the owned editor: ShowEdit
 * opens it, HideEdit writes a changed text back and sends FSN_EDITCLOSE, and CancelEdit discards
 * it. Mouse input inside the open editor goes to its field; anywhere else, the edit is committed
 * first.
 */
#include "tessel/controls/dlist_box.h"

#include <algorithm>

#include "tessel/controls/control_creator.h"
#include "tessel/core/cairo_saved.h"
#include "tessel/core/manager.h"
#include "tessel/core/render.h"

namespace {

const ControlRegistrar kRegistrar(L"DListBox", &CreateUntitled<DListBox>);

// Background of the selected row and of the row under the pointer.
constexpr ARGB kSelectedRowFill = 0x2E10A8FD;
constexpr ARGB kHoverRowFill = 0x14FFFFFF;
// Right margin of the text, and of the edit button.
constexpr int kTextRightMargin = 8;
constexpr int kEditButtonMargin = 6;

}  // namespace

DListBox::DListBox(MObject* parent, unsigned id, const MRect& rect, int visible, int enabled)
    : RowListPanel(parent, id, rect, visible, kDefaultRowHeight), editor_(this) {
  enabled_ = enabled;
  tab_stop_ = 1;
}

DListBox::~DListBox() = default;

// An edit picture set before the list had a manager was only remembered; it is loaded here, since
// SetEditImage needs the manager's image cache.
void DListBox::InitControl(ControlHost* manager) {
  RowListPanel::InitControl(manager);
  if (!edit_image_path_.empty()) SetEditImage(edit_image_path_);
}

ARGB DListBox::SelectColour() const { return Manager::GetSelectColor(); }

// ---- Items ------------------------------------------------------------------------------------

void DListBox::RowsChanged(bool to_top) {
  // The layout is redone from the current item count; to_top also scrolls back to the first row.
  LayoutRows(GetItemCount());
  if (to_top) ScrollToTop();
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

int DListBox::AddItem(const std::wstring& text, long data) {
  return InsertString(GetItemCount(), text, -1, data);
}

int DListBox::AddString(const std::wstring& text, int image) {
  return InsertString(GetItemCount(), text, image, 0);
}

int DListBox::AddString(const std::wstring& text, long data, int image) {
  return InsertString(GetItemCount(), text, image, data);
}

int DListBox::InsertString(int index, const std::wstring& text, int image, long data) {
  {
    std::lock_guard guard(items_lock_);
    // An index equal to the count appends; anything outside 0 to the count is rejected before the
    // vector changes.
    if (index < 0 || index > static_cast<int>(items_.size())) return -1;
    items_.insert(items_.begin() + index, ListItem{text, image, data});
  }
  // Indices at or after the insertion point move down one so they stay on their rows: with row 2
  // selected, inserting at 1 selects row 3, while -1 never moves.
  for (int* row : {&selected_, &hover_, &edited_})
    if (*row >= index) ++*row;
  RowsChanged(true);
  return index;
}

void DListBox::ForgetRow(int index) {
  // The edit of a removed row is dropped, not committed; later indices shift up, so deleting row 1
  // turns selection 3 into 2, and deleting row 3 clears it to -1.
  if (edited_ == index) CancelEdit();
  for (int* row : {&selected_, &hover_, &edited_}) {
    if (*row == index) *row = -1;
    else if (*row > index) --*row;
  }
}

int DListBox::DeleteItem(int index) {
  {
    std::lock_guard guard(items_lock_);
    if (index < 0 || index >= static_cast<int>(items_.size())) return 0;
    items_.erase(items_.begin() + index);
  }
  ForgetRow(index);
  RowsChanged(false);
  return 1;
}

void DListBox::DeleteAllItems() {
  // The open edit is dropped, not committed, because no row will remain to take its text.
  CancelEdit();
  {
    std::lock_guard guard(items_lock_);
    items_.clear();
  }
  selected_ = hover_ = edited_ = -1;
  RowsChanged(true);
}

int DListBox::ModifyItemString(int index, const std::wstring& text) {
  {
    std::lock_guard guard(items_lock_);
    if (index < 0 || index >= static_cast<int>(items_.size())) return 0;
    items_[index].text = text;
  }
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
  return 1;
}

std::wstring DListBox::GetItemText(int index) const {
  std::lock_guard guard(items_lock_);
  return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].text
                                                               : std::wstring();
}

long DListBox::GetItemData(int index) const {
  std::lock_guard guard(items_lock_);
  return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].data : 0;
}

int DListBox::SetItemData(int index, long data) {
  std::lock_guard guard(items_lock_);
  if (index < 0 || index >= static_cast<int>(items_.size())) return 0;
  items_[index].data = data;
  return 1;
}

int DListBox::FindString(const std::wstring& text) const {
  std::lock_guard guard(items_lock_);
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].text == text) return static_cast<int>(i);
  return -1;
}

int DListBox::FindItemData(long data) const {
  std::lock_guard guard(items_lock_);
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].data == data) return static_cast<int>(i);
  return -1;
}

int DListBox::GetItemCount() const {
  std::lock_guard guard(items_lock_);
  return static_cast<int>(items_.size());
}

int DListBox::SetCurSel(int index) {
  // -1 is accepted and clears the selection; an open edit is committed to its row before the
  // selection moves.
  if (index < -1 || index >= GetItemCount()) return -1;
  if (index != selected_) {
    if (IsEditing()) HideEdit();
    selected_ = index;
    cache_valid_ = 0;
    if (visible_) UpdateControl(1);
  }
  return selected_;
}

int DListBox::SetCurData(long data) {
  const int index = FindItemData(data);
  if (index >= 0) SetCurSel(index);
  return index;
}

long DListBox::GetCurData() const { return selected_ >= 0 ? GetItemData(selected_) : 0; }

int DListBox::SwapItem(int first, int second) {
  {
    std::lock_guard guard(items_lock_);
    const int n = static_cast<int>(items_.size());
    if (first < 0 || second < 0 || first >= n || second >= n) return 0;
    std::swap(items_[first], items_[second]);
  }
  if (IsEditing()) HideEdit();
  // The selection follows its item to the other position; the hover index is left as it was.
  if (selected_ == first) selected_ = second;
  else if (selected_ == second) selected_ = first;
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
  return 1;
}

void DListBox::SetItemHeight(int height) {
  SetRowHeightValue(height);
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void DListBox::SetImageList(MImageList* list) {
  image_list_ = list;
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void DListBox::SetTextStart(int x) {
  text_start_ = std::max(x, 0);
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

MRect DListBox::GetItemRect(int index) const { return RowRect(index); }

// ---- Renaming ---------------------------------------------------------------------------------

int DListBox::SetEditImage(const std::wstring& file) {
  edit_image_path_ = file;
  // Without a manager only the path is kept and 0 is answered; the picture is then loaded in
  // InitControl.
  edit_image_ = manager_ != nullptr && !file.empty() ? manager_->AddImgResInfo(file, 4) : nullptr;
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
  return edit_image_ != nullptr && edit_image_->image != nullptr ? 1 : 0;
}

void DListBox::EnableShowEdit(int on) {
  edit_enabled_ = on ? 1 : 0;
  // Disabling drops an open edit without writing its text.
  if (!edit_enabled_) CancelEdit();
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

MRect DListBox::EditButtonRect(int index) const {
  // Empty while renaming is disabled, without a loaded picture, or when the row has no rectangle.
  if (!edit_enabled_ || edit_image_ == nullptr || edit_image_->image == nullptr) return MRect();
  const MRect row = RowRect(index);
  if (row.IsEmpty()) return MRect();
  const int w = edit_image_->frame_width;
  const int h = edit_image_->frame_height;
  // The button sits kEditButtonMargin from the row's right edge, centred vertically: a row with
  // right 300, top 64 and height 32 and a 20x20 picture gives (274, 70, 294, 90).
  const int left = row.right - kEditButtonMargin - w;
  const int top = row.top + (row.Height() - h) / 2;
  return MRect(left, top, left + w, top + h);
}

int DListBox::ShowEdit() {
  if (!edit_enabled_ || !enabled_ || selected_ < 0 || selected_ >= GetItemCount()) return 0;
  if (IsEditing()) HideEdit();
  // The row is scrolled into view first, so its rectangle is the one shown when the editor is
  // placed.
  ScrollRowIntoView(selected_);
  const std::wstring text = GetItemText(selected_);
  const MRect row = RowRect(selected_);
  const MRect button = EditButtonRect(selected_);
  // The editor stops 4 pixels left of the edit button, or at the text margin when there is none.
  const int right = button.IsEmpty() ? row.right - kTextRightMargin : button.left - 4;
  // The editor starts from the owner's title: the row's text.
  SetControlTitle(text);
  editor_.SetBackColor(edit_back_colour_);
  editor_.SetTextColor(ColorRefFromArgb(text_colour_));
  // A limit below the row's length would cut the name on the way in.
  editor_.SetLimitText(std::max(CEditWindow::kDefaultLimit, static_cast<int>(text.size())));
  // edited_ is set before Open and reset to -1 if it fails, so a failed open leaves no row marked
  // as edited.
  edited_ = selected_;
  if (!editor_.Open(MRect(row.left + text_start_, row.top, right, row.bottom))) {
    edited_ = -1;
    return 0;
  }
  // The caret goes to the end with nothing selected, so typing adds to the name.
  editor_.Field().SetText(text);
  cache_valid_ = 0;
  UpdateControl(1);
  return 1;
}

void DListBox::HideEdit() {
  if (!editor_.IsOpen()) return;
  // The text and row are taken, and edited_ is cleared, before closing, so the commit below uses
  // the row the editor was opened on.
  const std::wstring text = editor_.GetText();
  const int row = edited_;
  edited_ = -1;
  pressed_in_editor_ = 0;
  editor_.Close();
  bool changed = false;
  {
    std::lock_guard guard(items_lock_);
    // The index is range-checked before writing; an unchanged text neither redraws nor notifies.
    if (row >= 0 && row < static_cast<int>(items_.size()) && items_[row].text != text) {
      items_[row].text = text;
      changed = true;
    }
  }
  if (!changed) return;
  cache_valid_ = 0;
  UpdateControl(1);
  SendMessageW(FSN_EDITCLOSE, 0, static_cast<LPARAM>(row));
}

void DListBox::CancelEdit() {
  if (!editor_.IsOpen()) return;
  edited_ = -1;
  pressed_in_editor_ = 0;
  editor_.Close();
}

// ---- Input ------------------------------------------------------------------------------------

void DListBox::SetControlFocus(int focus) {
  RowListPanel::SetControlFocus(focus);
  if (!focus) HideEdit();
}

void DListBox::SetHover(int index) {
  if (index == hover_) return;
  hover_ = index;
  cache_valid_ = 0;
  UpdateControl(1);
}

int DListBox::OnControlMouseMove(unsigned, MPoint point) {
  // While a press that started in the editor is held, moves drag its text selection instead of
  // tracking rows.
  if (pressed_in_editor_) {
    editor_.Field().OnDrag(point);
    return 1;
  }
  // Only the selected row has an edit button, so pointer-over is tracked for it alone and redrawn
  // only when it changes.
  const int button = EditButtonRect(selected_).Contains(point) ? 1 : 0;
  if (button != edit_button_hover_) {
    edit_button_hover_ = button;
    cache_valid_ = 0;
    UpdateControl(1);
  }
  SetHover(enabled_ ? RowAt(point) : -1);
  return rect_.Contains(point) ? 1 : 0;
}

int DListBox::OnControlLButtonDown(unsigned flags, MPoint point) {
  if (!enabled_) return 0;
  // A press inside the open editor goes to its field, with Shift extending the selection, and is
  // marked so that moves and the release follow it there.
  if (IsEditing() && editor_.GetRect().Contains(point)) {
    pressed_in_editor_ = 1;
    editor_.Field().OnButtonDown(point, (flags & MK_SHIFT) != 0);
    return 1;
  }
  // A rename in progress is committed to the row it was opened on, whatever is pressed now.
  HideEdit();
  // This is checked after the commit; HideEdit leaves the selection alone, so the button tested is
  // still on the same row.
  if (EditButtonRect(selected_).Contains(point)) {
    ShowEdit();
    return 1;
  }
  const int row = RowAt(point);
  SetHover(row);
  // A press below the rows clears the hover and leaves the selection as it was.
  if (row < 0) return 0;
  if (row != selected_) {
    selected_ = row;
    cache_valid_ = 0;
    UpdateControl(1);
  }
  SendMessageW(FSN_LBUTTONDOWN, static_cast<WPARAM>(row), 0);
  return 1;
}

int DListBox::OnControlLButtonUp(unsigned, MPoint point) {
  if (pressed_in_editor_) {
    pressed_in_editor_ = 0;
    editor_.Field().OnButtonUp();
    return 1;
  }
  if (!enabled_) return 0;
  const int row = RowAt(point);
  // A release counts as a click only on the row last recorded as hovered; a release outside the
  // rows sends nothing.
  if (row < 0 || row != hover_) return 0;
  SendMessageW(FSN_CLICK, static_cast<WPARAM>(row), 0);
  return 1;
}

int DListBox::OnControlLButtonDblClk(unsigned flags, MPoint point) {
  // A double click inside the editor goes to its field; anywhere else it acts as another press.
  if (IsEditing() && editor_.GetRect().Contains(point)) {
    editor_.Field().OnDoubleClick(point);
    return 1;
  }
  return OnControlLButtonDown(flags, point);
}

int DListBox::OnControlRButtonUp(unsigned, MPoint point) {
  if (!enabled_) return 0;
  HideEdit();
  const int row = RowAt(point);
  // A right release outside the rows clears the selection, and FSN_RCLICK then carries -1.
  if (row != selected_) {
    selected_ = row;
    cache_valid_ = 0;
    UpdateControl(1);
  }
  SendMessageW(FSN_RCLICK, static_cast<WPARAM>(selected_), 0);
  return 1;
}

int DListBox::OnControlKeyDown(int key, int repeat, int modifiers) {
  // Escape with no modifier drops the edit; every other key, and Escape without an edit, go to the
  // row panel.
  if (key == VK_ESCAPE && modifiers == 0 && IsEditing()) {
    CancelEdit();
    return 1;
  }
  return RowListPanel::OnControlKeyDown(key, repeat, modifiers);
}

// When all rows fit there is nothing to scroll, so an open edit stays open.
int DListBox::OnControlScroll(int type, unsigned direction, MPoint point) {
  // The editor sits over a row: it closes before the rows move.
  if (IsContentTaller()) HideEdit();
  return RowListPanel::OnControlScroll(type, direction, point);
}

// ---- Drawing ----------------------------------------------------------------------------------

void DListBox::DrawControl(cairo_t* cr, const MRect& paint) { DrawThroughCache(cr, paint); }

void DListBox::BuildCache(cairo_t* cache, cairo_t*) {
  const int w = rect_.Width();
  const int h = rect_.Height();
  if (image_ != nullptr) {
    // The background is the first picture of its strip, drawn into the whole control; a count of 0
    // is taken as 1.
    const int pw = image_width_ / std::max(image_count_, 1);
    MRender::DrawImageFrame(cache, image_, MRect(0, 0, w, h), 0, 0, pw, image_height_, 4);
  }
  const MPoint origin = rect_.TopLeft();
  const MFont& font = GetGDIFont();
  const int first = FirstShownRow();
  const int end = EndShownRow();
  std::vector<ListItem> shown;
  {
    // Only the rows in view are copied under the lock, so drawing never holds it.
    std::lock_guard guard(items_lock_);
    const int n = std::min(end, static_cast<int>(items_.size()));
    for (int i = first; i < n; ++i) shown.push_back(items_[i]);
  }
  CairoSaved saved(cache);
  cairo_rectangle(cache, 0, 0, w, h);
  cairo_clip(cache);
  for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
    const int index = first + i;
    const MRect row = RowRect(index).Offset(-origin.x, -origin.y);
    const bool selected = index == selected_;
    const bool hover = index == hover_;
    if (selected) MRender::DrawColor(cache, row, kSelectedRowFill);
    else if (hover) MRender::DrawColor(cache, row, kHoverRowFill);
    const ListItem& item = shown[i];
    if (image_list_ != nullptr && item.image >= 0) {
      if (const MImageListEntry* e = image_list_->GetItemImageData(item.image)) {
        // The icon is centred in the column before the text: a text start of 50 and a 24-pixel
        // picture put it 13 pixels in, and the selected row asks for picture 1.
        const int left = row.left + std::max((text_start_ - e->frame_width) / 2, 0);
        const int top = row.top + (row.Height() - e->height) / 2;
        image_list_->DrawItemIcon(cache, MRect(left, top, left + e->frame_width, top + e->height),
                                  item.image, selected ? 1 : 0);
      }
    }
    const MRect button = EditButtonRect(index).Offset(-origin.x, -origin.y);
    if (selected && !button.IsEmpty()) {
      // A disabled list shows picture 3, the pointer over the button picture 1, and otherwise
      // picture 0.
      const int picture = !enabled_ ? 3 : edit_button_hover_ ? 1 : 0;
      const int pw = edit_image_->frame_width;
      MRender::DrawImage(cache, edit_image_->image, button, picture * pw, 0, pw,
                         edit_image_->frame_height);
    }
    // The edited row's text is left out, since the editor draws over it.
    if (index == edited_ && editor_.IsOpen()) continue;
    // Only the selected row's text stops at its edit button.
    const int right = button.IsEmpty() || !selected ? row.right - kTextRightMargin : button.left;
    const ARGB colour = selected || hover ? SelectColour() : text_colour_;
    MRender::DrawTextW(cache, item.text, MRect(row.left + text_start_, row.top, right, row.bottom),
                       colour, font, MDT_LEFT | MDT_VCENTER | MDT_SINGLELINE | MDT_END_ELLIPSIS);
  }
  if (editor_.IsOpen()) editor_.Draw(cache, origin);
}
