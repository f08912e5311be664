#pragma once
// The window that shows an icon button's tips (a heading and two lines above a screen point).
// The buttons only know this interface: the tip window of the keyboard controls provides it
// by installing its maker when the library loads, so the same kind of window shows the tips
// of the keyboard picture's keys and of the icon buttons.
#include <memory>
#include <string>

#include "tessel/core/export.h"
#include "tessel/core/geometry.h"
#include "tessel/core/native_messages.h"

class TESSEL_API TipBalloon {
 public:
  virtual ~TipBalloon() = default;
  // Shows the texts centred above the screen point, in a window owned by `owner` that never
  // takes the activation; false when the window could not be made.
  virtual bool ShowTips(HWND owner, const std::wstring& heading, const std::wstring& line1,
                        const std::wstring& line2, MPoint screen) = 0;
  virtual void HideTips() = 0;
};

using TipBalloonMaker = std::unique_ptr<TipBalloon> (*)();

// Installs the maker of tip windows; answers the one it replaces.
TESSEL_API TipBalloonMaker SetTipBalloonMaker(TipBalloonMaker maker);
// A new tip window from the installed maker; null when none is installed.
TESSEL_API std::unique_ptr<TipBalloon> MakeTipBalloon();
