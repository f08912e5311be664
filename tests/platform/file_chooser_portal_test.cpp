// The portal's file chooser asked on the tests' private session bus, where a stand-in plays
// the desktop's portal: it records the request and answers with a file address, a cancel or
// a failure, or is not there at all.
#include "platform/file_chooser_portal.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "platform/bus_connection.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Gives the introspection data that g_dbus_connection_register_object needs. OpenFile and SaveFile
// both take a parent window, a title and an options dictionary, and both answer with a request
// object path.
constexpr const char* kPortalXml = R"xml(<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="SaveFile">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
  </interface>
</node>)xml";

// What the stand-in answers: the Response code and the address.
struct Script {
  // Under the portal's Response convention, 0 is success, 1 is a cancel by the user and 2 is any
  // other end. An empty uri sends no "uris" key.
  guint32 response = 0;
  std::string uri;
};

// Owns the portal's well-known name on a second connection to the session bus, served by a GLib
// loop on its own thread. The constructor returns only after that thread has tried to take the
// name, and the destructor waits for the thread to end.
class StandInPortal {
 public:
  explicit StandInPortal(Script script) : script_(std::move(script)) {
    thread_ = std::thread([this] { Run(); });
    std::unique_lock guard(lock_);
    // started_ is set even when the connection or the name request fails, so this wait always
    // ends; Owned() then tells whether the name was taken.
    ready_.wait(guard, [this] { return started_; });
  }
  ~StandInPortal() {
    QuitLoopOn(context_, loop_);
    // join waits until Run has left its loop and closed the connection. The name is then free for
    // the next instance.
    thread_.join();
  }
  bool Owned() const { return owned_; }

  // Filled in by Call on the portal thread. Read by the test after AskPortalFileChooser returns.
  std::string method, parent, title, filter, currentName;

 private:
  // Serves both methods the same way. It records the arguments, replies with a request handle and
  // then sends Response to the caller on that handle. Worked case: sender ":1.42" with token "abc"
  // gives /org/freedesktop/portal/desktop/request/1_42/abc.
  static void Call(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*,
                   const gchar* name, GVariant* parameters, GDBusMethodInvocation* invocation,
                   gpointer data) {
    auto* self = static_cast<StandInPortal*>(data);
    const gchar* parent = nullptr;
    const gchar* title = nullptr;
    GVariant* options = nullptr;
    // The &s strings are borrowed from parameters. @a{sv} takes a reference to options, which is
    // dropped once the token is read.
    g_variant_get(parameters, "(&s&s@a{sv})", &parent, &title, &options);
    self->method = name;
    self->parent = parent;
    self->title = title;
    // Used when the request carries no handle_token.
    const gchar* token = "t";
    g_variant_lookup(options, "handle_token", "&s", &token);
    const gchar* current = nullptr;
    if (g_variant_lookup(options, "current_name", "&s", &current)) self->currentName = current;
    // Printed in GVariant text form so the test can compare the whole filter: its name plus a list
    // of (kind, pattern) pairs.
    if (GVariant* filter = g_variant_lookup_value(options, "current_filter", nullptr)) {
      gchar* text = g_variant_print(filter, FALSE);
      self->filter = text;
      g_free(text);
      g_variant_unref(filter);
    }
    // Skips the ':' that starts a unique bus name.
    std::string who = sender + 1;
    for (char& c : who)
      if (c == '.') c = '_';
    const std::string handle = std::string("/org/freedesktop/portal/desktop/request/") + who + "/" + token;
    g_variant_unref(options);
    // The reply goes out before the signal, so on this connection the caller receives the handle
    // before the Response.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", handle.c_str()));
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE("a{sv}"));
    if (!self->script_.uri.empty()) {
      const gchar* uris[] = {self->script_.uri.c_str(), nullptr};
      g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(uris, 1));
    }
    // Sent only to the calling connection, not broadcast; the builder's contents become the
    // results dictionary.
    g_dbus_connection_emit_signal(connection, sender, handle.c_str(),
                                  "org.freedesktop.portal.Request", "Response",
                                  g_variant_new("(ua{sv})", self->script_.response, &results),
                                  nullptr);
  }

  void Run() {
    context_ = g_main_context_new();
    // Making this context the thread default makes the connection's method calls arrive on this
    // thread's loop.
    g_main_context_push_thread_default(context_);
    loop_ = g_main_loop_new(context_, FALSE);
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // MESSAGE_BUS_CONNECTION makes the connection register with the bus, which it needs before it
    // can ask for a name.
    GDBusConnection* own = address ? g_dbus_connection_new_for_address_sync(
                                         address,
                                         static_cast<GDBusConnectionFlags>(
                                             G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                         nullptr, nullptr, nullptr)
                                   : nullptr;
    g_free(address);
    if (own != nullptr) {
      GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kPortalXml, nullptr);
      const GDBusInterfaceVTable vtable = {Call, nullptr, nullptr, {}};
      g_dbus_connection_register_object(own, "/org/freedesktop/portal/desktop", info->interfaces[0],
                                        &vtable, this, nullptr, nullptr);
      // Flag 4 is DO_NOT_QUEUE in the D-Bus spec, so the request either takes the name at once or
      // fails. The reply 1 means the name is now owned.
      GVariant* reply = g_dbus_connection_call_sync(
          own, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u),
          G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
      if (reply != nullptr) {
        guint32 result = 0;
        g_variant_get(reply, "(u)", &result);
        // Another owner of the name, or a failed call, leaves owned_ false, and the test then
        // stops at its assertion.
        owned_ = result == 1;
        g_variant_unref(reply);
      }
      g_dbus_node_info_unref(info);
    }
    {
      std::lock_guard guard(lock_);
      started_ = true;
    }
    // Notified after the lock is released, so the waiting constructor can take the lock at once.
    ready_.notify_all();
    g_main_loop_run(loop_);
    if (own != nullptr) {
      // Closing the connection gives up the portal name.
      g_dbus_connection_close_sync(own, nullptr, nullptr);
      g_object_unref(own);
    }
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }

  Script script_;
  std::thread thread_;
  std::mutex lock_;
  std::condition_variable ready_;
  bool started_ = false;
  bool owned_ = false;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
};

// The non-ASCII current_name checks that the name reaches the portal unchanged.
PortalFileRequest SaveRequest() {
  PortalFileRequest request;
  request.save = true;
  request.title = "Export the profile";
  request.filter_name = "Profile (*.xml)";
  request.pattern = "*.xml";
  request.current_name = "Профиль 1.xml";
  return request;
}

}  // namespace

TEST(FileChooserPortalSessionBus, AnswersAreTurnedIntoPathsCancelsOrAnotherDialog) {
  ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run under the test services";
  struct Case {
    Script script;
    PortalOutcome outcome;
    std::string path;
  };
  // Worked cases: response 0 with a file URI gives the percent-decoded path "/tmp/My Profile.xml".
  // Response 1 gives kCancelled, and 2 gives kUnavailable. A success naming a non-file URI is
  // treated as a cancel with no path.
  for (const Case& c : {Case{{0, "file:///tmp/My%20Profile.xml"}, PortalOutcome::kChosen,
                             "/tmp/My Profile.xml"},
                        Case{{1, ""}, PortalOutcome::kCancelled, ""},
                        Case{{2, ""}, PortalOutcome::kUnavailable, ""},
                        Case{{0, "https://example.org/x.xml"}, PortalOutcome::kCancelled, ""}}) {
    StandInPortal portal(c.script);
    ASSERT_TRUE(portal.Owned());
    const PortalAnswer answer = AskPortalFileChooser(SaveRequest());
    EXPECT_EQ(answer.outcome, c.outcome) << c.script.uri;
    EXPECT_EQ(answer.path, c.path);
    // The request's save flag chooses SaveFile.
    EXPECT_EQ(portal.method, "SaveFile");
    EXPECT_EQ(portal.title, "Export the profile");
    EXPECT_EQ(portal.currentName, "Профиль 1.xml");
    // The 0 before the pattern marks it as a glob in the portal's filter format.
    EXPECT_EQ(portal.filter, "('Profile (*.xml)', [(0, '*.xml')])");
  }
}

// No StandInPortal is made here, so nothing owns the portal name; the call fails and the answer is
// kUnavailable. save is false, so OpenFile is asked.
TEST(FileChooserPortalSessionBus, WithoutAPortalAnotherDialogIsAsked) {
  ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run under the test services";
  PortalFileRequest request = SaveRequest();
  request.save = false;
  EXPECT_EQ(AskPortalFileChooser(request).outcome, PortalOutcome::kUnavailable);
}
