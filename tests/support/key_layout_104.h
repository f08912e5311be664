#pragma once
// A model of 104 keys for the key rules' tests and benchmark: HID usages 4-107 at key table
// positions 0-103, each named "K<code>"; Esc (41) cannot be assigned on the Fn layer.
#include <string>

#include "device/keyboard_model.h"

inline constexpr int kLayout104FnLayerKey = 41;

inline KeyboardModel Layout104(int deviceType) {
  KeyboardModel model;
  model.device_type = deviceType;
  for (int i = 0; i < 104; ++i) {
    LayoutKey key;
    key.code = 4 + i;
    key.name = L"K" + std::to_wstring(key.code);
    key.keyIndex = i;
    model.keys.push_back(key);
    model.keyIndexByCode[key.code] = i;
  }
  model.fnLayerDisabled[kLayout104FnLayerKey] = 1;
  return model;
}
