#pragma once
// CDeviceCtrl: the device list. One row per known device: connected ones first, then the
// offline ones greyed; a click on a shown row makes it the current device and reports code 1
// with the row's index. With no device connected the list shows nothing at all.
//
// The worker sets the device states while the window's thread paints and routes the pointer:
// the rows and the indices are guarded by the row lock, which is never held while a
// notification or a redraw request goes out.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tessel/core/export.h"
#include "tessel/core/mcontrol_font.h"

// Row states.
enum DeviceRowState : int {
  DEVICE_HIDDEN = 0,
  DEVICE_CONNECTED = 1,
  DEVICE_OFFLINE = 2,
};

struct DeviceRow {
  std::wstring name;
  int data1 = 0;  // kept for the owner
  int data2 = 0;
  int type = 0;  // the key by which the owner addresses the row
  int state = DEVICE_HIDDEN;
  bool list_offline = false;  // listed (greyed) while not connected
  MRect rect;                 // where the last paint drew it, relative to the control
  bool drawn = false;         // the last paint drew it (only such rows take clicks)
};

class TESSEL_API CDeviceCtrl : public MControlFont {
 public:
  static constexpr int kRowHeight = 38;
  static constexpr int kRowPitch = 50;
  static constexpr int kFrameCorner = 12;
  static constexpr ARGB kOfflineText = 0xFF808080;

  CDeviceCtrl(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
              int visible = 1, int enabled = 1);
  ~CDeviceCtrl() override;

  // Appends a row: offline (listed greyed) with the flag, else hidden until its state is set.
  // No redraw.
  void AddDevice(const std::wstring& name, int data1, int data2, int type, bool list_offline);
  // The first row of the type takes the state; a shown state also makes it the current row.
  // The connected rows are counted again; redraws.
  void SetDeviceState(int type, int state);
  // Hides every row (the connected count becomes 0); redraws.
  void ResetAllState();
  // The current row's type; 0 without a current row or with no device connected.
  int GetCurDeviceType() const;
  int GetConnectCount() const;
  // Removes every row; redraws.
  void ClearList();
  int GetHoverRow() const;
  int GetCurRow() const;
  size_t GetRowCount() const;
  // A copy of a row (a default row for a bad index).
  DeviceRow GetRow(int index) const;

  // ---- Overrides ------------------------------------------------------------------------------
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  int OnControlMouseMove(unsigned flags, MPoint point) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlLButtonUp(unsigned flags, MPoint point) override;

 protected:
  void BuildCache(cairo_t* cache, cairo_t* target) override;

 private:
  // Draws every row in the state from the box's top down; answers the next box top.
  int DrawRows(cairo_t* cr, int state, int top);
  // The first drawn row under the point (parent coordinates), or -1; call under the lock.
  int RowAt(MPoint point) const;
  int CountConnected() const;
  void Redraw();

  mutable std::mutex rows_lock_;
  std::vector<std::unique_ptr<DeviceRow>> rows_;
  int connected_ = 0;
  int hover_ = -1;
  int current_ = -1;
};
