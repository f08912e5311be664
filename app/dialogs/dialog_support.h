#pragma once
// What the program's small dialogs share: their window style, the language texts and the
// keeping of finished dialogs.
#include <cstdint>
#include <string>

#include "platform/language_text.h"

// WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN.
inline constexpr uint32_t kDialogWindowStyle = 0x96000000u;

// A text of the program's dialog section in the current language.
inline std::wstring DialogText(int id) { return LoadText(kDialogTexts, id); }

#include <memory>

class MDialog;

// A dialog shown from inside a control's notification outlives its window: the toolkit
// destroys the window's controls only once that notification has returned, and they still
// report to the dialog's paint manager then. A finished dialog is therefore handed here;
// it is deleted at once when nothing waits, else with the next dialog that finds the
// toolkit idle.
void RetireDialog(std::unique_ptr<MDialog> dialog);
