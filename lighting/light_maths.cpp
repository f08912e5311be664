/*
 * Converts the lighting page's inputs to stored values and back, with no windows or devices
 * involved. It turns channel texts into clamped numbers and 0x00BBGGRR colours, maps direction
 * buttons to stored values and back, fills a new profile's rows from mode descriptors, and places
 * picture keys in a colour table.
 */
#include "lighting/light_maths.h"

#include <cwctype>

#include "device/keyboard_model.h"
#include "protocol/family_table.h"

// Leading blanks and one sign are skipped, then digits are read up to the first non-digit; the cap
// keeps long digit strings from overflowing. "300px" gives {255, true}, "-7" gives {0, true}, "42"
// gives {42, false}, and "abc" or "" gives {0, false}.
ChannelValue ClampChannel(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && std::iswspace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  if (i >= text.size() || text[i] < L'0' || text[i] > L'9') return {};  // no number: 0, kept
  long long value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    value = value * 10 + (text[i] - L'0');
    if (value > 1'000'000) value = 1'000'000;  // far beyond 255 is all the same
  }
  if (negative) value = -value;
  if (value < 0) return {0, true};
  if (value > 255) return {255, true};
  return {static_cast<int>(value), false};
}

// Red 255, green 128, blue 0 gives 0x0080FF. A channel of 256 masks to 0.
uint32_t ColourFromChannels(int red, int green, int blue) {
  return (static_cast<uint32_t>(red) & 0xFF) | ((static_cast<uint32_t>(green) & 0xFF) << 8) |
         ((static_cast<uint32_t>(blue) & 0xFF) << 16);
}

uint32_t ColourFromEdits(const std::wstring& red, const std::wstring& green,
                         const std::wstring& blue) {
  return ColourFromChannels(ClampChannel(red).value, ClampChannel(green).value,
                            ClampChannel(blue).value);
}

int ChannelOf(uint32_t colour, int channel) {
  return static_cast<int>((colour >> (8 * channel)) & 0xFF);
}

int DirectionValue(int deviceType, DirectionButton button) {
  switch (button) {
    case DirectionButton::kLeft: return 1;
    case DirectionButton::kRight:
      // On report-7 keyboards, right and up therefore both store 2, and left and down both store
      // 1.
      return FamilyOf(deviceType).family == CommandFamily::Report7 ? 2 : 0;
    case DirectionButton::kUp: return 2;
    case DirectionButton::kDown: return 1;
    case DirectionButton::kNone: break;
  }
  return 0;
}

DirectionShown DirectionButtons(int caps, int direction) {
  DirectionShown shown;
  if (caps & LIGHT_CAP_DIR_LR) {
    shown.label = shown.leftRight = true;
    // Any value but 1 checks right, and any value but 2 checks down, so a stored 0 shows as right
    // or down.
    shown.checked = direction == 1 ? DirectionButton::kLeft : DirectionButton::kRight;
  } else if (caps & LIGHT_CAP_DIR_UD) {
    shown.label = shown.upDown = true;
    shown.checked = direction == 2 ? DirectionButton::kUp : DirectionButton::kDown;
  }
  return shown;
}

LightData DefaultLightRow(const KeyboardModel& model, const LightModeDescriptor& mode,
                          int profile) {
  LightData row;
  row.profile = profile;
  row.name = mode.name;
  row.mode = mode.mode;
  row.brightness = model.defaultBrightness;
  row.speed = model.defaultSpeed;
  row.direction = DirectionValue(model.device_type, DirectionButton::kRight);
  row.colorful = 1;
  row.colorindex = kColourfulPreset;
  row.color_value = static_cast<int32_t>(kDefaultLightColour);
  row.config_func = mode.attribute;
  row.reserved = 0;
  row.status = 0;
  return row;
}

ColourTable BuildColourTable(const std::vector<KeyColour>& keys,
                             const std::map<int, int>& lightIndexByCode) {
  ColourTable table;
  for (const KeyColour& key : keys) {
    int index = 0;
    // With an empty map every key goes to index 0, so the last key's colour is the one left there.
    if (!lightIndexByCode.empty()) {
      auto found = lightIndexByCode.find(key.keyCode);
      // A key the map does not list is skipped.
      if (found == lightIndexByCode.end()) continue;
      index = found->second;
    }
    table.Set(index, key.colour);  // refuses indices outside the table
  }
  return table;
}
