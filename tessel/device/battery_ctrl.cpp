#include "tessel/device/battery_ctrl.h"

#include "tessel/controls/control_creator.h"
#include "tessel/core/control_factory.h"
#include "tessel/core/render.h"
#include "tessel/device/skin_path.h"

namespace {

const ControlRegistrar kRegistrar(L"BatteryCtrl", &CreateTitled<BatteryCtrl>);

// The segments start 3 pixels into the frame; the red bar one pixel further.
constexpr int kSegmentLeft = 3;
constexpr int kLowLeft = 4;
constexpr int kLowTop = 3;

}  // namespace

BatteryCtrl::BatteryCtrl(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title,
                         int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  font_size_ = 14;
}

BatteryCtrl::~BatteryCtrl() {
  // The fast-timer thread may be inside a tick: leaving its list waits for the tick to end.
  // A manager that went first (its dialog was destroyed while this control waited for a
  // postponed deletion) took its timer list with it and is forgotten: nothing to leave.
  if (timer_host_ != nullptr && timer_host_ == GetManager()) timer_host_->DeleteFSTimer(this);
}

void BatteryCtrl::InitControl(ControlHost* manager) {
  MControlFont::InitControl(manager);
  if (manager != nullptr && manager != timer_host_) {
    AddMTimer();
    timer_host_ = manager;
  }
}

// ---- Pictures and values ------------------------------------------------------------------------

int BatteryCtrl::SetImage(const std::wstring& file_name, int) {
  frame_ = MRender::LoadImageFromFile(SkinFilePath(file_name));
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
  return frame_ != nullptr ? 1 : 0;
}

int BatteryCtrl::SetBatteryIcon(const std::wstring& level_file, const std::wstring& charge_file) {
  level_picture_ = MRender::LoadImageFromFile(SkinFilePath(level_file));
  charge_picture_ = MRender::LoadImageFromFile(SkinFilePath(charge_file));
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
  return 1;
}

void BatteryCtrl::SetBatteryInfo(int level, int charging) {
  {
    std::lock_guard guard(info_lock_);
    if (level_ == level && charging_ == charging) return;
    level_ = level;
    charging_ = charging;
  }
  cache_valid_ = 0;
  UpdateControl(1);
}

int BatteryCtrl::GetLevel() const {
  std::lock_guard guard(info_lock_);
  return level_;
}

int BatteryCtrl::GetCharging() const {
  std::lock_guard guard(info_lock_);
  return charging_;
}

int BatteryCtrl::SegmentWidth() const {
  return level_picture_ != nullptr ? (level_picture_->Width() - 6) / 4 : 0;
}

int BatteryCtrl::SegmentsFor(int level) {
  if (level >= 75) return 4;
  if (level >= 50) return 3;
  if (level >= 25) return 2;
  return 0;
}

// ---- Drawing ------------------------------------------------------------------------------------

void BatteryCtrl::DrawControl(cairo_t* cr, const MRect& paint) { DrawThroughCache(cr, paint); }

void BatteryCtrl::BuildCache(cairo_t* cache, cairo_t* target) {
  int level = 0;
  int charging = 0;
  {
    std::lock_guard guard(info_lock_);
    level = level_;
    charging = charging_;
  }
  CopyTargetBelow(cache, target, 0);
  if (frame_ != nullptr)
    MRender::DrawImage(cache, frame_.get(), MRect(0, 0, frame_->Width(), frame_->Height()));
  DrawLevel(cache, level);
  if (charging == 1 && charge_picture_ != nullptr) {
    const int x = (frame_ != nullptr ? frame_->Width() : 0) + kChargeGap;
    const int y = (rect_.Height() - charge_picture_->Height()) / 2;
    MRender::DrawImage(cache, charge_picture_.get(),
                       MRect::FromXYWH(x, y, charge_picture_->Width(), charge_picture_->Height()));
  }
}

void BatteryCtrl::DrawLevel(cairo_t* cr, int level) const {
  if (level < 0 || level_picture_ == nullptr) return;
  const int s = SegmentWidth();
  const int p = s + 1;
  const int h = level_picture_->Height();
  if (s <= 0) return;
  const int segments = SegmentsFor(level);
  if (segments == 0) {
    MRender::DrawColor(cr, MRect::FromXYWH(kLowLeft, kLowTop, s, h - 5), kLowColour);
    return;
  }
  for (int i = 0; i < segments; ++i) {
    const int x = kSegmentLeft + i * p;
    // The fourth segment is cut from the columns 5 pixels further left in the picture.
    const int source = i == 3 ? x - 5 : x;
    MRender::DrawImage(cr, level_picture_.get(), MRect::FromXYWH(x, 0, s, h), source, 0, s, h);
  }
}
