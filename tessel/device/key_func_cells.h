#pragma once
// The built-in cells of the key function picker, in list order: 18 function icons above the
// 104 keys of a full keyboard.
#include <vector>

#include "tessel/core/geometry.h"

struct KeyFuncCellSpec {
  const wchar_t* text;  // key label; empty for the function cells
  const wchar_t* icon;  // skin file of a function cell; null for the key cells
  int code;
  MRect rect;  // relative to the picker
};

const std::vector<KeyFuncCellSpec>& BuiltInKeyFuncCells();
