#pragma once
// The tray icon of this desktop: a StatusNotifierItem on the session bus, showing the program's
// icon (the program folder's icon file, also offered by name for hosts that look it up).
#include <memory>

#include "platform/tray_icon.h"

// The program's icon file in the program folder (the window's icon too).
inline constexpr wchar_t kProgramIconFile[] = L"Vantor.ico";

std::unique_ptr<TrayIcon> MakeDesktopTray();
