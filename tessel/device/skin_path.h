#pragma once
// Skin file names as the program and the layouts write them ("icon\\tab_home.png",
// "icon//icon_pc.png") turned into paths under the skin folder.
#include <algorithm>
#include <string>

#include "tessel/core/image.h"

// Backslashes become '/'; an absolute path stays as it is, any other name goes under the skin
// folder (doubled separators are harmless on every platform we build for).
inline std::wstring SkinFilePath(const std::wstring& name) {
  std::wstring path = name;
  std::replace(path.begin(), path.end(), L'\\', L'/');
  return !path.empty() && path[0] == L'/' ? path : TesselSkinFolder() + path;
}
