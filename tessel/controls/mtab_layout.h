#pragma once
// MTabLayout: the page panel of a tab. Its children are created with the panel factory, and
// its run timer is on, so children that run a timer get the window's fast-timer ticks.
#include "tessel/core/export.h"
#include "tessel/core/mpanel.h"

class TESSEL_API MTabLayout : public MPanel {
 public:
  MTabLayout(MObject* parent, unsigned id, const MRect& rect, int visible = 1);
  ~MTabLayout() override;
};
