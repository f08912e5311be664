/*
 * Plays the desktop's part of a tray icon on the session bus. A worker thread makes its own main
 * context and connection, exports a watcher object and claims the watcher's well-known name. The
 * watcher records the service an item registers and reports whether a host is present. The
 * constructor blocks until the name is won or lost. The test thread then uses the same connection,
 * as a panel would, to read item properties, call item methods and fetch the menu layout. The
 * destructor quits the worker's loop and joins the thread; Run then releases the name, unexports
 * and closes the connection.
 */
#pragma once
// The desktop's side of a tray on the test session bus: the StatusNotifierWatcher an item
// registers with, and the host (panel) that reads the item, clicks it and opens its menu. Runs
// its own connection on a thread of its own.
#include <gio/gio.h>

#include "platform/bus_connection.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace test_support {

inline constexpr const char* kWatcherXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>)xml";

class FakeDesktop {
 public:
  // host_present_ is set before the thread starts, because the watcher's property answer reads it.
  explicit FakeDesktop(bool host_present) : host_present_(host_present) {
    thread_ = std::thread([this] { Run(); });
    std::unique_lock guard(lock_);
    // ready_ is set once the name is acquired or lost, or at once when no connection or node could
    // be made, so Owned() is settled when the constructor returns.
    changed_.wait(guard, [this] { return ready_; });
  }
  ~FakeDesktop() {
    QuitLoopOn(context_, loop_);
    thread_.join();
  }

  bool Owned() const { return owned_; }
  std::string Registered() {
    std::lock_guard guard(lock_);
    return registered_;
  }
  // A panel starts: the watcher says so.
  void HostArrives() {
    // Set before the signal goes out, so a client that re-reads IsStatusNotifierHostRegistered on
    // the signal sees true.
    host_present_ = true;
    g_dbus_connection_emit_signal(connection_, nullptr, "/StatusNotifierWatcher",
                                  "org.kde.StatusNotifierWatcher", "StatusNotifierHostRegistered",
                                  nullptr, nullptr);
  }

  GVariant* ItemProperty(const std::string& service, const char* interface, const char* name) {
    // Menu properties live on /MenuBar, and every other interface on /StatusNotifierItem.
    const char* path =
        std::string(interface) == "com.canonical.dbusmenu" ? "/MenuBar" : "/StatusNotifierItem";
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, service.c_str(), path, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", interface, name), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
        5000, nullptr, nullptr);
    // A failed or timed-out call (5000 ms) yields nullptr. Otherwise the caller owns the unboxed
    // value and must unref it.
    if (reply == nullptr) return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
  }
  std::string ItemString(const std::string& service, const char* name) {
    GVariant* value = ItemProperty(service, "org.kde.StatusNotifierItem", name);
    if (value == nullptr) return "<missing>";
    std::string text;
    // Strings and object paths come back bare. Any other type comes back in GVariant text form
    // without type annotations, for example an int32 as 5.
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ||
        g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH)) {
      text = g_variant_get_string(value, nullptr);
    } else {
      gchar* printed = g_variant_print(value, FALSE);
      text = printed;
      g_free(printed);
    }
    g_variant_unref(value);
    return text;
  }
  bool Call(const std::string& service, const char* path, const char* interface,
            const char* method, GVariant* parameters, GVariant** answer = nullptr) {
    GVariant* reply =
        g_dbus_connection_call_sync(connection_, service.c_str(), path, interface, method,
                                    parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
                                    nullptr);
    // Returns false when the call fails. On success the reply goes to answer, which the caller
    // must unref, or it is released here.
    if (reply == nullptr) return false;
    if (answer != nullptr) {
      *answer = reply;
    } else {
      g_variant_unref(reply);
    }
    return true;
  }
  // The menu's labels and revision, as a host reads them.
  std::string MenuLayout(const std::string& service) {
    GVariant* reply = nullptr;
    if (!Call(service, "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
              g_variant_new_parsed("(0, -1, @as [])"), &reply))
      return "<no layout>";
    guint32 revision = 0;
    GVariant* layout = nullptr;
    g_variant_get(reply, "(u@(ia{sv}av))", &revision, &layout);
    // The result looks like "7 1:Open 2:Quit": the revision, then id:label for each child. A child
    // without a label gives an empty label.
    std::string text = std::to_string(revision);
    GVariant* children = g_variant_get_child_value(layout, 2);
    for (gsize i = 0; i < g_variant_n_children(children); ++i) {
      GVariant* boxed = g_variant_get_child_value(children, i);
      GVariant* item = g_variant_get_variant(boxed);
      gint32 id = 0;
      GVariant* properties = nullptr;
      g_variant_get(item, "(i@a{sv}@av)", &id, &properties, nullptr);
      const gchar* label = "";
      // label borrows from properties, so it is copied into text before properties is released.
      g_variant_lookup(properties, "label", "&s", &label);
      text += " " + std::to_string(id) + ":" + label;
      g_variant_unref(properties);
      g_variant_unref(item);
      g_variant_unref(boxed);
    }
    g_variant_unref(children);
    g_variant_unref(layout);
    g_variant_unref(reply);
    return text;
  }

 private:
  void Run() {
    context_ = g_main_context_new();
    // Making the context this thread's default lets the connection's and the name-ownership
    // callbacks run on this thread inside loop_.
    g_main_context_push_thread_default(context_);
    loop_ = g_main_loop_new(context_, FALSE);
    connection_ = OpenBusConnection(G_BUS_TYPE_SESSION, "");
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
          // Every method gets an empty reply. Only RegisterStatusNotifierItem records its service,
          // under the lock because Registered() reads it from the test thread.
          auto* self = static_cast<FakeDesktop*>(data);
          if (std::string(method) == "RegisterStatusNotifierItem") {
            const gchar* service = nullptr;
            g_variant_get(parameters, "(&s)", &service);
            std::lock_guard guard(self->lock_);
            self->registered_ = service;
          }
          g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**,
           gpointer data) -> GVariant* {
          // The getter ignores the property name, because the interface has just one property.
          return g_variant_new_boolean(static_cast<FakeDesktop*>(data)->host_present_.load());
        },
        nullptr,
        {}};
    guint object = 0, name = 0;
    if (connection_ != nullptr && node != nullptr) {
      object = g_dbus_connection_register_object(connection_, "/StatusNotifierWatcher",
                                                 node->interfaces[0], &vtable, this, nullptr,
                                                 nullptr);
      // Acquiring and losing the name both end the constructor's wait; only acquiring sets owned_.
      name = g_bus_own_name_on_connection(
          connection_, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
          [](GDBusConnection*, const gchar*, gpointer data) {
            auto* self = static_cast<FakeDesktop*>(data);
            self->owned_ = true;
            std::lock_guard guard(self->lock_);
            self->ready_ = true;
            self->changed_.notify_all();
          },
          [](GDBusConnection*, const gchar*, gpointer data) {
            auto* self = static_cast<FakeDesktop*>(data);
            std::lock_guard guard(self->lock_);
            self->ready_ = true;  // not owned: the test sees Owned() false
            self->changed_.notify_all();
          },
          this, nullptr);
    } else {
      std::lock_guard guard(lock_);
      ready_ = true;
      changed_.notify_all();
    }
    g_main_loop_run(loop_);
    if (name != 0) g_bus_unown_name(name);
    if (object != 0) g_dbus_connection_unregister_object(connection_, object);
    if (connection_ != nullptr) {
      g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    if (node != nullptr) g_dbus_node_info_unref(node);
    // Runs the sources still queued on the context, such as pending bus callbacks, before the loop
    // and context are freed.
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }

  std::atomic<bool> host_present_;
  std::atomic<bool> owned_{false};
  std::mutex lock_;
  std::condition_variable changed_;
  // Guarded by lock_; this is the condition the constructor waits on.
  bool ready_ = false;
  std::string registered_;
  std::thread thread_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
};

}  // namespace test_support
