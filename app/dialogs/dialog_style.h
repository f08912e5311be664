#pragma once
// What the program's small dialogs share: their window style and the language texts.
#include <cstdint>
#include <string>

#include "platform/language_text.h"

// WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN.
inline constexpr uint32_t kDialogWindowStyle = 0x96000000u;

// A text of the program's dialog section in the current language.
inline std::wstring DialogText(int id) { return LoadText(kDialogTexts, id); }
