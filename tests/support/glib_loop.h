#pragma once
// Ends a GLib main loop that runs on another thread (its own context) from this one.
#include <glib.h>

namespace test_support {

inline void QuitLoopFrom(GMainContext* context, GMainLoop* loop) {
  GSource* quit = g_idle_source_new();
  g_source_set_callback(
      quit,
      [](gpointer data) {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return G_SOURCE_REMOVE;
      },
      loop, nullptr);
  g_source_attach(quit, context);
  g_source_unref(quit);
}

}  // namespace test_support
