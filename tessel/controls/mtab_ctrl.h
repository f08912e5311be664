#pragma once
// MTabCtrl: a strip of tabs (side by side, or stacked as a vertical list), each drawn from
// its own picture (normal, hover, pressed) with its text, and each optionally showing a page
// control while it is selected. Pages are children of the tab control; they may lie outside
// the strip, and the control answers the pointer and paints wherever a visible page is.
//
// Notifications: 9 (wParam = tab index) when a tab is pressed, 2 (wParam = index) when the
// selection changes. The strip starts with no tab selected (-1), so the first selection made
// by the program is notified like any other. Notifications of the pages' controls pass up
// unchanged.
#include <string>
#include <string_view>
#include <vector>

#include "tessel/core/export.h"
#include "tessel/core/image.h"
#include "tessel/core/mcontrol_font.h"

enum TAB_TYPE { TAB_TYPE_HORIZONTAL = 0, TAB_TYPE_VERTICAL = 1 };

// One tab.
struct TabItemInfo {
  int visible = 1;
  MImage* image = nullptr;  // borrowed from the window's image cache; null without a picture
  std::wstring image_path;
  int pic_width = 0;  // one picture
  int pic_height = 0;
  int pic_count = 3;
  int width = 0;  // asked for by the program; 0 = the picture width or the default
  MRect rect;     // laid out by RefreshItems
  std::wstring text;
  unsigned id = 0;
  int state = 0;  // 0 normal, 1 hover, 2 pressed
  MControl* page = nullptr;
  std::wstring tooltip;
};

class TESSEL_API MTabCtrl : public MControlFont {
 public:
  MTabCtrl(MObject* parent, unsigned id, const MRect& rect, int visible = 1, int enabled = 1);
  ~MTabCtrl() override;

  // ---- Tabs -----------------------------------------------------------------------------------
  // Appends a tab and answers its index. The page (may be null) is taken as a child of the tab
  // control when nobody owns it yet; it is shown only while its tab is selected. count -1
  // means 3 pictures; width 0 means the picture width, else the default item width.
  int InsertItem(unsigned id, const std::wstring& text, const std::wstring& image,
                 MControl* page = nullptr, int count = -1, int width = 0);
  // Removes the tab and destroys its page. When it was the selected tab, the tab now at its
  // place (or the last one) is selected and notified, so the selection stays valid.
  int DeleteItem(int index);
  int SetItemText(int index, const std::wstring& text);
  int SetItemVisible(int index, int visible);
  int GetItemVisible(int index) const;
  // The tab's id; -1 for a bad index.
  int GetItemID(int index) const;
  // Null for a bad index.
  const TabItemInfo* GetItemInfo(int index) const;
  int GetItemCount() const { return static_cast<int>(tabs_.size()); }
  // Selects a tab: nothing for the current or a bad index. Answers the index selected before.
  int SetSelectItem(int index);
  int GetSelectItem() const { return selected_; }
  int GetPreviousItem() const { return previous_; }
  int GetHoverItem() const { return hover_; }

  // ---- Layout ---------------------------------------------------------------------------------
  // Size of the control itself (its top-left corner stays).
  void SetTabCtrlWidth(int width);
  void SetTabCtrlHeight(int height);
  // Default width and height of a tab.
  void SetItemWidth(int width);
  void SetItemHeight(int height);
  void SetLeftRightPading(int padding);
  void SetTopBottomPading(int padding);
  void SetTabType(TAB_TYPE type);
  TAB_TYPE GetTabType() const { return type_; }
  // Separator lines between the tabs of the vertical list (on by default).
  void SetShowSeparator(int on);
  // A vertical list keeps the tab with this id at its bottom: the tab ends `gap` pixels above
  // the control's bottom edge, whatever the tabs above it take (0 gap and id -1: no pinned tab).
  void SetBottomPinnedItem(int id, int gap);
  // Lays the tabs out again and repaints.
  void RefreshItems();
  // The extent the laid-out tabs take, paddings included.
  int GetCtrlWidth() const;
  int GetCtrlHeight() const;
  const std::vector<MRect>& GetSeparatorRects() const { return separators_; }
  // The rectangle repainted when the selection changes, besides the strip and the pages
  // (empty: none).
  void SetUpdataRect(const MRect& rect) { update_rect_ = rect; }

  // ---- Pages, tooltips, animation -------------------------------------------------------------
  // Creates a page control by class name (the panel column of the class table) as a hidden
  // child of the tab control, for InsertItem.
  MControl* CreatePanel(std::wstring_view class_name, unsigned id, const MRect& rect);
  // Text shown through the window's tooltip while the pointer rests on the tab.
  int SetTabTooltip(int index, const std::wstring& text);
  int ClearTabTooltip(int index);
  // A changed selection fades the new page in over the 30 ms window timer (off by default).
  void EnableAnimateChangeTab(int on) { animate_ = on; }
  int IsChangeAnimating() const { return animate_progress_ < 100; }
  int GetAnimateProgress() const { return animate_progress_; }

  // ---- Overrides ------------------------------------------------------------------------------
  void InitControl(ControlHost* manager) override;
  int PtInRect(MPoint point) const override;
  void Draw(cairo_t* cr, const MRect& paint) override;
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  void DrawSubControls(cairo_t* cr, const MRect& paint) override;
  void SetControlRect(const MRect& rect) override;
  int OnControlMouseMove(unsigned flags, MPoint point) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlLButtonUp(unsigned flags, MPoint point) override;
  int OnControlTimer() override;
  LRESULT OnBaseMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;
  int OnControlUpdate(const MRect& rect, int redraw, MControl* control) override;

 protected:
  void BuildCache(cairo_t* cache, cairo_t* target) override;

 private:
  static constexpr unsigned kAnimateTimer = 100;
  static constexpr unsigned kAnimateMs = 30;
  static constexpr int kAnimateStep = 20;  // percent per tick: five ticks

  bool Valid(int index) const { return index >= 0 && index < GetItemCount(); }
  int HitTab(MPoint point) const;
  void LoadPicture(TabItemInfo& tab);
  void LayOut();
  void ShowPages();
  void SetHover(int index);
  void Repaint();
  void DrawTab(cairo_t* cr, const TabItemInfo& tab, int state, MPoint origin);

  std::vector<TabItemInfo> tabs_;
  std::vector<MRect> separators_;
  int selected_ = -1;
  int hover_ = -1;
  int previous_ = -1;
  int pressed_ = -1;
  TAB_TYPE type_ = TAB_TYPE_HORIZONTAL;
  int item_width_ = 80;
  int item_height_ = 80;
  int lr_padding_ = 0;
  int tb_padding_ = 0;
  int show_separator_ = 1;
  ARGB text_colour_normal_ = 0xE1C8C8C8;
  ARGB separator_colour_ = 0xFF191919;
  ARGB text_colour_hover_ = 0xFFCCCCCC;
  int animate_ = 0;
  int animate_progress_ = 100;
  MRect update_rect_;
  int pinned_id_ = -1;
  int pinned_gap_ = 0;
};
