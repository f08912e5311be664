#pragma once
// One key of the keyboard control: where it is on the keyboard picture, what is written on
// it, its tip texts, its selection marks, its colour and an optional icon.
#include <cstdint>
#include <memory>
#include <string>

#include "tessel/core/colour.h"
#include "tessel/core/geometry.h"
#include "tessel/core/image.h"

struct KEY_INFO {
  // Position in the key list when it was added.
  int index = 0;
  // The program's identifier of the key (its key code); every per-key operation looks it up.
  uint32_t key_value = 0;
  std::wstring label;        // drawn on the key
  std::wstring description;  // the longer name shown in the key's tip
  std::wstring tip_title;    // optional tip heading
  std::wstring tip_text;     // optional tip body
  MRect rect;                // in keyboard-picture coordinates
  int checked = 0;           // part of the current multi-selection
  int marked = 0;            // framed in red on the assignment page
  COLORREF colour = 0x00E1FF;
  std::unique_ptr<MImage> icon;  // optional picture drawn on the key
  int icon_width = 0;
  int icon_height = 0;
};
