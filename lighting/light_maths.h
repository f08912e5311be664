#pragma once
// The lighting page's arithmetic, free of windows and devices: colours from the channel
// edits, the edits' clamping, the stored direction values, a new profile's lighting rows,
// which direction buttons a mode shows, and the per-key colour table.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "device/light_mode_descriptor.h"
#include "lighting/light_view.h"
#include "protocol/colour_table.h"
#include "store/records.h"

struct KeyboardModel;

// The colour used where a mode has no colour of its own yet, and the colourful preset.
inline constexpr uint32_t kDefaultLightColour = 0x0000FF;  // red, 0x00BBGGRR
inline constexpr int kColourfulPreset = 7;

// The value of a channel edit: the decimal number its text starts with (0 when it starts
// with none), clamped to 0-255. `rewrite` is set when the edit must show the clamped value.
struct ChannelValue {
  int value = 0;
  bool rewrite = false;
};
ChannelValue ClampChannel(const std::wstring& text);

// 0x00BBGGRR from three channel values (each taken modulo 256).
uint32_t ColourFromChannels(int red, int green, int blue);
// The colour of the three edits' texts (a text without a number reads 0).
uint32_t ColourFromEdits(const std::wstring& red, const std::wstring& green,
                         const std::wstring& blue);
// Channel 0 red, 1 green, 2 blue of a 0x00BBGGRR colour.
int ChannelOf(uint32_t colour, int channel);

// The direction value stored for a button: left 1; right 2 on report-7 keyboards and 0 on
// the others; up 2; down 1.
int DirectionValue(int deviceType, DirectionButton button);

// The direction controls of a mode: left/right wins when a mode claims both pairs.
DirectionShown DirectionButtons(int caps, int direction);

// The row a new profile gets for a mode.
LightData DefaultLightRow(const KeyboardModel& model, const LightModeDescriptor& mode, int profile);

// The colour table of the keys: each colour at its key's light index. An empty map puts
// every key at index 0; a key missing from a non-empty map, or at an index of 200 or more,
// is left out.
ColourTable BuildColourTable(const std::vector<KeyColour>& keys,
                             const std::map<int, int>& lightIndexByCode);
