/*
 * Implements the drop-down list on top of the button. Items live in a mutex-guarded vector, and
 * the selection index is kept apart from it and mirrored into the button title by ShowSelection.
 * The popup is created on demand from a copy of the items and reports back through OnListPick and
 * OnPopupClosed. A click reaches OpenPopup through the button's press/release path and OnClick.
 * swallow_click_ and deactivated_at_ stop the press that closes the list from reopening it on
 * release.
 */
#include "tessel/controls/mcombo_box.h"

#include <algorithm>

#include "tessel/controls/control_creator.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/paint_manager.h"
#include "tessel/core/render.h"

namespace {

// Registers the factory under the name "MComboBox" so that layouts can create the control by name.
const ControlRegistrar kRegistrar(L"MComboBox", &CreateTitled<MComboBox>);

constexpr ARGB kDisabledText = 0xFF808080;

}  // namespace

MComboBox::MComboBox(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
                     int visible, int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
  h_align_ = 0;
  tab_stop_ = 1;
}

MComboBox::~MComboBox() {
  // Detach runs while this combo still exists, before the popup object is released.
  if (popup_) {
    popup_->Detach();
    popup_.reset();
  }
}

// ---- Items ------------------------------------------------------------------------------------

std::vector<ComboItem> MComboBox::Items() const {
  std::lock_guard guard(items_lock_);
  return items_;
}

int MComboBox::GetItemCount() const {
  std::lock_guard guard(items_lock_);
  return static_cast<int>(items_.size());
}

int MComboBox::AddItem(const std::wstring& text, long data, const std::wstring& icon, ARGB colour) {
  // Appends by inserting at the current count, so the answer is the new item's index.
  return InsertItem(GetItemCount(), text, data, icon, colour);
}

int MComboBox::InsertItem(int index, const std::wstring& text, long data, const std::wstring& icon,
                          ARGB colour) {
  {
    std::lock_guard guard(items_lock_);
    // index may equal the size, which appends; anything outside 0 to size answers -1 and changes
    // nothing.
    if (index < 0 || index > static_cast<int>(items_.size())) return -1;
    items_.insert(items_.begin() + index, ComboItem{text, icon, colour, data, MRect()});
  }
  // The selection follows its item, so the title needs no update. Example: selected 2, insert at 1
  // gives selected 3. With no selection (-1) nothing moves, because index is never negative here.
  if (selected_ >= index) ++selected_;
  return index;
}

int MComboBox::DeleteItem(int index) {
  {
    std::lock_guard guard(items_lock_);
    if (index < 0 || index >= static_cast<int>(items_.size())) return 0;
    items_.erase(items_.begin() + index);
  }
  // Deleting the selected item clears the selection and the shown text. Deleting an earlier item
  // shifts the index down so it still names the same item: selected 3, delete 1 gives 2.
  if (selected_ == index) {
    selected_ = -1;
    ShowSelection();
  } else if (selected_ > index) {
    --selected_;
  }
  return 1;
}

void MComboBox::DelAllItems() {
  {
    std::lock_guard guard(items_lock_);
    items_.clear();
  }
  selected_ = -1;
  ShowSelection();
}

int MComboBox::SetItemText(int index, const std::wstring& text) {
  {
    std::lock_guard guard(items_lock_);
    if (index < 0 || index >= static_cast<int>(items_.size())) return 0;
    items_[index].text = text;
  }
  // Only a rename of the selected item changes what the closed combo shows.
  if (index == selected_) ShowSelection();
  return 1;
}

int MComboBox::SetItemData(int index, long data) {
  std::lock_guard guard(items_lock_);
  if (index < 0 || index >= static_cast<int>(items_.size())) return 0;
  items_[index].data = data;
  return 1;
}

long MComboBox::GetItemData(int index) const {
  std::lock_guard guard(items_lock_);
  // An out-of-range index answers 0, the same as an item whose data is 0.
  return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].data : 0;
}

std::wstring MComboBox::GetItemText(int index) const {
  std::lock_guard guard(items_lock_);
  return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].text
                                                               : std::wstring();
}

int MComboBox::FindData(long data) const {
  // Linear scan; with duplicate data the lowest index wins.
  std::lock_guard guard(items_lock_);
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].data == data) return static_cast<int>(i);
  return -1;
}

int MComboBox::SelectData(long data) {
  const int index = FindData(data);
  // SetCurSel sends no notification, so selecting by data is silent too.
  if (index >= 0) SetCurSel(index);
  return index;
}

int MComboBox::SetCurSel(int index) {
  // -1 is accepted and clears the selection; the answer is -1 both for that and for a bad index.
  if (index < -1 || index >= GetItemCount()) return -1;
  selected_ = index;
  ShowSelection();
  return index;
}

long MComboBox::GetCurData() const {
  // selected_ is read once, so the check and the lookup use the same value.
  const int index = selected_;
  return index >= 0 ? GetItemData(index) : 0;
}

// The title is the selected item's text (empty without a selection).
void MComboBox::ShowSelection() { SetTitle(GetItemText(selected_)); }

// ---- Looks ------------------------------------------------------------------------------------

void MComboBox::SetBackImage(const std::wstring& file) {
  // The file and resource forms exclude each other: setting one clears the other. Only look_
  // changes; it reaches the popup the next time OpenPopup creates one.
  look_.back_file = file;
  look_.back_resource = 0;
}

void MComboBox::SetBackImage(int resource_id) {
  look_.back_file.clear();
  look_.back_resource = resource_id;
}

void MComboBox::SetScrollResID(int vertical, int horizontal) {
  look_.scroll_v_id = vertical;
  look_.scroll_h_id = horizontal;
}

void MComboBox::SetTextRect(const MRect& rect) { MButton::SetTextRect(rect); }

void MComboBox::SetShowModeMID(int left, int top, int right, int bottom) {
  // Negative borders are clamped to 0. The cache is dropped so that the next paint stretches the
  // skin with the new borders.
  margins_[0] = std::max(left, 0);
  margins_[1] = std::max(top, 0);
  margins_[2] = std::max(right, 0);
  margins_[3] = std::max(bottom, 0);
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void MComboBox::DrawSlot(cairo_t* cr, int slot) {
  const int w = rect_.Width();
  const int h = rect_.Height();
  // PictureWidth is 0 without a skin; then only the text is drawn.
  const int pw = PictureWidth();
  if (pw > 0) {
    MRender::DrawImageFrameMID(cr, image_, MRect(0, 0, w, h), PictureFor(slot) * pw, 0, pw,
                               image_height_, margins_[0], margins_[1], margins_[2], margins_[3]);
  }
  // Default text area: inset 6 from the left, top and bottom and 30 from the right. Example: a
  // 120x28 combo gives 6,6 to 90,22.
  const MRect area = text_rect_.IsEmpty() ? MRect(6, 6, w - 30, h - 6) : text_rect_;
  const std::wstring text = GetControlTitle();
  if (text.empty()) return;
  // Only the disabled slot draws the text in grey.
  MRender::DrawTextW(cr, text, area, slot == BUTTON_DISABLED ? kDisabledText : text_colour_,
                     GetGDIFont(), MDT_LEFT | MDT_VCENTER | MDT_SINGLELINE | MDT_END_ELLIPSIS);
}

// ---- Popup ------------------------------------------------------------------------------------

MRect MComboBox::ScreenRect() const {
  // The rect is converted from client to screen coordinates by its top-left only, and the size is
  // kept. Without a manager the unconverted rect is answered.
  const MRect r = GetRect();
  if (manager_ == nullptr) return r;
  const MPoint tl = manager_->ClientToScreen(r.TopLeft());
  return MRect::FromXYWH(tl.x, tl.y, r.Width(), r.Height());
}

void MComboBox::OpenPopup() {
  // Any open popup is destroyed and its object released first, so that at most one popup object
  // exists.
  ClosePopup();
  popup_.reset();
  // The popup gets its own copy of the items.
  std::vector<ComboItem> items = Items();
  if (items.empty() || !enabled_) return;
  const int rows = std::min(static_cast<int>(items.size()), CComboBoxWnd::kMaxRows);
  const MRect combo = ScreenRect();
  const MRect work = WindowSystem::Get().GetBackend().GetWorkArea(combo);
  HWND owner = nullptr;
  // The paint window owns the popup only when the manager is a PaintManager; otherwise there is no
  // owner.
  if (auto* pm = dynamic_cast<PaintManager*>(manager_)) owner = pm->GetPaintWnd();
  // The current text colour is copied into the look just before creation, so the list matches the
  // combo.
  look_.text_colour = text_colour_;
  popup_ = std::make_unique<CComboBoxWnd>(this);
  if (popup_->Create(owner, CComboBoxWnd::PopupRect(combo, rows, work), std::move(items), selected_,
                     look_) == nullptr) {
    // A failed Create leaves no popup and popup_open_ unchanged.
    popup_.reset();
    return;
  }
  popup_open_ = 1;
  // Cleared so that an old closing time cannot swallow a later press.
  deactivated_at_ = -1;
  popup_->ShowWindow(SW_SHOW);
}

void MComboBox::ClosePopup() {
  if (!popup_ || popup_->GetSafeHwnd() == nullptr) return;
  popup_->DestroyWindow();
}

void MComboBox::OnListPick(int index) {
  // Picks outside the list are ignored. popup_open_ is cleared before SetCurSel and before
  // FSN_CLICK (wParam = index) is sent.
  if (index < 0 || index >= GetItemCount()) return;
  popup_open_ = 0;
  SetCurSel(index);
  SendMessageW(FSN_CLICK, static_cast<WPARAM>(index), 0);
}

void MComboBox::OnPopupClosed(CComboBoxWnd* popup) {
  // A report from a popup that has since been replaced is ignored.
  if (popup != popup_.get()) return;
  popup_open_ = 0;
  // Closing by lost activation records the time, so the press that caused it does not reopen the
  // list.
  if (popup->ClosedByDeactivation()) deactivated_at_ = WindowSystem::Get().Now();
}

// ---- Input ------------------------------------------------------------------------------------

int MComboBox::OnControlLButtonDown(unsigned, MPoint point) {
  if (!enabled_ || !rect_.Contains(point)) return 0;
  // The press that closes the list (or whose activation change just closed it) only closes.
  const bool just_closed =
      deactivated_at_ >= 0 && WindowSystem::Get().Now() - deactivated_at_ <= kClosingPressMs;
  // The decision is stored for OnClick, which runs on release. Example: closed by deactivation at
  // 1000 ms and pressed at 1250, 250 <= 400, so this press only closes; at 1500 it would open
  // again.
  swallow_click_ = popup_open_ || just_closed;
  deactivated_at_ = -1;
  ClosePopup();
  SetState(BUTTON_PRESSED);
  return 1;
}

void MComboBox::OnClick() {
  // The flag is consumed by the first click after the press that set it.
  if (swallow_click_) {
    swallow_click_ = false;
    return;
  }
  OpenPopup();
}

int MComboBox::OnControlKeyDown(int key, int repeat, int modifiers) {
  // Only Space with no modifiers and Alt+Down open the list. The button's own keyboard click is
  // off, so other keys go to the button.
  const bool opens =
      (key == VK_SPACE && modifiers == 0) || (key == VK_DOWN && modifiers == kModAlt);
  if (opens && focused_ && enabled_ && visible_) {
    OpenPopup();
    return 1;
  }
  return MButton::OnControlKeyDown(key, repeat, modifiers);
}

void MComboBox::SetControlFocus(int focus) {
  MButton::SetControlFocus(focus);
  // A press elsewhere in the window takes the focus: the open list closes.
  if (!focus) ClosePopup();
}
