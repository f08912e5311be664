/*
 * `OpenBusConnection` opens a client connection to a message bus, either at the given address or
 * at the one resolved for the bus type. It copies any GLib error message to the caller and keeps
 * the process alive when the connection closes. `QuitLoopOn` quits a main loop from inside its own
 * context, through a one-shot idle source.
 */
#include "platform/bus_connection.h"

GDBusConnection* OpenBusConnection(GBusType type, const std::string& address,
                                   std::string* error) {
  GError* failure = nullptr;
  // An empty address asks GLib for the bus type's address; a given address is copied so that both
  // cases are freed alike.
  gchar* where = address.empty() ? g_dbus_address_get_for_bus_sync(type, nullptr, &failure)
                                 : g_strdup(address.c_str());
  GDBusConnection* connection = nullptr;
  if (where != nullptr) {
    connection = g_dbus_connection_new_for_address_sync(
        where,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &failure);
    g_free(where);
  }
  // The error may come from either step; its message is copied before it is freed.
  if (failure != nullptr) {
    if (error) *error = failure->message;
    g_error_free(failure);
  }
  // Without this, closing the connection would end the process.
  if (connection != nullptr) g_dbus_connection_set_exit_on_close(connection, FALSE);
  return connection;
}

void QuitLoopOn(GMainContext* context, GMainLoop* loop) {
  GSource* quit = g_idle_source_new();
  // Returning G_SOURCE_REMOVE makes the quit run once, during the context's next idle dispatch.
  g_source_set_callback(
      quit,
      [](gpointer data) {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return G_SOURCE_REMOVE;
      },
      loop, nullptr);
  g_source_attach(quit, context);
  // The attached context keeps its own reference to the source.
  g_source_unref(quit);
}
