/*
 * Draws the picker's cells into a scrollable panel and turns pointer moves and clicks into hover,
 * current and tooltip changes. InitItemInfo fills cells_ from BuiltInKeyFuncCells and sets the
 * panel's virtual height to the lowest cell bottom. BuildCache draws every cell shifted up by the
 * scroll offset, picking each cell's picture from the hover, current and checked indices.
 * CellOnParent applies the same offset for hit-testing, and a thumb move invalidates the cache. A
 * button release reports the current index to the parent.
 */
#include "tessel/device/key_func_control.h"

#include <algorithm>

#include "tessel/core/cairo_saved.h"
#include "tessel/core/control_factory.h"
#include "tessel/core/render.h"
#include "tessel/device/key_func_cells.h"
#include "tessel/device/skin_path.h"

namespace {

// The factory's title and enabled arguments are not used; the picker takes only its position and
// visibility.
MControl* CreateKeyFuncControl(MObject* parent, unsigned id, const MRect& rect, const std::wstring&,
                               int visible, int) {
  return new KeyFuncControl(parent, id, rect, visible);
}

const ControlRegistrar kRegistrar(L"KeyFuncControl", &CreateKeyFuncControl);

}  // namespace

KeyFuncControl::KeyFuncControl(MObject* parent, unsigned id, const MRect& rect, int visible)
    : MPanel(parent, id, rect, visible) {
  h_align_ = 1;
}

KeyFuncControl::~KeyFuncControl() {
  std::lock_guard guard(cells_lock_);
  cells_.clear();
}

// ---- Cells --------------------------------------------------------------------------------------

void KeyFuncControl::InitItemInfo() {
  // The new list, including icon loading from disk, is built without the lock and only swapped in
  // under it. The old cells are freed by the move.
  std::vector<std::unique_ptr<KeyFuncItem>> cells;
  int bottom = 0;
  for (const KeyFuncCellSpec& spec : BuiltInKeyFuncCells()) {
    auto item = std::make_unique<KeyFuncItem>();
    item->text = spec.text;
    item->code = spec.code;
    item->rect = spec.rect;
    if (spec.icon != nullptr) item->icon = MRender::LoadImageFromFile(SkinFilePath(spec.icon));
    // With the built-in table, the lowest bottom is 236 (the last key row at 208 plus 28), which
    // becomes the virtual height.
    bottom = std::max(bottom, spec.rect.bottom);
    cells.push_back(std::move(item));
  }
  {
    std::lock_guard guard(cells_lock_);
    cells_ = std::move(cells);
  }
  // A picker lower than its cells scrolls them with its vertical bar.
  SetVirtualHeight(bottom);
  Redraw();
}

void KeyFuncControl::ClearItems() {
  std::lock_guard guard(cells_lock_);
  cells_.clear();
}

void KeyFuncControl::SetItemDesc(int code, const std::wstring& text) {
  std::lock_guard guard(cells_lock_);
  for (auto& item : cells_) {
    if (item->code != code) continue;
    item->text = text;
    // Zero never equals a font size, so LabelFont measures the new text again at the next paint.
    item->fitted_for = 0;
    return;
  }
}

void KeyFuncControl::SetItemCheckByItemData(int code, int reserved1, int reserved2) {
  {
    std::lock_guard guard(cells_lock_);
    checked_ = -1;
    current_ = -1;
    if (code != 0) {
      for (size_t i = 0; i < cells_.size(); ++i) {
        const KeyFuncItem& item = *cells_[i];
        // InitItemInfo leaves both reserved values at 0, so a built-in cell can only be checked by
        // a call whose reserved values are 0.
        if (item.code == code && item.reserved1 == reserved1 && item.reserved2 == reserved2) {
          checked_ = static_cast<int>(i);
          break;
        }
      }
    }
  }
  Redraw();
}

bool KeyFuncControl::GetCurItemData(int*, int* code, int* reserved1, int* reserved2,
                                    std::wstring* text) const {
  std::lock_guard guard(cells_lock_);
  if (current_ < 0 || current_ >= static_cast<int>(cells_.size())) return false;
  const KeyFuncItem& item = *cells_[current_];
  if (code != nullptr) *code = item.code;
  if (reserved1 != nullptr) *reserved1 = item.reserved1;
  if (reserved2 != nullptr) *reserved2 = item.reserved2;
  if (text != nullptr) *text = item.text;
  return true;
}

size_t KeyFuncControl::GetItemCount() const {
  std::lock_guard guard(cells_lock_);
  return cells_.size();
}

MRect KeyFuncControl::GetItemRect(int index) const {
  std::lock_guard guard(cells_lock_);
  if (index < 0 || index >= static_cast<int>(cells_.size())) return MRect();
  return cells_[index]->rect;
}

int KeyFuncControl::GetItemCode(int index) const {
  std::lock_guard guard(cells_lock_);
  if (index < 0 || index >= static_cast<int>(cells_.size())) return 0;
  return cells_[index]->code;
}

bool KeyFuncControl::HasItemIcon(int index) const {
  std::lock_guard guard(cells_lock_);
  return index >= 0 && index < static_cast<int>(cells_.size()) && cells_[index]->icon != nullptr;
}

int KeyFuncControl::PictureOf(int index) const {
  // Checked or current outranks hover. Example: hover_ 5 and current_ 5 give picture 2; hover_ 5
  // alone gives 1.
  if (index == checked_ || index == current_) return 2;
  return index == hover_ ? 1 : 0;
}

// ---- Placement ----------------------------------------------------------------------------------

void KeyFuncControl::InitControl(ControlHost* manager) {
  MPanel::InitControl(manager);
  // The panel's placement: the vertical bar along the right edge, the horizontal one along the
  // bottom, each as thick as the panel's bars.
  SetControlRect(rect_);
}

int KeyFuncControl::ScrollY() const { return GetScrollOffset().y; }

MRect KeyFuncControl::CellOnParent(const KeyFuncItem& item) const {
  // Example: with the picker at (10, 20) scrolled by 30, the cell (0, 38, 36, 66) is hit at (10,
  // 28, 46, 56).
  return item.rect.Offset(rect_.left, rect_.top - ScrollY());
}

int KeyFuncControl::CellAt(MPoint point) const {
  for (size_t i = 0; i < cells_.size(); ++i)
    if (CellOnParent(*cells_[i]).Contains(point)) return static_cast<int>(i);
  return -1;
}

void KeyFuncControl::Redraw() {
  // Cells are drawn into the cache at the scroll offset of that moment, so any change of state or
  // scroll must mark the cache stale.
  cache_valid_ = 0;
  UpdateControl(1);
}

// ---- Messages -----------------------------------------------------------------------------------

LRESULT KeyFuncControl::OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) {
  // Passes the notification to the parent's OnBaseMessage; without a parent it is dropped and
  // answers 0.
  return parent_ != nullptr ? parent_->OnBaseMessage(id, code, wParam, lParam) : 0;
}

LRESULT KeyFuncControl::OnBaseMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) {
  // Children 1 and 2 reporting a position change mean the cached cells sit at an old offset, so
  // they are redrawn before forwarding.
  if (code == FSN_POSCHANGE && (id == 1 || id == 2)) Redraw();
  return OnMessage(id, code, wParam, lParam);
}

int KeyFuncControl::OnControlScroll(int, unsigned, MPoint) { return 1; }

// ---- Pointer ------------------------------------------------------------------------------------

int KeyFuncControl::OnControlMouseMove(unsigned, MPoint point) {
  if (!enabled_) return 0;
  const int before = hover_;
  // Leaving the picker resets the cursor, drops any tooltip and clears the hover; it repaints only
  // if a cell was hovered.
  if (!rect_.Contains(point)) {
    if (manager_ != nullptr) manager_->SetCursor(CursorKind::kArrow);
    ClearTooltip();
    hover_ = -1;
    if (hover_ != before) Redraw();
    return 0;
  }
  std::wstring tip;
  MRect tip_rect;
  bool keep = false;
  {
    std::lock_guard guard(cells_lock_);
    // Resets an index left past the end after ClearItems or a shorter list.
    if (hover_ >= static_cast<int>(cells_.size())) hover_ = -1;
    if (hover_ >= 0) {
      const KeyFuncItem& item = *cells_[hover_];
      const MRect cell = CellOnParent(item);
      keep = cell.Contains(point);
      // Only function cells whose text was set give a tooltip; key cells stay silent even with a
      // label.
      if (keep && item.code > kLastKeyCode && !item.text.empty()) {
        tip = item.text;
        tip_rect = cell;
      }
    }
    // The pointer left the hovered cell (or none was hovered), so the cells are searched again,
    // possibly giving -1.
    if (!keep) hover_ = CellAt(point);
  }
  if (keep) {
    if (manager_ != nullptr) manager_->SetCursor(CursorKind::kHand);
    // Shown once per cell: moves inside it leave the tooltip where it is.
    if (!tip.empty() && manager_ != nullptr &&
        (manager_->GetTooltipCtrlID() != id_ || shown_tip_ != hover_)) {
      SetTooltip(tip, tip_rect);
      shown_tip_ = hover_;
    }
    return 1;
  }
  // Moving out of a hovered cell takes its tooltip down, and the next cell shows its own.
  if (before >= 0) {
    ClearTooltip();
    shown_tip_ = -1;
  }
  if (manager_ != nullptr && (before >= 0 || hover_ >= 0))
    manager_->SetCursor(hover_ >= 0 ? CursorKind::kHand : CursorKind::kArrow);
  if (hover_ != before) Redraw();
  return 1;
}

int KeyFuncControl::OnControlLButtonDown(unsigned, MPoint point) {
  if (!enabled_ || !rect_.Contains(point)) return 0;
  // A press over a gap sets current_ to -1, which clears the current cell.
  current_ = hover_;
  Redraw();
  return 1;
}

int KeyFuncControl::OnControlLButtonUp(unsigned, MPoint point) {
  if (!enabled_ || !rect_.Contains(point)) return 0;
  current_ = hover_;
  // Goes through intptr_t so that -1, a release over no cell, reaches the parent as all bits set
  // rather than a small positive value.
  SendMessageW(FSN_LBUTTONDOWN, static_cast<WPARAM>(static_cast<intptr_t>(current_)), 0);
  Redraw();
  return 1;
}

// ---- Drawing ------------------------------------------------------------------------------------

void KeyFuncControl::DrawControl(cairo_t* cr, const MRect& paint) { DrawThroughCache(cr, paint); }

void KeyFuncControl::DrawSubControls(cairo_t* cr, const MRect& paint) {
  // The only children are the scroll bars, shown while the cells do not fit.
  MControlFont::DrawSubControls(cr, paint);
}

void KeyFuncControl::BuildCache(cairo_t* cache, cairo_t* target) {
  // The background under the control is copied first, so that the gaps between cells show it.
  CopyTargetBelow(cache, target, 0);
  const int dy = -ScrollY();
  std::lock_guard guard(cells_lock_);
  // PictureOf reads the indices while the lock is held, so each cell's picture matches the list
  // being drawn.
  for (size_t i = 0; i < cells_.size(); ++i)
    DrawCell(cache, *cells_[i], PictureOf(static_cast<int>(i)), dy);
}

MFont KeyFuncControl::LabelFont(KeyFuncItem& item) {
  constexpr int kSmallest = 7;
  constexpr int kMargin = 2;
  MFont font = GetGDIFont();
  // The fit is cached per font size. It only runs again when the control's font size changes or
  // SetItemDesc resets fitted_for.
  if (item.fitted_for != font.size) {
    item.fitted_for = font.size;
    item.fitted_size = font.size;
    MFont trial = font;
    // Shrinks one size at a time until the text fits the cell width less 2 pixels, stopping at 7
    // even if it still overflows.
    while (trial.size > kSmallest &&
           MRender::GetTextAdvance(item.text, trial) > item.rect.Width() - kMargin)
      item.fitted_size = --trial.size;
  }
  font.size = item.fitted_size;
  return font;
}

void KeyFuncControl::DrawCell(cairo_t* cr, KeyFuncItem& item, int picture, int dy) {
  const MRect r = item.rect.Offset(0, dy);
  if (image_ != nullptr && image_count_ > 0) {
    const int pw = image_width_ / image_count_;
    const int sx = std::min(picture, image_count_ - 1) * pw;
    // Narrow cells stretch the whole picture; wide ones such as Space (224 pixels) keep 8-pixel
    // corners and stretch only the middle.
    if (r.Width() <= kStretchLimit) MRender::DrawImage(cr, image_, r, sx, 0, pw, image_height_);
    else MRender::DrawImageFrame(cr, image_, r, sx, 0, pw, image_height_, kFrameCorner);
  }
  if (item.icon != nullptr) {
    // The icon is centred: in a 43 by 28 function cell it sits 11 pixels from the left and 4 from
    // the top.
    const MRect icon = MRect::FromXYWH(r.left + (r.Width() - kIconSide) / 2,
                                       r.top + (r.Height() - kIconSide) / 2, kIconSide, kIconSide);
    MRender::DrawImage(cr, item.icon.get(), icon);
  } else if (!item.text.empty()) {
    MRender::DrawString(cr, item.text, r, LabelFont(item), text_colour_, 1, 4, false);
  }
}
