#pragma once
// A level meter the user sets by pressing: the level is the pressed point's share of the
// width, reported with code 2 and the level.
#include <string>

#include "tessel/core/export.h"
#include "tessel/core/mcontrol_font.h"

class TESSEL_API MLevelCtrl : public MControlFont {
 public:
  MLevelCtrl(MObject* parent, unsigned id, const MRect& rect, const std::wstring& title = L"",
             int visible = 1, int enabled = 1);
  ~MLevelCtrl() override;

  const wchar_t* GetClassNameW() const override { return L"MLevelCtrl"; }
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;

  // Clamped to 0..range; redraws, never notifies.
  void SetLevelValue(int level);
  int GetLevelValue() const { return level_; }
  // The highest level (at least 1); the level is clamped into it.
  void SetRangeValue(int range);
  int GetRangeValue() const { return range_; }

 private:
  int level_ = 0;
  int range_ = 10;
};
