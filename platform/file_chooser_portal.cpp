/*
 * Runs one portal file-chooser request to completion on a private bus connection and a private
 * main context. The calling thread pushes the context, subscribes to the Response signal on the
 * request path it derives from its own unique name and a random token, and calls OpenFile or
 * SaveFile. It then runs a loop until OnResponse or the cancel check quits it. Waiting carries the
 * answer from the signal handler back to AskPortalFileChooser, everything set up is torn down
 * before returning, and a missing connection or a failed call leaves the outcome kUnavailable.
 */
#include "platform/file_chooser_portal.h"

#include <gio/gio.h>

#include <random>

#include "platform/bus_connection.h"

namespace {

constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kFileChooser = "org.freedesktop.portal.FileChooser";
constexpr int kCallTimeoutMs = 10000;

// Filled by OnResponse. The response starts at 2, the code that the outcome chain below leaves as
// kUnavailable.
struct Waiting {
  GMainLoop* loop = nullptr;
  bool answered = false;
  guint32 response = 2;
  std::string uri;
};

// Takes the signal's response code and the first entry of the results' uris, if there is one, then
// marks the request answered and quits the loop. An answer with several addresses keeps only the
// first.
void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                GVariant* parameters, gpointer data) {
  auto* waiting = static_cast<Waiting*>(data);
  guint32 response = 2;
  GVariant* results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &response, &results);
  waiting->response = response;
  if (results != nullptr) {
    const gchar** uris = nullptr;
    if (g_variant_lookup(results, "uris", "^a&s", &uris) && uris != nullptr && uris[0] != nullptr)
      waiting->uri = uris[0];
    // g_variant_lookup with ^a&s hands over a newly allocated array whose strings belong to
    // results, so only the array is freed, and that happens before results is unreffed.
    g_free(uris);
    g_variant_unref(results);
  }
  waiting->answered = true;
  g_main_loop_quit(waiting->loop);
}

// The path the portal will give the request, from our unique bus name and the token.
std::string RequestPath(GDBusConnection* connection, const std::string& token) {
  std::string sender = g_dbus_connection_get_unique_name(connection);
  // Example: the unique name ":1.42" with the token "vantor7" gives
  // /org/freedesktop/portal/desktop/request/1_42/vantor7.
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender)
    if (c == '.') c = '_';
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// Builds the a{sv} options: the handle_token that fixes the request path, modal, and, when a
// pattern is given, one filter that is also preselected. current_name is added only for a save
// with a proposed name. The result is floating and is consumed by the @a{sv} in the call.
GVariant* Options(const PortalFileRequest& request, const std::string& token) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
  if (!request.pattern.empty()) {
    GVariant* filter = g_variant_new_parsed("(%s, [(uint32 0, %s)])", request.filter_name.c_str(),
                                            request.pattern.c_str());
    // Sunk because the filter is added twice, once to filters and once as current_filter. The
    // builders take their own references, and this one is dropped below.
    g_variant_ref_sink(filter);
    GVariantBuilder filters;
    g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
    g_variant_builder_add_value(&filters, filter);
    g_variant_builder_add(&options, "{sv}", "filters", g_variant_builder_end(&filters));
    g_variant_builder_add(&options, "{sv}", "current_filter", filter);
    g_variant_unref(filter);
  }
  if (request.save && !request.current_name.empty())
    g_variant_builder_add(&options, "{sv}", "current_name",
                          g_variant_new_string(request.current_name.c_str()));
  return g_variant_builder_end(&options);
}

// Polled every 100 ms on the private context. When the flag is set it quits the loop and removes
// itself; with a null flag it just keeps polling.
gboolean CheckCancel(gpointer data) {
  auto* pair = static_cast<std::pair<const std::atomic<bool>*, GMainLoop*>*>(data);
  if (pair->first != nullptr && pair->first->load()) {
    g_main_loop_quit(pair->second);
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

PortalAnswer AskPortalFileChooser(const PortalFileRequest& request,
                                  const std::atomic<bool>* cancel) {
  PortalAnswer answer;
  GMainContext* context = g_main_context_new();
  // Made the thread default before subscribing, so the signal callback and the cancel tick are
  // dispatched by the loop run below on this context, not on the main one.
  g_main_context_push_thread_default(context);
  GDBusConnection* connection = OpenBusConnection(G_BUS_TYPE_SESSION, "");
  if (connection != nullptr) {
    std::random_device random;
    // The token becomes part of the request path, so it is made of letters and digits only.
    const std::string token = "vantor" + std::to_string(random() & 0x7FFFFFFF);
    Waiting waiting;
    waiting.loop = g_main_loop_new(context, FALSE);
    // Subscribed before the call, so that a quick answer is not missed.
    const guint subscription = g_dbus_connection_signal_subscribe(
        connection, nullptr, "org.freedesktop.portal.Request", "Response",
        RequestPath(connection, token).c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NO_MATCH_RULE,
        OnResponse, &waiting, nullptr);
    // The match rule is added by hand: without a sender filter the portal's own name
    // (unknown until it answers) would not match.
    const std::string rule = "type='signal',interface='org.freedesktop.portal.Request',"
                             "member='Response',path='" + RequestPath(connection, token) + "'";
    g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus", "AddMatch",
                                g_variant_new("(s)", rule.c_str()), nullptr,
                                G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
    // The reply must have type (o). A null reply, from no portal (auto-start is off), a time-out
    // after kCallTimeoutMs or an error, leaves kUnavailable.
    GVariant* reply = g_dbus_connection_call_sync(
        connection, kPortalService, kPortalPath, kFileChooser,
        request.save ? "SaveFile" : "OpenFile",
        g_variant_new("(ss@a{sv})", request.parent_window.c_str(), request.title.c_str(),
                      Options(request, token)),
        G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr,
        nullptr);
    if (reply != nullptr) {
      g_variant_unref(reply);
      std::pair<const std::atomic<bool>*, GMainLoop*> watch{cancel, waiting.loop};
      GSource* tick = g_timeout_source_new(100);
      g_source_set_callback(tick, CheckCancel, &watch, nullptr);
      g_source_attach(tick, context);
      // Runs until OnResponse or CheckCancel quits the loop, which may take as long as the user
      // keeps the chooser open.
      if (!waiting.answered) g_main_loop_run(waiting.loop);
      g_source_destroy(tick);
      g_source_unref(tick);
      // Not answered means the cancel flag ended the wait. Response 0 with an address is a choice.
      // Response 0 without one, like 2 or any other code, leaves kUnavailable.
      if (!waiting.answered) {
        answer.outcome = PortalOutcome::kCancelled;
      } else if (waiting.response == 0 && !waiting.uri.empty()) {
        gchar* path = g_filename_from_uri(waiting.uri.c_str(), nullptr, nullptr);
        if (path != nullptr) {
          answer.outcome = PortalOutcome::kChosen;
          answer.path = path;
          g_free(path);
        } else {
          answer.outcome = PortalOutcome::kCancelled;  // not a local file
        }
      } else if (waiting.response == 1) {
        answer.outcome = PortalOutcome::kCancelled;
      }
      // Another response (2): the portal failed; the program's own dialog is asked then.
    }
    // Teardown runs in the reverse order of setup, and the private connection is closed explicitly
    // before its last reference is dropped.
    g_dbus_connection_signal_unsubscribe(connection, subscription);
    g_main_loop_unref(waiting.loop);
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
  }
  // The context is popped only after the loop and the connection are gone, and on the
  // null-connection path as well.
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  return answer;
}
