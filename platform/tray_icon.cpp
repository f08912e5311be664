/*
 * MakeTrayIcon always returns a NullTrayIcon, so no icon is ever shown.
 */
#include "platform/tray_icon.h"

std::unique_ptr<TrayIcon> MakeTrayIcon() { return std::make_unique<NullTrayIcon>(); }
