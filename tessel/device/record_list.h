#pragma once
// CRecordList: the list of recorded macro steps, one row per step with its name, whether the
// key went down or up, and the pause after it. The rows scroll with the panel's vertical bar;
// a press in a row's delay column opens an in-place editor (digits only, at most 5) whose
// value is stored and reported (29) when it closes.
//
// Notifications: 1 (left press, wParam the selected row or -1), 5 (right release on a row,
// wParam the row), 29 (a delay edited, lParam the row). While the editor is open each typed
// change is also reported as 26, as the editor does for every owner.
//
// Threads: the record vector is guarded by a lock during every walk; SwapItem and
// GetRecordItems do not take it and belong to the window's thread.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tessel/core/export.h"
#include "tessel/core/mpanel.h"

class CEditWindow;
class MImageList;

// Step types that have a label of their own; others show an empty type column.
enum RecordItemType : int { RECORD_KEY_DOWN = 2, RECORD_KEY_UP = 3 };

struct RecordItem {
  std::wstring text;  // the step's name
  int type = 0;       // RECORD_KEY_DOWN, RECORD_KEY_UP, or another kind of step
  int key = 0;        // kept for the owner, not shown
  int delay = 0;      // pause before the next step, in milliseconds
  MRect rect;         // where the last paint drew the row, relative to the visible rows
};

class TESSEL_API CRecordList : public MPanel {
 public:
  static constexpr int kDefaultItemHeight = 41;
  // Columns, in pixels from the control's left edge.
  static constexpr int kTextLeft = 0;
  static constexpr int kTextWidth = 160;
  static constexpr int kTypeLeft = 180;
  static constexpr int kTypeWidth = 100;
  static constexpr int kDelayLeft = 300;
  static constexpr int kDelayWidth = 120;
  // A cleared delay editor stands for this delay.
  static constexpr int kEmptyDelay = 10;
  static constexpr int kDelayDigits = 5;
  // Bar steps one wheel notch moves.
  static constexpr int kWheelSteps = 10;

  CRecordList(MObject* parent, unsigned id, const MRect& rect, int visible = 1);
  ~CRecordList() override;

  // ---- Records ------------------------------------------------------------------------------
  // Appends a step and scrolls to the end so that it is visible; answers its index.
  int AddString(const std::wstring& text, int type, int key, int delay);
  // The delay of the last step; false when the list is empty.
  bool UpdateDelayTime(int delay);
  int GetItemCount() const;
  int GetCurSel() const { return selected_; }
  // 0 for an index below -1 or past the last row; 1 otherwise. Never notifies.
  int SetCurSel(int index);
  // 0 when out of range. The scroll position stays where it was.
  int DeleteItem(int index);
  int DeleteAllItems();
  // Exchanges two rows when both exist and differ; the caller asks for the redraw.
  void SwapItem(int a, int b);
  // The rows, still owned by the list.
  std::vector<RecordItem*> GetRecordItems() const;
  // Opens the delay editor over the hovered row (which becomes the edited and selected row);
  // only with editing on, the list enabled, a selection and a hovered row.
  void ShowEdit();
  // Closes the editor, storing its value (empty = 10) and reporting 29 when it changed.
  // Without force nothing happens while the edited row is the selected one.
  void HideEdit(bool force);
  void SetImageList(MImageList* images) { image_list_ = images; }
  MImageList* GetImageList() const { return image_list_; }
  void SetItemHeight(int height);
  int GetItemHeight() const { return item_height_; }
  void EnableEdit(bool on) { edit_enabled_ = on; }

  // ---- State for tests and owners -----------------------------------------------------------
  int GetHoverItem() const { return hover_; }
  int GetEditItem() const { return edited_; }
  bool IsEditing() const;
  CEditWindow* GetEditor() const { return editor_.get(); }
  // Pixel offset of the content and the first and last rows on screen.
  int GetContentOffset() const;
  int GetFirstVisible() const;
  int GetLastVisible() const;
  // Where row i lies in window coordinates (as it is drawn); empty when not on screen.
  MRect GetItemScreenRect(int index) const;

  // ---- Overrides ----------------------------------------------------------------------------
  const wchar_t* GetClassNameW() const override;
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  void DrawSubControls(cairo_t* cr, const MRect& paint) override;
  int OnControlMouseMove(unsigned flags, MPoint point) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlLButtonUp(unsigned flags, MPoint point) override;
  int OnControlRButtonUp(unsigned flags, MPoint point) override;
  int OnControlScroll(int type, unsigned direction, MPoint point) override;
  LRESULT OnBaseMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;
  void SetControlFocus(int focus) override;
  void SetControlRect(const MRect& rect) override;

 private:
  struct Visible {
    int offset = 0;
    int first = 0;
    int last = -1;
  };
  // Visible rows for a count (the lock held or the count copied).
  Visible VisibleRows(int count) const;
  // The row under a window point among the rows on screen, or -1.
  int HitTest(MPoint point) const;
  // The bar's range and visibility follow the content height; the thumb is placed again.
  void UpdateScrollBar();
  // The delay editor's rectangle for a row, in window coordinates.
  MRect EditRect(int index) const;
  bool InDelayColumn(MPoint point) const;
  int RowWidth() const;
  void DrawRow(cairo_t* cr, const RecordItem& item, const MRect& row, bool marked,
               ARGB outline) const;
  // Sets the hovered row; answers whether it changed.
  bool SetHover(int index);

  mutable std::mutex lock_;
  std::vector<std::unique_ptr<RecordItem>> records_;
  int item_height_ = kDefaultItemHeight;
  int hover_ = -1;
  int selected_ = -1;
  int edited_ = -1;
  ARGB hover_colour_;
  ARGB select_colour_;
  ARGB text_colour_normal_ = 0xFFFFFFFF;
  ARGB text_colour_marked_ = 0xFFFFFFFF;
  bool edit_enabled_ = true;
  std::unique_ptr<CEditWindow> editor_;
  MImageList* image_list_ = nullptr;
};
