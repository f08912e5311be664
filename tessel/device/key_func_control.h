#pragma once
// KeyFuncControl: the key function picker. A fixed panel of 122 cells, a row of 18 media and
// application functions drawn as icons above a full 104-key keyboard drawn as labelled cells.
// The user clicks what a device key shall send; the program reads the clicked cell
// (GetCurItemData) and marks the cell of the current assignment (SetItemCheckByItemData).
//
// Cell codes: 1 to 231 are keys (USB HID usage ids), 232 and above functions; only function
// cells show a tooltip, and only once the program gave them a text (SetItemDesc).
//
// The cell lock guards the cell list for every walk (drawing, hit-testing, the setters and
// getters); it is never held while a notification or a redraw request goes out.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tessel/core/export.h"
#include "tessel/core/image.h"
#include "tessel/core/mpanel.h"

// One cell of the picker.
struct KeyFuncItem {
  std::wstring text;  // tooltip of a function cell, label of a key cell
  int code = 0;
  int reserved1 = 0;
  int reserved2 = 0;
  std::unique_ptr<MImage> icon;  // function cells; null when the file did not load
  MRect rect;                    // relative to the picker's top-left corner
  // The label's size in pixels once shrunk to fit the cell, for the font size it was fitted
  // to (0: not fitted yet).
  int fitted_for = 0;
  int fitted_size = 0;
};

class TESSEL_API KeyFuncControl : public MPanel {
 public:
  // Cells wider than this get their picture as a nine-grid, narrower ones stretched.
  static constexpr int kStretchLimit = 60;
  static constexpr int kFrameCorner = 8;
  static constexpr int kIconSide = 20;
  // Codes above this are function cells (the only ones with tooltips).
  static constexpr int kLastKeyCode = 231;

  KeyFuncControl(MObject* parent, unsigned id, const MRect& rect, int visible = 1);
  ~KeyFuncControl() override;

  // ---- Cells ----------------------------------------------------------------------------------
  // Replaces the cells with the 122 built-in ones; icons load from the skin folder (a file
  // that does not load leaves its cell without an icon).
  void InitItemInfo();
  // Frees every cell; the hover, current and checked indices stay as they are.
  void ClearItems();
  // The first cell with the code gets the text.
  void SetItemDesc(int code, const std::wstring& text);
  // Clears the checked and current cells; a non-zero code then checks the first cell whose
  // code and reserved values all match. Redraws.
  void SetItemCheckByItemData(int code, int reserved1, int reserved2);
  // The current (last clicked) cell's values: false, with every output unchanged, when there
  // is none. The first output is never written.
  bool GetCurItemData(int* unused, int* code, int* reserved1, int* reserved2,
                      std::wstring* text) const;
  size_t GetItemCount() const;
  // A cell's rectangle relative to the picker (empty for a bad index).
  MRect GetItemRect(int index) const;
  // A cell's code (0 for a bad index) and whether its icon loaded.
  int GetItemCode(int index) const;
  bool HasItemIcon(int index) const;
  int GetHoverIndex() const { return hover_; }
  int GetCurIndex() const { return current_; }
  int GetCheckIndex() const { return checked_; }
  // The picture a cell shows now: 0 normal, 1 pointer over it, 2 checked or current.
  int PictureOf(int index) const;

  // ---- Overrides ------------------------------------------------------------------------------
  void InitControl(ControlHost* manager) override;
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  // The scroll bars, whenever they are shown.
  void DrawSubControls(cairo_t* cr, const MRect& paint) override;
  // Every notification of the scroll bars goes to the parent unchanged.
  LRESULT OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;
  // A moved scroll bar thumb also redraws the cells.
  LRESULT OnBaseMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override;
  // The wheel does nothing here, but is consumed.
  int OnControlScroll(int type, unsigned direction, MPoint point) override;
  int OnControlMouseMove(unsigned flags, MPoint point) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlLButtonUp(unsigned flags, MPoint point) override;

 protected:
  void BuildCache(cairo_t* cache, cairo_t* target) override;

 private:
  // How far the cells are moved up: the vertical scroll offset.
  int ScrollY() const;
  // A cell's rectangle where the pointer meets it (parent coordinates); call under the lock.
  MRect CellOnParent(const KeyFuncItem& item) const;
  // The first cell under the point, or -1; call under the lock.
  int CellAt(MPoint point) const;
  void DrawCell(cairo_t* cr, KeyFuncItem& item, int picture, int dy);
  // The control's font, smaller where the label would not fit its cell ("Scroll Lock").
  MFont LabelFont(KeyFuncItem& item);
  void Redraw();

  mutable std::mutex cells_lock_;
  std::vector<std::unique_ptr<KeyFuncItem>> cells_;
  int hover_ = -1;
  int current_ = -1;
  int checked_ = -1;
  int shown_tip_ = -1;  // the cell whose tooltip is up
};
