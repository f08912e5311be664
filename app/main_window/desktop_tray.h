#pragma once
// The tray icon of this desktop: a StatusNotifierItem on the session bus, showing the program's
// icon (the program folder's icon file, also offered by name for hosts that look it up).
#include <memory>

#include "platform/tray_icon.h"

std::unique_ptr<TrayIcon> MakeDesktopTray();
