/*
 * Watches the system's sleep and resume through logind on the D-Bus system bus, on a thread of its
 * own with a private GMainContext. While running, it holds a "delay" sleep inhibitor, so logind
 * waits for it before sleeping. When PrepareForSleep announces sleep, the sink is told (true) and
 * the lock is given up so sleep can proceed. On resume the lock is taken again and the sink is
 * told (false). Start creates the context, loop and thread; Stop waits until the thread has
 * finished setting up, quits the loop, joins, and only then frees the loop and context.
 */
#include "platform/sleep_watch.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "platform/bus_connection.h"

namespace {

constexpr char kLogin1Name[] = "org.freedesktop.login1";
constexpr char kLogin1Path[] = "/org/freedesktop/login1";
constexpr char kManagerInterface[] = "org.freedesktop.login1.Manager";

}  // namespace

struct SleepWatch::State {
  SleepWatchOptions options;
  Sink sink;
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  GDBusConnection* connection = nullptr;
  // Atomic because Inhibiting() reads it from the caller's thread while the watch thread changes
  // it; -1 means no lock is held.
  std::atomic<int> inhibitor{-1};  // the lock's file descriptor

  std::mutex start_lock;
  std::condition_variable started;
  // Set by the watch thread once it has subscribed or given up, so Stop asks the loop to quit only
  // after setup is over.
  bool start_done = false;

  // Takes the delay lock; false when logind refuses or is not there.
  bool Inhibit(std::string* error) {
    GUnixFDList* fds = nullptr;
    GError* failure = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        connection, kLogin1Name, kLogin1Path, kManagerInterface, "Inhibit",
        g_variant_new("(ssss)", "sleep", options.who.c_str(), options.why.c_str(), "delay"),
        G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &fds, nullptr, &failure);
    int fd = -1;
    if (reply != nullptr && fds != nullptr) {
      gint32 index = -1;
      g_variant_get(reply, "(h)", &index);
      fd = g_unix_fd_list_get(fds, index, nullptr);  // a duplicate of ours to keep
    }
    if (failure != nullptr) {
      if (error) *error = failure->message;
      g_error_free(failure);
    }
    if (reply != nullptr) g_variant_unref(reply);
    if (fds != nullptr) g_object_unref(fds);
    if (fd < 0) return false;
    // The new descriptor is obtained before the old one is closed, so any earlier lock is not
    // leaked and there is no gap without a lock.
    Release();
    inhibitor = fd;
    return true;
  }
  void Release() {
    const int fd = inhibitor.exchange(-1);
    if (fd >= 0) close(fd);
  }
};

namespace {

void OnPrepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, gpointer data) {
  auto& s = *static_cast<SleepWatch::State*>(data);
  // A signal with any other signature is ignored.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
  gboolean sleeping = FALSE;
  g_variant_get(parameters, "(b)", &sleeping);
  if (sleeping) {
    // The sink runs while the lock still holds sleep back, so its work happens before the system
    // sleeps.
    if (s.sink) s.sink(true);
    s.Release();  // the system may sleep now
    return;
  }
  std::string error;
  // A failed re-lock is only logged; the sink still hears of the resume.
  if (!s.Inhibit(&error))
    std::fprintf(stderr, "vantor: sleep lock not taken again after the resume: %s\n",
                 error.c_str());
  if (s.sink) s.sink(false);
}

void RunWatch(SleepWatch::State* state) {
  SleepWatch::State& s = *state;
  g_main_context_push_thread_default(s.context);
  std::string error;
  s.connection = OpenBusConnection(G_BUS_TYPE_SYSTEM, s.options.bus_address, &error);
  guint subscription = 0;
  if (s.connection != nullptr) {
    subscription = g_dbus_connection_signal_subscribe(
        s.connection, kLogin1Name, kManagerInterface, "PrepareForSleep", kLogin1Path, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, OnPrepareForSleep, &s, nullptr);
    // Without the lock there is nothing to delay, so the signal is dropped and the loop below is
    // never run.
    if (!s.Inhibit(&error)) {
      g_dbus_connection_signal_unsubscribe(s.connection, subscription);
      subscription = 0;
    }
  }
  if (subscription == 0)
    std::fprintf(stderr, "vantor: no logind on the system bus (%s): the keyboard is not brought "
                         "up to date after sleep\n", error.c_str());
  {
    std::lock_guard guard(s.start_lock);
    s.start_done = true;
  }
  s.started.notify_all();

  if (subscription != 0) g_main_loop_run(s.loop);

  if (subscription != 0) g_dbus_connection_signal_unsubscribe(s.connection, subscription);
  s.Release();
  if (s.connection != nullptr) {
    g_dbus_connection_close_sync(s.connection, nullptr, nullptr);
    g_object_unref(s.connection);
    s.connection = nullptr;
  }
  // Dispatches whatever is still pending on the private context before it leaves this thread.
  while (g_main_context_iteration(s.context, FALSE)) {
  }
  g_main_context_pop_thread_default(s.context);
}

}  // namespace

SleepWatch::SleepWatch(SleepWatchOptions options, Sink sink) : state_(std::make_shared<State>()) {
  state_->options = std::move(options);
  state_->sink = std::move(sink);
}

SleepWatch::~SleepWatch() { Stop(); }

void SleepWatch::Start() {
  if (thread_.joinable()) return;
  state_->context = g_main_context_new();
  state_->loop = g_main_loop_new(state_->context, FALSE);
  state_->start_done = false;
  // A raw pointer is passed; state_ outlives the thread because Stop, also called by the
  // destructor, joins it first.
  thread_ = std::thread(RunWatch, state_.get());
}

void SleepWatch::Stop() {
  if (!thread_.joinable()) return;
  {
    std::unique_lock guard(state_->start_lock);
    state_->started.wait(guard, [this] { return state_->start_done; });
  }
  QuitLoopOn(state_->context, state_->loop);
  thread_.join();
  // Freed only after the join, since the thread uses the loop and context until it ends.
  g_main_loop_unref(state_->loop);
  g_main_context_unref(state_->context);
  state_->loop = nullptr;
  state_->context = nullptr;
}

bool SleepWatch::Inhibiting() const { return state_->inhibitor >= 0; }
