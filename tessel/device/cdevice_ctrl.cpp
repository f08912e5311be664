/*
 * Keeps the device rows in a list and turns their states into a painted list and pointer hits. A
 * worker thread calls AddDevice and SetDeviceState, which change rows, the connected count and the
 * current index under rows_lock_. They then ask for a redraw. On the window's thread, BuildCache
 * lays the rows out (connected first, then offline) and records each row's rect and drawn flag.
 * RowAt later tests those recorded rects, so a row takes clicks only once a paint has drawn it.
 * Each redraw request and notification goes out after the lock is released.
 */
#include "tessel/device/cdevice_ctrl.h"

#include "tessel/controls/control_creator.h"
#include "tessel/core/control_factory.h"
#include "tessel/core/render.h"

namespace {
// Registers a creator for this name with the control factory, so the class can be built from its
// name.
const ControlRegistrar kRegistrar(L"CDeviceCtrl", &CreateTitled<CDeviceCtrl>);
}  // namespace

CDeviceCtrl::CDeviceCtrl(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
                         int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  // The skin strip holds two pictures side by side: DrawRows gives picture 1 to connected rows and
  // picture 0 to offline ones.
  image_count_ = 2;
  h_align_ = 1;
}

CDeviceCtrl::~CDeviceCtrl() {
  std::lock_guard guard(rows_lock_);
  rows_.clear();
}

// ---- Rows ---------------------------------------------------------------------------------------

void CDeviceCtrl::AddDevice(const std::wstring& name, int data1, int data2, int type,
                            bool list_offline) {
  auto row = std::make_unique<DeviceRow>();
  row->name = name;
  row->data1 = data1;
  row->data2 = data2;
  row->type = type;
  row->list_offline = list_offline;
  // A flagged row is listed greyed at once; any other row stays out of the list until
  // SetDeviceState gives it a shown state.
  row->state = list_offline ? DEVICE_OFFLINE : DEVICE_HIDDEN;
  std::lock_guard guard(rows_lock_);
  rows_.push_back(std::move(row));
}

// Reads rows_ without locking, so callers must already hold rows_lock_, as SetDeviceState and
// ResetAllState do.
int CDeviceCtrl::CountConnected() const {
  int count = 0;
  for (const auto& row : rows_)
    if (row->state == DEVICE_CONNECTED) ++count;
  return count;
}

void CDeviceCtrl::SetDeviceState(int type, int state) {
  {
    std::lock_guard guard(rows_lock_);
    // Only the first row of the type changes; an unknown type changes no row, but the count below
    // is still refreshed. Example: rows of types {5, 7} and SetDeviceState(7, DEVICE_CONNECTED)
    // give row 1 connected, current_ 1, connected_ 1.
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i]->type != type) continue;
      rows_[i]->state = state;
      if (state != DEVICE_HIDDEN) current_ = static_cast<int>(i);
      break;
    }
    connected_ = CountConnected();
  }
  // Called after the lock is released, because the paint it leads to runs BuildCache, which takes
  // rows_lock_ itself.
  Redraw();
}

void CDeviceCtrl::ResetAllState() {
  {
    std::lock_guard guard(rows_lock_);
    for (auto& row : rows_) row->state = DEVICE_HIDDEN;
    // Counted again at once: a hidden row must not stay the answer of GetCurDeviceType.
    connected_ = CountConnected();
  }
  Redraw();
}

int CDeviceCtrl::GetCurDeviceType() const {
  std::lock_guard guard(rows_lock_);
  // After ClearList current_ is -1, and after ResetAllState connected_ is 0; both cases answer 0.
  if (connected_ == 0 || current_ < 0 || current_ >= static_cast<int>(rows_.size())) return 0;
  return rows_[current_]->type;
}

int CDeviceCtrl::GetConnectCount() const {
  std::lock_guard guard(rows_lock_);
  return connected_;
}

void CDeviceCtrl::ClearList() {
  {
    std::lock_guard guard(rows_lock_);
    rows_.clear();
    connected_ = 0;
    hover_ = -1;
    current_ = -1;
  }
  Redraw();
}

int CDeviceCtrl::GetHoverRow() const {
  std::lock_guard guard(rows_lock_);
  return hover_;
}

int CDeviceCtrl::GetCurRow() const {
  std::lock_guard guard(rows_lock_);
  return current_;
}

size_t CDeviceCtrl::GetRowCount() const {
  std::lock_guard guard(rows_lock_);
  return rows_.size();
}

// The row is returned by value under the lock, so the caller keeps a stable copy while the worker
// goes on changing the list.
DeviceRow CDeviceCtrl::GetRow(int index) const {
  std::lock_guard guard(rows_lock_);
  if (index < 0 || index >= static_cast<int>(rows_.size())) return DeviceRow();
  return *rows_[index];
}

void CDeviceCtrl::Redraw() {
  // Marks the cached picture stale so the next paint calls BuildCache again instead of reusing old
  // pixels.
  cache_valid_ = 0;
  UpdateControl(1);
}

// ---- Drawing ------------------------------------------------------------------------------------

void CDeviceCtrl::DrawControl(cairo_t* cr, const MRect& paint) { DrawThroughCache(cr, paint); }

void CDeviceCtrl::BuildCache(cairo_t* cache, cairo_t*) {
  std::lock_guard guard(rows_lock_);
  // Flags are cleared first so a row that this paint leaves out (hidden, or everything with
  // nothing connected) stops taking clicks in RowAt.
  for (auto& row : rows_) row->drawn = false;
  if (connected_ <= 0) return;
  // Offline rows continue below the last connected row, at the top that DrawRows returns.
  const int top = DrawRows(cache, DEVICE_CONNECTED, 0);
  DrawRows(cache, DEVICE_OFFLINE, top);
}

int CDeviceCtrl::DrawRows(cairo_t* cr, int state, int top) {
  const int pictures = image_count_ > 0 ? image_count_ : 1;
  // pw is the width of one picture in the horizontal strip. Example: a 200-pixel-wide image with 2
  // pictures gives pw 100, so connected rows take x 100..200.
  const int pw = image_ != nullptr ? image_width_ / pictures : 0;
  const int picture = state == DEVICE_CONNECTED && pictures > 1 ? 1 : 0;
  const ARGB text = state == DEVICE_CONNECTED ? text_colour_ : kOfflineText;
  for (auto& row : rows_) {
    if (row->state != state) continue;
    // Rows are 38 high on a 50-pixel pitch, so the second row drawn spans 50..88. The rect is
    // relative to the control.
    row->rect = MRect(0, top, rect_.Width(), top + kRowHeight);
    row->drawn = true;
    if (pw > 0)
      MRender::DrawImageFrame(cr, image_, row->rect, picture * pw, 0, pw, image_height_,
                              kFrameCorner);
    MRender::DrawString(cr, row->name, row->rect, GetGDIFont(), text, 1, 4, false);
    top += kRowPitch;
  }
  return top;
}

// ---- Pointer ------------------------------------------------------------------------------------

int CDeviceCtrl::RowAt(MPoint point) const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    const DeviceRow& row = *rows_[i];
    // Stored rects are relative to the control, so they are moved by the control's origin before
    // being tested against the point, which is in parent coordinates.
    if (row.drawn && row.state != DEVICE_HIDDEN &&
        row.rect.Offset(rect_.left, rect_.top).Contains(point))
      return static_cast<int>(i);
  }
  return -1;
}

int CDeviceCtrl::OnControlMouseMove(unsigned, MPoint point) {
  if (!enabled_) return 0;
  const bool inside = rect_.Contains(point);
  int before = -1;
  int now = -1;
  {
    std::lock_guard guard(rows_lock_);
    before = hover_;
    if (inside) {
      // The row under the pointer stays the hover while it still lies there; otherwise the rows
      // are searched again.
      const bool keep =
          hover_ >= 0 && hover_ < static_cast<int>(rows_.size()) && RowAt(point) == hover_;
      if (!keep) hover_ = RowAt(point);
    } else {
      hover_ = -1;
    }
    now = hover_;
  }
  if (manager_ != nullptr && (before != now || now >= 0))
    manager_->SetCursor(now >= 0 ? CursorKind::kHand : CursorKind::kArrow);
  // Hover does not change the cached rows, so only a repaint is asked for and the cache stays
  // valid.
  if (before != now) UpdateControl(0);
  return inside ? 1 : 0;
}

int CDeviceCtrl::OnControlLButtonDown(unsigned, MPoint point) {
  if (!enabled_ || !rect_.Contains(point)) return 0;
  int chosen = -1;
  {
    std::lock_guard guard(rows_lock_);
    // A row hidden since the pointer found it is not chosen any more.
    if (hover_ >= 0 && RowAt(point) == hover_) current_ = chosen = hover_;
  }
  // The index goes out after the lock is released; a click inside the control but off every row is
  // still consumed.
  if (chosen >= 0) SendMessageW(FSN_LBUTTONDOWN, static_cast<WPARAM>(chosen), 0);
  return 1;
}

// Consumes the release while enabled; choosing a row happens on the press.
int CDeviceCtrl::OnControlLButtonUp(unsigned, MPoint) { return enabled_ ? 1 : 0; }
