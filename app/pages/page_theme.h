#pragma once
// The theme values every transparent area of the frame and the pages is drawn with.
#include "tessel/core/colour.h"

// 50 percent of the theme's area colour (COLORREF).
inline constexpr int kAreaAlpha = 50;
inline constexpr COLORREF kAreaColour = 0x251305;
