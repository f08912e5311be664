/*
 * Serves the program's tray icon on the session bus under the StatusNotifierItem convention: one
 * object at the item path answers property reads and clicks, and another at the menu path serves a
 * two-entry dbusmenu. Show starts RunBus on its own thread. That thread opens the connection,
 * registers both objects with one vtable, owns a per-process name and registers that name with the
 * watcher once both exist; watcher and host signals keep the registered and host_present flags
 * current. The public methods and the bus thread share one State: texts and sinks sit under its
 * mutex, flags are atomics, and the connection, loop and context are published once start_done is
 * set under start_lock. Remove must wait for that start before it quits the loop and joins, and it
 * frees the loop and context only after the join.
 */
#include "platform/sni_tray.h"

#include <gio/gio.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "base/text_utf.h"
#include "platform/bus_connection.h"

namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
// The watcher's well-known name also serves as the interface name in the
// RegisterStatusNotifierItem call and the property Get, and as the sender matched by the signal
// subscription.
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

// The menu's entries: their ids on the bus and the commands they give.
constexpr int kCloseBehaviourItem = 1;
constexpr int kExitItem = 2;

// Parsed once in RunBus. The item interface must stay first and the menu interface second, because
// RunBus registers interfaces[0] at the item path and interfaces[1] at the menu path; CallMethod
// and GetProperty tell them apart by the interface name they receive.
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg name="updatedProps" type="a(ia{sv})"/>
      <arg name="removedProps" type="a(ias)"/>
    </signal>
    <signal name="LayoutUpdated"><arg name="revision" type="u"/><arg name="parent" type="i"/></signal>
    <signal name="ItemActivationRequested"><arg name="id" type="i"/><arg name="timestamp" type="u"/></signal>
  </interface>
</node>)xml";

}  // namespace

// Shared by the SniTray object and its bus thread, which gets a raw pointer to it; every bus
// callback and the vtable receive that same pointer as user data.
struct SniTray::State {
  SniTrayOptions options;
  // Per-process name set by the constructor; it is owned on the bus and sent to the watcher as the
  // item's address.
  std::string bus_name;

  std::mutex lock;  // guards the texts and the sinks
  std::string tip;
  std::string close_label = "Close behaviour";
  std::string exit_label = "Exit";
  // Bumped by every SetTexts and sent both in GetLayout replies and in LayoutUpdated, so a host
  // can tell a stale layout from the new one.
  uint32_t menu_revision = 1;
  Sink sink;
  ContextMenuSink context_sink;
  AvailabilitySink availability_sink;

  // Set up and run on the D-Bus thread; read anywhere.
  std::atomic<bool> name_owned{false};
  std::atomic<bool> registered{false};
  std::atomic<bool> host_present{false};
  // The last value passed to the availability sink, so ReportAvailability calls the sink only when
  // the value changes.
  std::atomic<bool> shown_reported{false};

  // Created by RunBus, but freed only by Remove after the join, not when the thread ends.
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  GDBusConnection* connection = nullptr;
  // Subscription id for the watcher's signals; 0 when none was made.
  guint watcher_signal = 0;

  // Start-up result: answered once the thread has its connection (or has none).
  std::mutex start_lock;
  std::condition_variable started;
  // Set by RunBus when its setup ends, whether or not it succeeded, so the waits in Remove and
  // SetTexts never hang on a failed bus; Remove clears it.
  bool start_done = false;

  // Shown means registered with a watcher while a host is present. exchange stores the new value
  // and returns the old one, and equal values mean no change: registered turning true while
  // host_present is still false keeps false and stays silent.
  void ReportAvailability() {
    const bool shown = registered && host_present;
    if (shown_reported.exchange(shown) == shown) return;
    // The sink is copied under the lock and called outside it, so the sink may itself call
    // SetAvailabilitySink or another locked method without deadlocking on the non-recursive mutex.
    AvailabilitySink notify;
    {
      std::lock_guard guard(lock);
      notify = availability_sink;
    }
    if (notify) notify(shown);
  }

  // Passes an activation (0) or a menu command to the sink on the calling thread, which is the bus
  // thread for bus calls; the sink is copied out the same way as in ReportAvailability.
  void Command(int command) {
    Sink notify;
    {
      std::lock_guard guard(lock);
      notify = sink;
    }
    if (notify) notify(command);
  }
};

namespace {

using State = SniTray::State;

// A menu entry's properties: its label, enabled and shown; none without a label (an id the
// menu does not have).
GVariant* LabelProperties(const std::string* label) {
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  if (label != nullptr) {
    g_variant_builder_add(&properties, "{sv}", "label", g_variant_new_string(label->c_str()));
    g_variant_builder_add(&properties, "{sv}", "enabled", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&properties, "{sv}", "visible", g_variant_new_boolean(TRUE));
  }
  // Returns a floating a{sv}, empty for unknown ids and holding three entries otherwise; the
  // caller's builder or reply takes ownership of it.
  return g_variant_builder_end(&properties);
}

// One leaf of the layout: (id, properties, no children); the @a{sv} format consumes the floating
// dictionary from LabelProperties.
GVariant* MenuItem(int id, const std::string& label) {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  return g_variant_new("(i@a{sv}av)", id, LabelProperties(&label), &children);
}

// Builds the GetLayout reply: root entry 0 with both entries under it, made under the lock so the
// labels and the revision match. The requested parent, depth and property names are not read, so
// every call gets the whole tree.
GVariant* MenuLayout(State& s) {
  std::lock_guard guard(s.lock);
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  // Tells the host that the root's children form a submenu.
  g_variant_builder_add(&properties, "{sv}", "children-display", g_variant_new_string("submenu"));
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  g_variant_builder_add(&children, "v", MenuItem(kCloseBehaviourItem, s.close_label));
  g_variant_builder_add(&children, "v", MenuItem(kExitItem, s.exit_label));
  return g_variant_new("(u(ia{sv}av))", s.menu_revision, 0, &properties, &children);
}

// Builds IconPixmap: each TrayPixmap becomes (width, height, bytes), in the order the options list
// them.
GVariant* Pixmaps(const State& s) {
  GVariantBuilder sizes;
  g_variant_builder_init(&sizes, G_VARIANT_TYPE("a(iiay)"));
  for (const TrayPixmap& pixmap : s.options.pixmaps) {
    // Network byte order: A, R, G, B for each pixel.
    std::vector<uint8_t> bytes;
    // Four bytes per pixel, most significant first: 0x80FF0000 becomes 80 FF 00 00.
    bytes.reserve(pixmap.argb.size() * 4);
    for (uint32_t p : pixmap.argb) {
      bytes.push_back(static_cast<uint8_t>(p >> 24));
      bytes.push_back(static_cast<uint8_t>(p >> 16));
      bytes.push_back(static_cast<uint8_t>(p >> 8));
      bytes.push_back(static_cast<uint8_t>(p));
    }
    // The bytes are copied into the variant, so the local vector may go out of scope; the element
    // size is 1.
    GVariant* data =
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1);
    g_variant_builder_add(&sizes, "(ii@ay)", pixmap.width, pixmap.height, data);
  }
  return g_variant_builder_end(&sizes);
}

// Serves item properties. Options are set only in the constructor and read without the lock, while
// the tip changes through Show and SetTexts and is read under it. Unknown names give nullptr.
GVariant* ItemProperty(State& s, const gchar* name) {
  const std::string property = name;
  if (property == "Category") return g_variant_new_string("Hardware");
  if (property == "Id") return g_variant_new_string("vantor");
  if (property == "Status") return g_variant_new_string("Active");
  if (property == "WindowId") return g_variant_new_int32(0);
  if (property == "IconName") return g_variant_new_string(s.options.icon_name.c_str());
  if (property == "IconThemePath") return g_variant_new_string(s.options.icon_theme_path.c_str());
  if (property == "IconPixmap") return Pixmaps(s);
  if (property == "OverlayIconName" || property == "AttentionIconName")
    return g_variant_new_string("");
  if (property == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (property == "Menu") return g_variant_new_object_path(kMenuPath);
  std::lock_guard guard(s.lock);
  if (property == "Title") return g_variant_new_string(s.tip.c_str());
  // ToolTip is (icon name, no pixmaps, title, description): the tip becomes the title and the
  // description stays empty.
  if (property == "ToolTip") {
    GVariantBuilder no_pixmaps;
    g_variant_builder_init(&no_pixmaps, G_VARIANT_TYPE("a(iiay)"));
    return g_variant_new("(sa(iiay)ss)", s.options.icon_name.c_str(), &no_pixmaps, s.tip.c_str(),
                         "");
  }
  return nullptr;
}

// Serves the menu object's properties, all constant, so no state or lock is needed.
GVariant* MenuProperty(const gchar* name) {
  const std::string property = name;
  if (property == "Version") return g_variant_new_uint32(3);
  if (property == "TextDirection") return g_variant_new_string("ltr");
  if (property == "Status") return g_variant_new_string("normal");
  if (property == "IconThemePath") return g_variant_new_strv(nullptr, 0);
  return nullptr;
}

// Property getter for both objects, with the interface name choosing the table. A nullptr result
// goes out with the error set here, as GDBus requires.
GVariant* GetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                      const gchar* name, GError** error, gpointer data) {
  auto& s = *static_cast<State*>(data);
  GVariant* value = std::string(interface) == kItemInterface ? ItemProperty(s, name)
                                                             : MenuProperty(name);
  if (value == nullptr)
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
  return value;
}

// The properties of one menu entry (none for ids the menu does not have).
GVariant* EntryProperties(State& s, int id) {
  // Locks so that a label read here is never half written by SetTexts.
  std::lock_guard guard(s.lock);
  if (id == kExitItem) return LabelProperties(&s.exit_label);
  if (id == kCloseBehaviourItem) return LabelProperties(&s.close_label);
  return LabelProperties(nullptr);
}

// Only "clicked" acts; every other event id is ignored, and unknown ids send no command.
void MenuEvent(State& s, int id, const char* event) {
  if (std::string(event) != "clicked") return;
  if (id == kCloseBehaviourItem) s.Command(kTrayCommandCloseBehaviour);
  if (id == kExitItem) s.Command(kTrayCommandExit);
}

void CallMenu(State& s, const std::string& method, GVariant* parameters,
              GDBusMethodInvocation* invocation) {
  // Each branch replies exactly once through the invocation, including the error paths.
  if (method == "GetLayout") {
    g_dbus_method_invocation_return_value(invocation, MenuLayout(s));
  } else if (method == "GetGroupProperties") {
    GVariantIter* ids = nullptr;
    // The property-name list is skipped with nullptr, so each id gets all its properties; ids the
    // menu lacks get an empty dictionary rather than an error.
    g_variant_get(parameters, "(aias)", &ids, nullptr);
    GVariantBuilder result;
    g_variant_builder_init(&result, G_VARIANT_TYPE("a(ia{sv})"));
    gint32 id = 0;
    while (g_variant_iter_next(ids, "i", &id))
      g_variant_builder_add(&result, "(i@a{sv})", id, EntryProperties(s, id));
    g_variant_iter_free(ids);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &result));
  } else if (method == "GetProperty") {
    gint32 id = 0;
    const gchar* name = nullptr;
    g_variant_get(parameters, "(i&s)", &id, &name);
    // all is floating, so ref_sink followed by unref frees it, while the looked-up value holds its
    // own reference until the reply has taken one.
    GVariant* all = EntryProperties(s, id);
    GVariant* value = g_variant_lookup_value(all, name, nullptr);
    g_variant_unref(g_variant_ref_sink(all));
    // A name the entry lacks, or any name on an unknown id, ends in InvalidArgs.
    if (value == nullptr) {
      g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                            "no property %s on %d", name, id);
      return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    g_variant_unref(value);
  } else if (method == "Event") {
    gint32 id = 0;
    const gchar* event = nullptr;
    // The variant data and the timestamp are skipped by passing nullptr.
    g_variant_get(parameters, "(i&svu)", &id, &event, nullptr, nullptr);
    MenuEvent(s, id, event);
    // An empty reply, because Event has no out arguments.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else if (method == "EventGroup") {
    GVariantIter* events = nullptr;
    g_variant_get(parameters, "(a(isvu))", &events);
    gint32 id = 0;
    const gchar* event = nullptr;
    while (g_variant_iter_next(events, "(i&svu)", &id, &event, nullptr, nullptr))
      MenuEvent(s, id, event);
    g_variant_iter_free(events);
    // No id errors are reported, so every event is acknowledged, even for unknown ids.
    g_dbus_method_invocation_return_value(invocation, g_variant_new_parsed("(@ai [],)"));
  } else if (method == "AboutToShow") {
    // FALSE: the layout needs no refresh before showing, since it changes only through SetTexts,
    // which already emits LayoutUpdated.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  } else if (method == "AboutToShowGroup") {
    // Empty updatesNeeded and idErrors, for the same reason as AboutToShow.
    g_dbus_method_invocation_return_value(invocation, g_variant_new_parsed("(@ai [], @ai [])"));
  } else {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                          "no method %s", method.c_str());
  }
}

// Method handler for both objects: menu calls go to CallMenu, and the rest are item calls, each
// answered with an empty reply.
void CallMethod(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                const gchar* method_name, GVariant* parameters, GDBusMethodInvocation* invocation,
                gpointer data) {
  auto& s = *static_cast<State*>(data);
  const std::string method = method_name;
  if (std::string(interface) == kMenuInterface) {
    CallMenu(s, method, parameters, invocation);
    return;
  }
  // A left click sends command 0, which the sink treats as activation.
  if (method == "Activate") {
    s.Command(0);
  } else if (method == "ContextMenu") {
    gint32 x = 0, y = 0;
    g_variant_get(parameters, "(ii)", &x, &y);
    // The host's screen point, passed on for trays that draw no menu themselves.
    TrayIcon::ContextMenuSink notify;
    {
      std::lock_guard guard(s.lock);
      notify = s.context_sink;
    }
    if (notify) notify(x, y);
  }
  // SecondaryActivate and Scroll mean nothing to this program.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

// The same handlers serve both objects; set_property is null because every property is read-only.
const GDBusInterfaceVTable kVTable = {CallMethod, GetProperty, nullptr, {}};

// Reads IsStatusNotifierHostRegistered from the watcher asynchronously, with the reply arriving on
// the bus thread's context. A failed call or a non-boolean value counts as no host.
void ReadHostPresence(State& s) {
  g_dbus_connection_call(
      s.connection, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"),
      G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto& s = *static_cast<State*>(data);
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
        bool present = false;
        if (reply != nullptr) {
          GVariant* value = nullptr;
          g_variant_get(reply, "(v)", &value);
          present = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) &&
                    g_variant_get_boolean(value);
          g_variant_unref(value);
          g_variant_unref(reply);
        }
        s.host_present = present;
        s.ReportAvailability();
      },
      &s);
}

// Runs both when the name is acquired and when the watcher appears, and succeeds only once both
// hold. A watcher seen before the name returns here early; a name owned before the watcher exists
// fails the call and is retried when the watcher appears.
void RegisterWithWatcher(State& s) {
  if (!s.name_owned) return;
  g_dbus_connection_call(
      s.connection, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
      g_variant_new("(s)", s.bus_name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto& s = *static_cast<State*>(data);
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
        // Any error, such as no watcher on the bus, leaves the item unregistered.
        s.registered = reply != nullptr;
        if (reply != nullptr) g_variant_unref(reply);
        // Host presence is read only after a registration succeeds, since Shown needs both.
        if (s.registered) ReadHostPresence(s);
        s.ReportAvailability();
      },
      &s);
}

// The bus thread's body: sets up, reports the start, runs the loop until Remove quits it, then
// tears down in reverse order.
void RunBus(State* state) {
  State& s = *state;
  s.context = g_main_context_new();
  // As the thread-default context, it receives the async callbacks begun here (name owning, name
  // watching, calls), so all of them run on this thread.
  g_main_context_push_thread_default(s.context);
  s.loop = g_main_loop_new(s.context, FALSE);

  // Session bus at the option's address; nullptr skips all setup.
  s.connection = OpenBusConnection(G_BUS_TYPE_SESSION, s.options.bus_address);

  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  bool ok = s.connection != nullptr && node != nullptr;
  guint objects[2] = {0, 0};
  guint owner = 0, watcher = 0;
  if (ok) {
    objects[0] = g_dbus_connection_register_object(s.connection, kItemPath,
                                                   node->interfaces[0], &kVTable, &s, nullptr,
                                                   nullptr);
    objects[1] = g_dbus_connection_register_object(s.connection, kMenuPath,
                                                   node->interfaces[1], &kVTable, &s, nullptr,
                                                   nullptr);
    // Both objects must register; otherwise no name is owned and the loop never runs.
    ok = objects[0] != 0 && objects[1] != 0;
  }
  if (ok) {
    // On acquiring the name, the item registers with the watcher; on losing it, the item counts as
    // unregistered.
    owner = g_bus_own_name_on_connection(
        s.connection, s.bus_name.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer data) {
          auto& s = *static_cast<State*>(data);
          s.name_owned = true;
          RegisterWithWatcher(s);
        },
        [](GDBusConnection*, const gchar*, gpointer data) {
          auto& s = *static_cast<State*>(data);
          s.name_owned = false;
          s.registered = false;
          s.ReportAvailability();
        },
        &s, nullptr);
    // A watcher that starts (or restarts) gets the item again.
    watcher = g_bus_watch_name_on_connection(
        s.connection, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
          RegisterWithWatcher(*static_cast<State*>(data));
        },
        [](GDBusConnection*, const gchar*, gpointer data) {
          auto& s = *static_cast<State*>(data);
          s.registered = false;
          s.host_present = false;
          s.ReportAvailability();
        },
        &s, nullptr);
    // Matches any signal the watcher sends from its path; only the two host signals change state.
    s.watcher_signal = g_dbus_connection_signal_subscribe(
        s.connection, nullptr, kWatcherName, nullptr, kWatcherPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
           GVariant*, gpointer data) {
          auto& s = *static_cast<State*>(data);
          const std::string name = signal;
          if (name == "StatusNotifierHostRegistered") {
            s.host_present = true;
          } else if (name == "StatusNotifierHostUnregistered") {
            ReadHostPresence(s);  // another host may remain
          } else {
            return;
          }
          s.ReportAvailability();
        },
        &s, nullptr);
  }
  {
    // Published even when setup failed, so waiters read the final connection, which may be
    // nullptr.
    std::lock_guard guard(s.start_lock);
    s.start_done = true;
  }
  s.started.notify_all();

  // If setup failed, the thread tears down at once and Shown stays false.
  if (ok) g_main_loop_run(s.loop);

  // Teardown runs in reverse: subscriptions and names first, then the objects, then a flush so
  // queued signals leave before the close.
  if (s.connection != nullptr) {
    if (s.watcher_signal != 0) g_dbus_connection_signal_unsubscribe(s.connection, s.watcher_signal);
    if (watcher != 0) g_bus_unwatch_name(watcher);
    if (owner != 0) g_bus_unown_name(owner);
    for (guint id : objects)
      if (id != 0) g_dbus_connection_unregister_object(s.connection, id);
    g_dbus_connection_flush_sync(s.connection, nullptr, nullptr);
    g_dbus_connection_close_sync(s.connection, nullptr, nullptr);
    g_object_unref(s.connection);
    s.connection = nullptr;
  }
  if (node != nullptr) g_dbus_node_info_unref(node);
  // Callbacks still queued on this context refer to the state: run them out before leaving.
  while (g_main_context_iteration(s.context, FALSE)) {
  }
  // The loop and the context stay for Remove(), which may still post its quit to them.
  g_main_context_pop_thread_default(s.context);
  // Once the thread ends, Shown returns false.
  s.registered = false;
  s.host_present = false;
}

// Emits on the connection SetTexts read. With no connection, floating parameters are sunk and
// freed, since nothing else would take them.
void EmitSignal(GDBusConnection* connection, const char* path, const char* interface,
                const char* name, GVariant* parameters) {
  if (connection == nullptr) {
    if (parameters != nullptr) g_variant_unref(g_variant_ref_sink(parameters));
    return;
  }
  g_dbus_connection_emit_signal(connection, nullptr, path, interface, name, parameters, nullptr);
}

}  // namespace

// Options are moved in before any thread exists, so later reads of them need no lock.
SniTray::SniTray(SniTrayOptions options) : state_(std::make_shared<State>()) {
  state_->options = std::move(options);
  // Unique per process: with pid 4242 the name is org.kde.StatusNotifierItem-4242-1.
  state_->bus_name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
}

SniTray::~SniTray() { Remove(); }

// Tip and sink are stored first, so the bus thread's first replies already use them. Returns true
// even with no bus; Shown tells whether an icon appears.
bool SniTray::Show(const std::wstring& tip, Sink sink) {
  {
    std::lock_guard guard(state_->lock);
    state_->tip = Utf8FromWide(tip);
    state_->sink = std::move(sink);
  }
  // The bus is reached on the tray's own thread: the window's start does not wait for it.
  if (!thread_.joinable()) thread_ = std::thread(RunBus, state_.get());
  return true;
}

// Waits for the start so the loop and context are set, quits the loop, joins, then frees both.
// Resetting start_done and shown_reported lets a later Show start afresh.
void SniTray::Remove() {
  // Never started, or already removed: nothing to do.
  if (!thread_.joinable()) return;
  {
    std::unique_lock guard(state_->start_lock);
    state_->started.wait(guard, [this] { return state_->start_done; });
  }
  if (state_->loop != nullptr) QuitLoopOn(state_->context, state_->loop);
  thread_.join();
  if (state_->loop != nullptr) g_main_loop_unref(state_->loop);
  if (state_->context != nullptr) g_main_context_unref(state_->context);
  state_->loop = nullptr;
  state_->context = nullptr;
  state_->start_done = false;
  state_->shown_reported = false;
}

// Reads the two flags separately and without the lock.
bool SniTray::Shown() const { return state_->registered && state_->host_present; }

void SniTray::SetTexts(const std::wstring& tip, const std::wstring& close_behaviour,
                       const std::wstring& exit) {
  uint32_t revision = 0;
  {
    std::lock_guard guard(state_->lock);
    state_->tip = Utf8FromWide(tip);
    state_->close_label = Utf8FromWide(close_behaviour);
    state_->exit_label = Utf8FromWide(exit);
    // The revision grows with each call, for example from 1 to 2 on the first, and LayoutUpdated
    // carries it.
    revision = ++state_->menu_revision;
  }
  // Before Show the texts are only stored; the first GetLayout and property reads use them.
  if (!thread_.joinable()) return;
  GDBusConnection* connection = nullptr;
  {
    // The connection is the bus thread's until its start is done.
    std::unique_lock guard(state_->start_lock);
    state_->started.wait(guard, [this] { return state_->start_done; });
    connection = state_->connection;
  }
  // NewTitle and NewToolTip carry no arguments, so hosts read Title and ToolTip again.
  EmitSignal(connection, kItemPath, kItemInterface, "NewTitle", nullptr);
  EmitSignal(connection, kItemPath, kItemInterface, "NewToolTip", nullptr);
  EmitSignal(connection, kMenuPath, kMenuInterface, "LayoutUpdated",
             g_variant_new("(ui)", revision, 0));
}

// Replaced under the lock; the bus thread copies the sink before each call.
void SniTray::SetContextMenuSink(ContextMenuSink sink) {
  std::lock_guard guard(state_->lock);
  state_->context_sink = std::move(sink);
}

void SniTray::SetAvailabilitySink(AvailabilitySink sink) {
  std::lock_guard guard(state_->lock);
  state_->availability_sink = std::move(sink);
}

std::string SniTray::BusName() const { return state_->bus_name; }
