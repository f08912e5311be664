#pragma once
// The colour a window last painted at a point, for the colour pickers.
#include "tessel/core/colour.h"
#include "tessel/core/control_host.h"
#include "tessel/core/geometry.h"

// The pixel of the host's last painted frame at the point (window client coordinates),
// un-premultiplied, as COLORREF; fallback without a painted frame or outside it.
COLORREF PaintedColourAt(const ControlHost* host, MPoint point, COLORREF fallback);
