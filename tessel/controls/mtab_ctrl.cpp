/*
 * Builds a strip of tabs, each with text, an optional state picture and an optional page control;
 * the factory it registers ignores the title. LayOut computes the tab rectangles either side by
 * side or stacked, and it must run whenever sizes, visibility or the tab list change. Drawing goes
 * through a cache that Repaint invalidates. Selecting a tab shows only its page, and with
 * animation the page fades in over timer ticks. Pages are child controls, drawn after the strip
 * and repainted through OnControlUpdate.
 */
#include "tessel/controls/mtab_ctrl.h"

#include <algorithm>

#include "tessel/core/cairo_saved.h"
#include "tessel/core/control_factory.h"
#include "tessel/core/manager.h"

namespace {

MControl* CreateTabCtrl(MObject* parent, unsigned id, const MRect& rect, const std::wstring&,
                        int visible, int enabled) {
  return new MTabCtrl(parent, id, rect, visible, enabled);
}
const ControlRegistrar kRegistrar(L"MTabCtrl", &CreateTabCtrl);

// Where the text of a tab goes: below the glyph of a picture (the skins draw it in the upper
// two thirds), or over the whole tab without one.
MRect TextRect(const MRect& tab, bool with_picture) {
  if (!with_picture) return tab;
  // The text band runs from 52/80 to 72/80 of the tab height, so a tab 80 pixels tall puts it 52
  // to 72 pixels down.
  return MRect(tab.left, tab.top + tab.Height() * 52 / 80, tab.right,
               tab.top + tab.Height() * 72 / 80);
}

}  // namespace

MTabCtrl::MTabCtrl(MObject* parent, unsigned id, const MRect& rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
  h_align_ = 1;
}

MTabCtrl::~MTabCtrl() {
  if (manager_ != nullptr) manager_->KillTimer(this);
}

// ---- Tabs -----------------------------------------------------------------------------------

int MTabCtrl::InsertItem(unsigned id, const std::wstring& text, const std::wstring& image,
                         MControl* page, int count, int width) {
  TabItemInfo tab;
  tab.id = id;
  tab.text = text;
  tab.image_path = image;
  // Three pictures are assumed when no count is given. DrawTab picks the picture by state, capped
  // at the last one.
  tab.pic_count = count > 0 ? count : 3;
  tab.width = std::max(width, 0);
  if (page != nullptr) {
    // A page is adopted as a child only when nothing owns it yet. It stays hidden until its tab is
    // selected.
    if (page->GetOwnerControl() == nullptr) {
      page->SetParent(this);
      AddControl(page, kControlKindControl);
    }
    page->SetControlVisible(0);
    tab.page = page;
  }
  // Without a host this loads nothing; InitControl loads the pictures later.
  LoadPicture(tab);
  tabs_.push_back(std::move(tab));
  LayOut();
  Repaint();
  return GetItemCount() - 1;
}

int MTabCtrl::DeleteItem(int index) {
  if (!Valid(index)) return 0;
  MControl* page = tabs_[index].page;
  tabs_.erase(tabs_.begin() + index);
  if (page != nullptr && IsOwnChild(page)) {
    page->SetVisible(0);
    RemoveControl(page);
  }
  // Indices after the removed tab move down by one, and one pointing at it becomes -1. Removing
  // tab 1 turns a hover of 3 into 2.
  auto shift = [index](int& i) {
    if (i > index) --i;
    else if (i == index) i = -1;
  };
  const bool was_selected = selected_ == index;
  shift(previous_);
  shift(hover_);
  shift(pressed_);
  if (selected_ > index) --selected_;
  if (was_selected) {
    // The selection is cleared first because SetSelectItem ignores the index it already holds. The
    // same index, now the following tab, is then chosen, or the last tab: deleting the selected
    // tab 2 of 3 selects 1.
    selected_ = -1;
    if (!tabs_.empty()) SetSelectItem(std::min(index, GetItemCount() - 1));
  }
  LayOut();
  Repaint();
  return 1;
}

int MTabCtrl::SetItemText(int index, const std::wstring& text) {
  if (!Valid(index)) return 0;
  tabs_[index].text = text;
  Repaint();
  return 1;
}

int MTabCtrl::SetItemVisible(int index, int visible) {
  if (!Valid(index)) return 0;
  tabs_[index].visible = visible ? 1 : 0;
  // Hiding the tab under the pointer also drops the hover state and its tooltip.
  if (!visible && hover_ == index) SetHover(-1);
  LayOut();
  Repaint();
  return 1;
}

int MTabCtrl::GetItemVisible(int index) const { return Valid(index) ? tabs_[index].visible : 0; }

int MTabCtrl::GetItemID(int index) const {
  return Valid(index) ? static_cast<int>(tabs_[index].id) : -1;
}

const TabItemInfo* MTabCtrl::GetItemInfo(int index) const {
  return Valid(index) ? &tabs_[index] : nullptr;
}

int MTabCtrl::SetSelectItem(int index) {
  // Returns the previous selection. The same index or an invalid one changes nothing and returns
  // the current selection.
  if (index == selected_ || !Valid(index)) return selected_;
  const int previous = selected_;
  previous_ = previous;
  selected_ = index;
  SendMessageW(FSN_CLICK, static_cast<WPARAM>(index), 0);
  // The program may have changed the strip while handling the notification.
  if (!Valid(selected_)) return previous;
  // The fade starts only for a tab with a page. Resetting the progress to 0 is what makes
  // DrawSubControls draw it translucent.
  if (animate_ && manager_ != nullptr && tabs_[selected_].page != nullptr) {
    animate_progress_ = 0;
    manager_->SetTimer(this, kAnimateTimer, kAnimateMs);
  }
  ShowPages();
  Repaint();
  if (!update_rect_.IsEmpty()) UpdateControl(update_rect_, 0);
  return previous;
}

void MTabCtrl::ShowPages() {
  for (int i = 0; i < GetItemCount(); ++i) {
    MControl* page = tabs_[i].page;
    // Every other page is hidden before the selected one is shown, so only one page is visible at
    // a time.
    if (page != nullptr && i != selected_) page->SetVisible(0);
  }
  if (Valid(selected_) && tabs_[selected_].page != nullptr) tabs_[selected_].page->SetVisible(1);
}

// ---- Layout ---------------------------------------------------------------------------------

void MTabCtrl::SetTabCtrlWidth(int width) {
  // A negative width or height becomes 0.
  SetRect(MRect::FromXYWH(rect_.left, rect_.top, std::max(width, 0), rect_.Height()));
}

void MTabCtrl::SetTabCtrlHeight(int height) {
  SetRect(MRect::FromXYWH(rect_.left, rect_.top, rect_.Width(), std::max(height, 0)));
}

void MTabCtrl::SetItemWidth(int width) {
  item_width_ = std::max(width, 0);
  RefreshItems();
}

void MTabCtrl::SetItemHeight(int height) {
  item_height_ = std::max(height, 0);
  RefreshItems();
}

void MTabCtrl::SetLeftRightPading(int padding) {
  lr_padding_ = padding;
  RefreshItems();
}

void MTabCtrl::SetTopBottomPading(int padding) {
  tb_padding_ = padding;
  RefreshItems();
}

void MTabCtrl::SetTabType(TAB_TYPE type) {
  // Any type other than vertical is treated as horizontal.
  type_ = type == TAB_TYPE_VERTICAL ? TAB_TYPE_VERTICAL : TAB_TYPE_HORIZONTAL;
  RefreshItems();
}

void MTabCtrl::SetBottomPinnedItem(int id, int gap) {
  // A negative id turns pinning off. Only a vertical strip honours it.
  pinned_id_ = id;
  pinned_gap_ = gap;
  RefreshItems();
}

void MTabCtrl::SetShowSeparator(int on) {
  show_separator_ = on ? 1 : 0;
  Repaint();
}

void MTabCtrl::RefreshItems() {
  LayOut();
  Repaint();
}

void MTabCtrl::LayOut() {
  separators_.clear();
  int x = rect_.left + lr_padding_;
  int y = rect_.top + tb_padding_;
  bool first = true;
  for (TabItemInfo& tab : tabs_) {
    if (!tab.visible) {
      tab.rect = MRect();
      continue;
    }
    // A fixed item height wins over the picture's height.
    const int height = item_height_ > 0 ? item_height_ : tab.pic_height;
    if (type_ == TAB_TYPE_VERTICAL && pinned_id_ >= 0 &&
        tab.id == static_cast<unsigned>(pinned_id_)) {
      const int width = tab.width > 0 ? tab.width : item_width_ > 0 ? item_width_ : rect_.Width();
      // The pinned tab sits pinned_gap_ above the bottom edge, does not advance y and does not
      // count as the first tab for separators.
      tab.rect = MRect::FromXYWH(x, rect_.bottom - pinned_gap_ - height, width, height);
      continue;
    }
    if (type_ == TAB_TYPE_HORIZONTAL) {
      // Horizontal widths come from the tab's own width, then its picture's width, then the shared
      // item width.
      const int width = tab.width > 0 ? tab.width : tab.pic_width > 0 ? tab.pic_width : item_width_;
      tab.rect = MRect::FromXYWH(x, y, width, height);
      x += width;
    } else {
      const int width = tab.width > 0     ? tab.width
                        : item_width_ > 0 ? item_width_
                                          : rect_.Width() - 2 * lr_padding_;
      // Stacked tabs are separated by a one-pixel line. With a padding of 4 and tabs 30 high, the
      // first spans y 4 to 34, a separator sits at 34 and the second starts at 35.
      if (!first) {
        separators_.push_back(MRect::FromXYWH(x, y, width, 1));
        y += 1;
      }
      tab.rect = MRect::FromXYWH(x, y, width, height);
      y += height;
    }
    first = false;
  }
}

int MTabCtrl::GetCtrlWidth() const {
  int right = rect_.left;
  for (const TabItemInfo& tab : tabs_)
    if (tab.visible) right = std::max(right, tab.rect.right);
  // Measures to the furthest right edge of the visible tabs, plus the padding on that side. With
  // no visible tabs it is just the padding.
  return right - rect_.left + lr_padding_;
}

int MTabCtrl::GetCtrlHeight() const {
  int bottom = rect_.top;
  for (const TabItemInfo& tab : tabs_)
    if (tab.visible) bottom = std::max(bottom, tab.rect.bottom);
  return bottom - rect_.top + tb_padding_;
}

void MTabCtrl::SetControlRect(const MRect& rect) {
  MControlFont::SetControlRect(rect);
  LayOut();
}

// ---- Pages, tooltips, animation -------------------------------------------------------------

MControl* MTabCtrl::CreatePanel(std::wstring_view class_name, unsigned id, const MRect& rect) {
  // The page is created hidden and added as a child, but it is not attached to any tab.
  MControl* page =
      ControlFactory::Create(ControlFactory::kPanel, class_name, this, id, rect, L"", 0, 1);
  if (page == nullptr) return nullptr;
  return AddControl(page, kControlKindControl);
}

int MTabCtrl::SetTabTooltip(int index, const std::wstring& text) {
  if (!Valid(index)) return 0;
  tabs_[index].tooltip = text;
  return 1;
}

int MTabCtrl::ClearTabTooltip(int index) {
  if (!Valid(index)) return 0;
  tabs_[index].tooltip.clear();
  // The tooltip is removed from screen only when this control owns it and the pointer is over this
  // tab.
  if (hover_ == index && manager_ != nullptr && manager_->GetTooltipCtrlID() == id_)
    manager_->ClearTooltip();
  return 1;
}

int MTabCtrl::OnControlTimer() {
  // A tick arriving after the fade has finished just stops the timer.
  if (animate_progress_ >= 100) {
    if (manager_ != nullptr) manager_->KillTimer(this, kAnimateTimer);
    return 0;
  }
  // Progress grows by kAnimateStep up to 100. The timer stops on the step that reaches 100, and
  // only the page's rectangle is redrawn.
  animate_progress_ = std::min(100, animate_progress_ + kAnimateStep);
  if (animate_progress_ >= 100 && manager_ != nullptr) manager_->KillTimer(this, kAnimateTimer);
  if (Valid(selected_) && tabs_[selected_].page != nullptr)
    UpdateControl(tabs_[selected_].page->GetRect(), 0);
  return 1;
}

// ---- Pointer --------------------------------------------------------------------------------

int MTabCtrl::HitTab(MPoint point) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (tabs_[i].visible && tabs_[i].rect.Contains(point)) return i;
  return -1;
}

void MTabCtrl::SetHover(int index) {
  if (index == hover_) return;
  // Only normal tabs become hover tabs, and only hover tabs return to normal, so a pressed tab
  // keeps state 2.
  if (Valid(hover_) && tabs_[hover_].state == 1) tabs_[hover_].state = 0;
  hover_ = index;
  if (Valid(index) && tabs_[index].state == 0) tabs_[index].state = 1;
  if (manager_ != nullptr) {
    // The tooltip follows the hovered tab. It is cleared only when this control put it up.
    if (Valid(index) && !tabs_[index].tooltip.empty()) {
      manager_->SetTooltip(tabs_[index].tooltip, tabs_[index].rect);
      manager_->SetTooltipCtrlID(id_);
    } else if (manager_->GetTooltipCtrlID() == id_) {
      manager_->ClearTooltip();
    }
  }
  Repaint();
}

int MTabCtrl::OnControlMouseMove(unsigned, MPoint point) {
  SetHover(HitTab(point));
  return hover_ >= 0 ? 1 : 0;
}

int MTabCtrl::OnControlLButtonDown(unsigned, MPoint point) {
  const int index = HitTab(point);
  if (index < 0 || !enabled_) return 0;
  pressed_ = index;
  tabs_[index].state = 2;
  Repaint();
  // The press is reported, but selection waits for the release.
  SendMessageW(FSN_TABPRESS, static_cast<WPARAM>(index), 0);
  return 1;
}

int MTabCtrl::OnControlLButtonUp(unsigned, MPoint point) {
  const int pressed = pressed_;
  pressed_ = -1;
  if (!Valid(pressed)) return 0;
  const int index = HitTab(point);
  tabs_[pressed].state = 0;
  // Clearing the hover forces SetHover to run in full, even over the same tab, so states and the
  // tooltip are refreshed.
  hover_ = -1;
  SetHover(index);
  Repaint();
  // A tab is selected only when the button is released over the same tab it was pressed on.
  if (index == pressed) SetSelectItem(index);
  return 1;
}

// ---- Pages as children ----------------------------------------------------------------------

int MTabCtrl::PtInRect(MPoint point) const {
  if (!visible_) return 0;
  if (rect_.Contains(point)) return 1;
  // Visible pages count as part of the control even outside its rectangle, so they still get the
  // pointer.
  for (MControl* c : GetControls())
    if (c->IsVisible() && c->PtInRect(point)) return 1;
  return 0;
}

void MTabCtrl::Draw(cairo_t* cr, const MRect& paint) {
  if (!visible_) return;
  ControlDispatchScope scope;
  if (rect_.Intersects(paint)) {
    for (MControl* a : GetAreas())
      if (IsOwnChild(a) && a->GetRect().Intersects(rect_)) a->Draw(cr, paint);
    DrawControl(cr, paint);
  }
  DrawSubControls(cr, paint);
}

void MTabCtrl::DrawControl(cairo_t* cr, const MRect& paint) { DrawThroughCache(cr, paint); }

// The incoming page fades in while a change is animated.
void MTabCtrl::DrawSubControls(cairo_t* cr, const MRect& paint) {
  // No page fades when no animation is running.
  MControl* fading = animate_progress_ < 100 && Valid(selected_) ? tabs_[selected_].page : nullptr;
  for (MControl* c : GetControls()) {
    if (!IsOwnChild(c) || !c->IsVisible()) continue;
    if (c != fading) {
      c->Draw(cr, paint);
      continue;
    }
    cairo_push_group(cr);
    c->Draw(cr, paint);
    cairo_pop_group_to_source(cr);
    // The page is drawn into a group and painted at the progress fraction, so a progress of 40
    // gives an opacity of 0.4.
    cairo_paint_with_alpha(cr, animate_progress_ / 100.0);
  }
}

LRESULT MTabCtrl::OnBaseMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) {
  // Messages go straight to the parent; without one the answer is 0.
  return parent_ != nullptr ? parent_->OnBaseMessage(id, code, wParam, lParam) : 0;
}

// A page (or a control on it) asks for a repaint: its own picture is stale, the strip's is
// not, so the request goes up for the page's rectangle only.
int MTabCtrl::OnControlUpdate(const MRect& rect, int redraw, MControl* control) {
  if (control == nullptr) return 0;
  if (redraw) control->SetUpdate(0, 0);
  UpdateControl(rect, 0);
  return 1;
}

void MTabCtrl::InitControl(ControlHost* manager) {
  MControlFont::InitControl(manager);
  for (TabItemInfo& tab : tabs_) LoadPicture(tab);
  LayOut();
}

void MTabCtrl::LoadPicture(TabItemInfo& tab) {
  if (tab.image != nullptr || tab.image_path.empty() || manager_ == nullptr) return;
  ImgResInfo* info = manager_->AddImgResInfo(tab.image_path, tab.pic_count);
  if (info == nullptr || info->image == nullptr) return;
  tab.image = info->image;
  // Each picture is an equal slice of the image: a 300-pixel-wide image with 3 pictures gives 100
  // pixels each.
  tab.pic_width = info->image->Width() / tab.pic_count;
  tab.pic_height = info->image->Height();
}

void MTabCtrl::Repaint() {
  cache_valid_ = 0;
  UpdateControl(1);
}

// ---- Drawing --------------------------------------------------------------------------------

void MTabCtrl::BuildCache(cairo_t* cache, cairo_t*) {
  // The cache uses the control's own coordinates, so every rectangle is shifted by its top-left
  // corner.
  const MPoint origin = rect_.TopLeft();
  if (type_ == TAB_TYPE_VERTICAL && show_separator_) {
    for (const MRect& s : separators_)
      MRender::DrawColor(cache, s.Offset(-origin.x, -origin.y), separator_colour_);
  }
  for (int i = 0; i < GetItemCount(); ++i) {
    const TabItemInfo& tab = tabs_[i];
    if (!tab.visible) continue;
    // The selected tab is always drawn as pressed, whatever its own state.
    DrawTab(cache, tab, i == selected_ ? 2 : tab.state, origin);
  }
}

void MTabCtrl::DrawTab(cairo_t* cr, const TabItemInfo& tab, int state, MPoint origin) {
  const MRect r = tab.rect.Offset(-origin.x, -origin.y);
  const ARGB accent = Manager::GetSelectColor();
  if (tab.image != nullptr) {
    // The picture index is capped at the last picture: with 2 pictures, state 2 shows picture 1.
    const int picture = std::min(state, tab.pic_count - 1);
    MRender::DrawImage(cr, tab.image, r, picture * tab.pic_width, 0, tab.pic_width, tab.pic_height);
  } else if (state == 2) {
    // Without a picture, a selected tab gets a faint accent fill and a 3-pixel accent bar, on the
    // left when vertical and along the bottom otherwise.
    MRender::DrawColor(cr, r, (accent & 0x00FFFFFF) | 0x29000000);
    const MRect bar = type_ == TAB_TYPE_VERTICAL ? MRect(r.left, r.top, r.left + 3, r.bottom)
                                                 : MRect(r.left, r.bottom - 3, r.right, r.bottom);
    MRender::DrawColor(cr, bar, accent);
  } else if (state == 1) {
    MRender::DrawColor(cr, r, 0x1EFFFFFF);
  }
  if (tab.text.empty()) return;
  const ARGB colour = state == 2 ? accent : state == 1 ? text_colour_hover_ : text_colour_normal_;
  MFont font = GetGDIFont();
  MRect text = TextRect(r, tab.image != nullptr);
  int align = 1;
  if (tab.image != nullptr) {
    // Picture tabs cap the font at size 12. Vertical text tabs get side insets and use alignment 0
    // instead of 1.
    font.size = std::min(font.size, 12);
  } else if (type_ == TAB_TYPE_VERTICAL) {
    text = MRect(r.left + 16, r.top, r.right - 4, r.bottom);
    align = 0;
  }
  MRender::DrawString(cr, tab.text, text, font, colour, align, 4);
}
