#pragma once
// The hover balloon of the help and image buttons: shown with the button's title at a point
// of the window while the pointer is over the button, hidden when it leaves. Each button is
// the balloon's owner under a key of its own, so leaving one button never hides a balloon
// that another control shows meanwhile.
#include <string>

#include "tessel/core/geometry.h"

class MControl;

// inside: show the text (when not empty) at the client point with the type and mode;
// otherwise hide the balloon if this button still owns it.
void ShowButtonBalloon(MControl* button, bool inside, const std::wstring& text, MPoint client,
                       int type, int mode);
