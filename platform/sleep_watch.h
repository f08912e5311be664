#pragma once
// The computer's sleep, as logind announces it on the system bus. While the program runs it
// holds a "delay" sleep inhibitor, so the system waits (up to logind's InhibitDelayMaxSec)
// until the program is ready: before sleep the sink is told (it lets the keyboard's work in
// progress finish), then the inhibitor is released; after the resume the sink is told again
// and the inhibitor taken anew.
//
// The watch runs on a thread of its own with its own GLib main context; the sink is called
// from there. Without a system bus or logind one line goes to stderr and nothing else happens.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

struct SleepWatchOptions {
  std::string bus_address;  // empty: the system bus
  std::string who = "Vantor";
  std::string why = "The keyboard's settings are kept in step across sleep";
};

class SleepWatch {
 public:
  // true: the computer is about to sleep (the inhibitor is released when the call returns);
  // false: it has resumed.
  using Sink = std::function<void(bool going_to_sleep)>;

  SleepWatch(SleepWatchOptions options, Sink sink);
  ~SleepWatch();
  SleepWatch(const SleepWatch&) = delete;
  SleepWatch& operator=(const SleepWatch&) = delete;

  // Starts watching, without waiting for the bus.
  void Start();
  // Stops watching and releases the inhibitor; also done by the destructor.
  void Stop();
  // Whether an inhibitor is held now.
  bool Inhibiting() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
  std::thread thread_;
};
