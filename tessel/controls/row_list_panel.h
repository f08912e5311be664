#pragma once
// The scrolling part the item lists share (the drop-down list of a combo box, DListBox and
// MListBox): rows of one height from the top of the control, moved up by the scroll offset,
// with the panel's vertical bar (child id 1) shown only while the rows are taller than the
// control. The bar's range is the height of all rows, so its thumb is the shown share; each
// wheel notch moves the bar ten of its steps, clamped to its range.
#include "tessel/core/export.h"
#include "tessel/core/mpanel.h"

class TESSEL_API RowListPanel : public MPanel {
 public:
  RowListPanel(MObject* parent, unsigned id, const MRect& rect, int visible, int row_height);
  ~RowListPanel() override;

  int GetRowHeight() const { return row_height_; }
  // The row under a point of the window among the rows shown; -1 when there is none.
  int RowAt(MPoint point) const;
  // A row's rectangle in window coordinates, as it is shown now (scrolled; left of the bar
  // while the bar shows).
  MRect RowRect(int index) const;
  // Scrolls as little as needed to show the whole row.
  void ScrollRowIntoView(int index);
  void ScrollToTop();
  // The scroll offset of the rows in pixels.
  int RowOffset() const { return GetScrollOffset().y; }

  // ---- Overrides ------------------------------------------------------------------------------
  int OnControlScroll(int type, unsigned direction, MPoint point) override;
  void SetControlRect(const MRect& rect) override;
  void DrawSubControls(cairo_t* cr, const MRect& paint) override;
  // A moved bar (code 8 from id 1 or 2) repaints the rows; every notification then goes up.
  LRESULT OnBaseMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;

 protected:
  // After the number of rows or their height changed: content height, bar range and bar.
  void LayoutRows(int count);
  void SetRowHeightValue(int height);
  int RowCount() const { return row_count_; }
  // The rows the control shows now, first and one past the last.
  int FirstShownRow() const;
  int EndShownRow() const;
  // The scroll position changed (wheel, bar, keyboard): the rows are repainted.
  virtual void OnRowsScrolled();

 private:
  void SetPosition(int position);

  int row_height_;
  int row_count_ = 0;
};
