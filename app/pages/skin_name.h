#pragma once
// Skin file names as the program's texts write them ("icon\\mode_usb.png") turned into the
// skin folder's own form ("icon/mode_usb.png").
#include <algorithm>
#include <string>

inline std::wstring SkinFileName(std::wstring name) {
  std::replace(name.begin(), name.end(), L'\\', L'/');
  return name;
}
