#pragma once
// Item ids of the main window's tab strip (the settings item sits at the strip's bottom).
inline constexpr int kTabHome = 0;
inline constexpr int kTabKeys = 1;
inline constexpr int kTabMacros = 2;
inline constexpr int kTabLighting = 3;
inline constexpr int kTabSettings = 5;
