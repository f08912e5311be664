#pragma once
// BatteryCtrl: the battery gauge of the caption. A frame picture, up to four level segments
// cut from the level picture (a red bar below 25 percent) and a charging mark beside it.
//
// The worker's status poll calls SetBatteryInfo while the window's thread paints: the level
// and the charging flag are stored under the control's lock, painting reads one consistent
// pair, and the redraw is only requested (never painted) from the calling thread.
#include <memory>
#include <mutex>
#include <string>

#include "tessel/core/export.h"
#include "tessel/core/image.h"
#include "tessel/core/mcontrol_font.h"

class TESSEL_API BatteryCtrl : public MControlFont {
 public:
  static constexpr ARGB kLowColour = 0xFFFF0000;
  // The charging mark's distance from the frame picture.
  static constexpr int kChargeGap = 5;

  BatteryCtrl(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
              int visible = 1, int enabled = 1);
  ~BatteryCtrl() override;

  // The frame picture from the skin folder; answers whether it loaded.
  int SetImage(const std::wstring& file_name, int count) override;
  using MControlFont::SetImage;
  // The level and charging pictures from the skin folder; answers 1.
  int SetBatteryIcon(const std::wstring& level_file, const std::wstring& charge_file);
  // Any thread: stores the level (percent) and the charging flag, and asks for a redraw when
  // either changed.
  void SetBatteryInfo(int level, int charging);
  int GetLevel() const;
  int GetCharging() const;
  // Where the segments sit: width and pitch of one segment (from the level picture).
  int SegmentWidth() const;
  // How many level segments a level shows (0 for the red bar or nothing).
  static int SegmentsFor(int level);

  // ---- Overrides ------------------------------------------------------------------------------
  // The base's, then the window's fast timer.
  void InitControl(ControlHost* manager) override;
  void DrawControl(cairo_t* cr, const MRect& paint) override;

 protected:
  void BuildCache(cairo_t* cache, cairo_t* target) override;

 private:
  void DrawLevel(cairo_t* cr, int level) const;

  mutable std::mutex info_lock_;  // guards level_ and charging_
  int level_ = 100;
  int charging_ = 0;
  std::unique_ptr<MImage> frame_;
  std::unique_ptr<MImage> level_picture_;
  std::unique_ptr<MImage> charge_picture_;
  ControlHost* timer_host_ = nullptr;
};
