#pragma once
// The desktop session ends a program with SIGTERM (log-out, shutdown, `kill`), a terminal with
// SIGINT or SIGHUP. These arrive here as a call on a thread of their own instead of ending the
// process in the middle of a write, so the program can close its keyboard and database first.
//
// BlockTerminationSignals() must run before the program starts any thread: every thread
// inherits the blocked set, and only the watcher's thread takes the signals.
#include <atomic>
#include <functional>
#include <thread>

void BlockTerminationSignals();

class TerminationSignalWatcher {
 public:
  // `on_signal` gets the signal's number, on the watcher's thread, once per signal.
  explicit TerminationSignalWatcher(std::function<void(int signal)> on_signal);
  ~TerminationSignalWatcher();
  TerminationSignalWatcher(const TerminationSignalWatcher&) = delete;
  TerminationSignalWatcher& operator=(const TerminationSignalWatcher&) = delete;

 private:
  std::function<void(int)> on_signal_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};
