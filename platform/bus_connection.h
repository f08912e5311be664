#pragma once
// What the program's D-Bus clients share: a private connection to a message bus, and ending a
// GLib main loop that runs on another thread.
#include <gio/gio.h>

#include <string>

// A connection of its own (not GLib's shared singleton) to the bus at `address`, or to the
// bus of `type` when the address is empty (which honours DBUS_SESSION_BUS_ADDRESS and
// DBUS_SYSTEM_BUS_ADDRESS). Closing it does not end the process. Null when the bus cannot be
// reached; `error` (optional) then says why.
GDBusConnection* OpenBusConnection(GBusType type, const std::string& address,
                                   std::string* error = nullptr);

// Asks `loop`, running on `context` on another thread, to return; any thread.
void QuitLoopOn(GMainContext* context, GMainLoop* loop);
