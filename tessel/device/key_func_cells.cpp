/*
 * Builds the fixed list of picker cells from two constant tables: function cells placed by their
 * index, and key cells placed by row, x extents and an optional two-row height. Build converts
 * both tables into KeyFuncCellSpec entries with rectangles relative to the picker.
 * BuiltInKeyFuncCells builds that list once and hands out the same vector afterwards.
 */
#include "tessel/device/key_func_cells.h"

namespace {

// One function cell: the skin file of its icon and the code it reports.
struct FunctionCell {
  const wchar_t* icon;
  int code;
};

// The function row: cell i from x = 50 i, 43 wide, 28 high.
constexpr FunctionCell kFunctions[] = {
    {L"icon//icon_pc.png", 249},           {L"icon//icon_cal.png", 242},
    {L"icon//icon_email.png", 240},        {L"icon//icon_multimedia.png", 232},
    {L"icon//icon_playpause.png", 238},    {L"icon//icon_stop.png", 236},
    {L"icon//icon_pre.png", 237},          {L"icon//icon_next.png", 239},
    {L"icon//icon_vol_down.png", 233},     {L"icon//icon_vol_up.png", 234},
    {L"icon//icon_vol_mute.png", 235},     {L"icon//icon_home.png", 241},
    {L"icon//icon_web_refresh.png", 246},  {L"icon//icon_web_stop.png", 245},
    {L"icon//icon_web_backward.png", 243}, {L"icon//icon_web_foreward.png", 244},
    {L"icon//icon_favorites.png", 248},    {L"icon//icon_web_search.png", 247},
};
constexpr int kFunctionPitch = 50;
constexpr int kFunctionWidth = 43;
// Every cell, function or key, is 28 pixels high.
constexpr int kCellHeight = 28;

// The tops of the six key rows; every key is 28 high, a tall key spans two rows.
constexpr int kRowTop[] = {38, 76, 109, 142, 175, 208};

// One key cell: its label, code, row index into kRowTop and x extents; a tall key reaches down
// through the next row.
struct KeyCell {
  const wchar_t* label;
  int code;
  int row;
  int left;
  int right;
  bool tall = false;
};

// Gaps in the x extents split the keyboard into blocks. Example: F4 ends at 231 and F5 starts at
// 260.
constexpr KeyCell kKeys[] = {
    // Row 0
    {L"Esc", 41, 0, 0, 36},
    {L"F1", 58, 0, 78, 114},
    {L"F2", 59, 0, 117, 153},
    {L"F3", 60, 0, 156, 192},
    {L"F4", 61, 0, 195, 231},
    {L"F5", 62, 0, 260, 296},
    {L"F6", 63, 0, 299, 335},
    {L"F7", 64, 0, 338, 374},
    {L"F8", 65, 0, 377, 413},
    {L"F9", 66, 0, 442, 478},
    {L"F10", 67, 0, 481, 517},
    {L"F11", 68, 0, 520, 556},
    {L"F12", 69, 0, 559, 595},
    {L"Print", 70, 0, 616, 652},
    {L"Scroll Lock", 71, 0, 655, 691},
    {L"Pause", 72, 0, 694, 730},
    // Row 1
    {L"~", 53, 1, 0, 36},
    {L"1", 30, 1, 39, 75},
    {L"2", 31, 1, 78, 114},
    {L"3", 32, 1, 117, 153},
    {L"4", 33, 1, 156, 192},
    {L"5", 34, 1, 195, 231},
    {L"6", 35, 1, 234, 270},
    {L"7", 36, 1, 273, 309},
    {L"8", 37, 1, 312, 348},
    {L"9", 38, 1, 351, 387},
    {L"0", 39, 1, 390, 426},
    {L"-", 45, 1, 429, 465},
    {L"=", 46, 1, 468, 504},
    {L"Back", 42, 1, 507, 595},
    {L"Ins", 73, 1, 616, 652},
    {L"Home", 74, 1, 655, 691},
    {L"PgUp", 75, 1, 694, 730},
    {L"NumLock", 83, 1, 750, 786},
    {L"/", 84, 1, 789, 825},
    {L"*", 85, 1, 828, 864},
    {L"-", 86, 1, 867, 903},
    // Row 2
    {L"Tab", 43, 2, 0, 75},
    {L"Q", 20, 2, 78, 114},
    {L"W", 26, 2, 117, 153},
    {L"E", 8, 2, 156, 192},
    {L"R", 21, 2, 195, 231},
    {L"T", 23, 2, 234, 270},
    {L"Y", 28, 2, 273, 309},
    {L"U", 24, 2, 312, 348},
    {L"I", 12, 2, 351, 387},
    {L"O", 18, 2, 390, 426},
    {L"P", 19, 2, 429, 465},
    {L"[", 47, 2, 468, 503},
    {L"]", 48, 2, 507, 542},
    {L"\\", 49, 2, 546, 595},
    {L"Del", 76, 2, 616, 652},
    {L"End", 77, 2, 655, 691},
    {L"PgDn", 78, 2, 694, 730},
    {L"7", 95, 2, 750, 786},
    {L"8", 96, 2, 789, 825},
    {L"9", 97, 2, 828, 864},
    {L"+", 87, 2, 867, 903, true},
    // Row 3
    {L"Caps", 57, 3, 0, 85},
    {L"A", 4, 3, 88, 124},
    {L"S", 22, 3, 127, 163},
    {L"D", 7, 3, 166, 202},
    {L"F", 9, 3, 205, 241},
    {L"G", 10, 3, 244, 280},
    {L"H", 11, 3, 283, 319},
    {L"J", 13, 3, 322, 358},
    {L"K", 14, 3, 361, 397},
    {L"L", 15, 3, 400, 436},
    {L";", 51, 3, 439, 475},
    {L"'", 52, 3, 478, 514},
    {L"Enter", 40, 3, 517, 595},
    {L"4", 92, 3, 750, 786},
    {L"5", 93, 3, 789, 825},
    {L"6", 94, 3, 828, 864},
    // Row 4
    {L"Shift", 225, 4, 0, 101},
    {L"Z", 29, 4, 104, 140},
    {L"X", 27, 4, 143, 179},
    {L"C", 6, 4, 182, 218},
    {L"V", 25, 4, 221, 257},
    {L"B", 5, 4, 260, 296},
    {L"N", 17, 4, 299, 335},
    {L"M", 16, 4, 338, 374},
    {L",<", 54, 4, 377, 413},
    {L".>", 55, 4, 416, 452},
    {L"/?", 56, 4, 455, 491},
    {L"Shift", 229, 4, 494, 595},
    {L"Up", 82, 4, 655, 691},
    {L"1", 89, 4, 750, 786},
    {L"2", 90, 4, 789, 825},
    {L"3", 91, 4, 828, 864},
    {L"Enter", 88, 4, 867, 903, true},
    // Row 5
    {L"Ctrl", 224, 5, 0, 50},
    {L"Win", 227, 5, 53, 103},
    {L"Alt", 226, 5, 106, 156},
    {L"Space", 44, 5, 159, 383},
    {L"Alt", 230, 5, 386, 436},
    {L"Win", 231, 5, 439, 489},
    {L"App", 101, 5, 492, 542},
    {L"Ctrl", 228, 5, 545, 595},
    {L"Left", 80, 5, 616, 652},
    {L"Down", 81, 5, 655, 691},
    {L"Right", 79, 5, 694, 730},
    {L"0", 98, 5, 750, 786},
    {L".", 99, 5, 789, 864},
};

std::vector<KeyFuncCellSpec> Build() {
  std::vector<KeyFuncCellSpec> cells;
  int i = 0;
  for (const FunctionCell& f : kFunctions) {
    // Example: the fourth function cell (i 3) spans x 150..193 and y 0..28.
    const int left = kFunctionPitch * i++;
    cells.push_back({L"", f.icon, f.code, MRect(left, 0, left + kFunctionWidth, kCellHeight)});
  }
  for (const KeyCell& k : kKeys) {
    const int top = kRowTop[k.row];
    // A tall key takes its bottom from the next row's top. Example: "+" in row 2 spans y 109..170
    // (142 + 28), while a plain row 2 key spans 109..137.
    const int bottom = kRowTop[k.tall ? k.row + 1 : k.row] + kCellHeight;
    cells.push_back({k.label, nullptr, k.code, MRect(k.left, top, k.right, bottom)});
  }
  return cells;
}

}  // namespace

const std::vector<KeyFuncCellSpec>& BuiltInKeyFuncCells() {
  // Built on the first call and kept for the program's life; C++ initializes a function-local
  // static once, even when several threads reach it first together.
  static const std::vector<KeyFuncCellSpec> cells = Build();
  return cells;
}
