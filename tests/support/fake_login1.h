/*
 * Plays logind's Manager on the test session bus. A worker thread builds its own context and
 * connection, exports an Inhibit method at /org/freedesktop/login1 and asks for the login1 name.
 * The constructor waits until that has been tried. Each Inhibit call makes a pipe, sends the write
 * end to the caller and keeps the read end together with the call's mode, so Held can tell whether
 * the caller still has its end open. The test thread emits PrepareForSleep on the same connection,
 * and the destructor joins the worker before closing every kept read end.
 */
#pragma once
// logind's side of sleep on a test bus: owns org.freedesktop.login1, hands out "delay"
// inhibitor locks (the read end of each pipe stays here, so a lock's release shows as the end
// of its pipe), and announces sleep and resume with PrepareForSleep. Runs its own connection
// on a thread of its own.
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/bus_connection.h"

namespace test_support {

inline constexpr const char* kLogin1Xml = R"xml(<node>
  <interface name="org.freedesktop.login1.Manager">
    <method name="Inhibit">
      <arg name="what" type="s" direction="in"/><arg name="who" type="s" direction="in"/>
      <arg name="why" type="s" direction="in"/><arg name="mode" type="s" direction="in"/>
      <arg name="fd" type="h" direction="out"/>
    </method>
    <signal name="PrepareForSleep"><arg name="start" type="b"/></signal>
  </interface>
</node>)xml";

class FakeLogin1 {
 public:
  FakeLogin1() {
    thread_ = std::thread([this] { Run(); });
    std::unique_lock guard(lock_);
    changed_.wait(guard, [this] { return ready_; });
  }
  ~FakeLogin1() {
    QuitLoopOn(context_, loop_);
    thread_.join();
    for (int fd : locks_) close(fd);
  }

  bool Owned() const { return owned_; }
  // Inhibit calls answered so far, and their modes.
  std::vector<std::string> Modes() {
    std::lock_guard guard(lock_);
    return modes_;
  }
  // Counts locks from none again (those handed out so far are let go).
  void ForgetLocks() {
    std::lock_guard guard(lock_);
    // After this, Held answers false for every index until new locks are handed out.
    for (int fd : locks_) close(fd);
    locks_.clear();
    modes_.clear();
  }
  // Whether the lock handed out `index`-th is still held by the program.
  bool Held(size_t index) {
    int fd;
    {
      std::lock_guard guard(lock_);
      if (index >= locks_.size()) return false;
      fd = locks_[index];
    }
    // With timeout 0, poll returns 0 while nothing is readable, that is, while a write end is
    // still open. Once every copy of the write end is closed, the read end reports end of file and
    // poll returns 1.
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 0;  // the other end closed: readable (end of file)
  }
  void PrepareForSleep(bool start) {
    g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/login1",
                                  "org.freedesktop.login1.Manager", "PrepareForSleep",
                                  g_variant_new("(b)", start), nullptr);
    // Flushed so the signal has left the connection before the test goes on.
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  }

 private:
  void Run() {
    context_ = g_main_context_new();
    g_main_context_push_thread_default(context_);
    loop_ = g_main_loop_new(context_, FALSE);
    connection_ = OpenBusConnection(G_BUS_TYPE_SESSION, "");
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kLogin1Xml, nullptr);
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
          auto& self = *static_cast<FakeLogin1*>(data);
          const gchar *what, *who, *why, *mode;
          // Only mode is kept; what, who and why are read and ignored.
          g_variant_get(parameters, "(&s&s&s&s)", &what, &who, &why, &mode);
          int ends[2];
          if (pipe(ends) != 0) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.test.Failed", "pipe");
            return;
          }
          GUnixFDList* fds = g_unix_fd_list_new();
          // The fd list holds its own duplicate of the write end. Closing ends[1] here leaves the
          // caller's copy as the only writer once the reply is sent and fds is released.
          const gint index = g_unix_fd_list_append(fds, ends[1], nullptr);
          close(ends[1]);
          {
            std::lock_guard guard(self.lock_);
            self.modes_.push_back(mode);
            self.locks_.push_back(ends[0]);
          }
          g_dbus_method_invocation_return_value_with_unix_fd_list(
              invocation, g_variant_new("(h)", index), fds);
          g_object_unref(fds);
        },
        nullptr, nullptr, {}};
    bool ok = connection_ != nullptr && node != nullptr;
    if (ok) {
      g_dbus_connection_register_object(connection_, "/org/freedesktop/login1",
                                        node->interfaces[0], &vtable, this, nullptr, nullptr);
      // Flag 4 asks the bus not to queue the request. owned_ becomes true only for reply 1,
      // primary owner, and a failed call leaves it false.
      GVariant* reply = g_dbus_connection_call_sync(
          connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", "org.freedesktop.login1", 4u),
          G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      if (reply != nullptr) {
        guint32 result = 0;
        g_variant_get(reply, "(u)", &result);
        owned_ = result == 1;
        g_variant_unref(reply);
      }
    }
    {
      std::lock_guard guard(lock_);
      ready_ = true;
    }
    // ready_ is set on every path, even when setup failed, so the constructor's wait always ends.
    changed_.notify_all();
    // Without a connection or node the loop is skipped and Run tears down at once.
    if (ok) g_main_loop_run(loop_);
    if (node != nullptr) g_dbus_node_info_unref(node);
    if (connection_ != nullptr) {
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    g_main_context_pop_thread_default(context_);
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }

  std::thread thread_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  std::atomic<bool> owned_{false};
  std::mutex lock_;
  std::condition_variable changed_;
  bool ready_ = false;
  std::vector<std::string> modes_;
  // Read ends of the pipes handed out, in call order; index i matches modes_[i] until ForgetLocks.
  std::vector<int> locks_;
};

}  // namespace test_support
