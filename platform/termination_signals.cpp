#include "platform/termination_signals.h"

#include <pthread.h>
#include <signal.h>

namespace {

sigset_t TerminationSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, signal);
  return set;
}

}  // namespace

void BlockTerminationSignals() {
  const sigset_t set = TerminationSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationSignalWatcher::TerminationSignalWatcher(std::function<void(int)> on_signal)
    : on_signal_(std::move(on_signal)) {
  // The thread starts with the signals blocked (it inherits this thread's set), so that they
  // wait for its sigwait even where the program did not block them.
  const sigset_t set = TerminationSet();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &set, &previous);
  thread_ = std::thread([this, set] {
    for (;;) {
      int signal = 0;
      if (sigwait(&set, &signal) != 0) continue;
      if (stopping_) return;
      if (on_signal_) on_signal_(signal);
    }
  });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

TerminationSignalWatcher::~TerminationSignalWatcher() {
  stopping_ = true;
  // Wakes the thread's wait; being blocked everywhere, the signal reaches no other thread.
  pthread_kill(thread_.native_handle(), SIGTERM);
  thread_.join();
}
