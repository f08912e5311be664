#pragma once
// CComboBoxList: the rows of an open combo box, in its popup. Rows are 30 pixels high; the
// row under the pointer (or picked out with the arrow keys) and the selected row are drawn in
// the toolkit accent colour, the others in the text colour. The wheel scrolls it. A click on a
// row reports 2 (wParam = index, lParam = 19) to the popup.
#include <string>
#include <vector>

#include "tessel/controls/row_list_panel.h"
#include "tessel/core/colour.h"
#include "tessel/core/export.h"

struct ComboItem {
  std::wstring text;
  std::wstring icon;
  ARGB colour = 0xFF000000;
  long data = 0;
  MRect rect;
};

class TESSEL_API CComboBoxList : public RowListPanel {
 public:
  static constexpr int kRowHeight = 30;
  // lParam of the pick notification.
  static constexpr LPARAM kPickTag = 19;

  CComboBoxList(MObject* parent, unsigned id, const MRect& rect, int visible = 1, int enabled = 1);
  ~CComboBoxList() override;

  // The rows, and the selected one (shown in view).
  void SetItems(std::vector<ComboItem> items, int selected);
  int GetItemCount() const { return static_cast<int>(items_.size()); }
  int GetCurSel() const { return selected_; }
  // The highlighted row (pointer or arrow keys); -1 none.
  int GetHoverIndex() const { return hover_; }
  // Moves the highlight by step rows from the highlighted (else the selected) row, kept on
  // the list and in view. Answers 1 when there are rows.
  int MoveHover(int step);
  // Reports the highlighted row as a click would; 0 without one.
  int PickHover();

  void DrawControl(cairo_t* cr, const MRect& paint) override;
  int OnControlMouseMove(unsigned flags, MPoint point) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlLButtonUp(unsigned flags, MPoint point) override;

 protected:
  void BuildCache(cairo_t* cache, cairo_t* target) override;

 private:
  void SetHover(int index);
  void Pick(int index);

  std::vector<ComboItem> items_;
  int selected_ = -1;
  int hover_ = -1;
  int pressed_ = 0;
};
