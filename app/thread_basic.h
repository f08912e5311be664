#pragma once
// A background thread that calls Run() every `interval` milliseconds until stopped.
//
// Stopping always waits for the thread to end, so an owner never frees what a running
// cycle still uses. How long a stop takes: the pause between cycles is cut short, so Stop()
// returns as soon as the cycle in progress returns - at most one cycle's work. A routine
// that can take long (a start-up task, a download, a long transfer) checks StopRequested()
// and returns early; one that does not makes Stop() wait until it ends.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class CThreadBasic {
 public:
  CThreadBasic() = default;
  // Stops and joins. A derived class whose Run() uses its own members must call Stop() in
  // its own destructor: by the time this one runs, those members are gone.
  virtual ~CThreadBasic();
  CThreadBasic(const CThreadBasic&) = delete;
  CThreadBasic& operator=(const CThreadBasic&) = delete;

  // Starts the thread with a 16 ms interval, looping. Answers false when it already runs
  // (or a stopped run has not ended yet).
  bool Start();
  // Asks the thread to leave and waits until it has ended (see above); true then, also
  // when it was not running. Called from the thread itself (inside Run()), it only asks and
  // answers false: the cycle in progress ends the thread when it returns.
  bool Stop();
  bool IsRunning() const;
  // True once a stop was asked for, until the next Start(). Long routines poll it.
  bool StopRequested() const { return stop_requested_.load(); }

  void SetLooping(bool looping) { looping_ = looping; }
  int Interval() const { return interval_ms_; }
  std::chrono::steady_clock::time_point StartTime() const { return start_time_; }

 protected:
  // One cycle of the thread's work.
  virtual void Run() = 0;
  // Called by Stop() once the stop is asked for: a Run() that blocks on something other
  // than the pause between cycles wakes up here. Not called from the destructor of this
  // class (a derived class stops in its own destructor).
  virtual void WakeForStop() {}

 private:
  void ThreadProc();
  bool StopAndJoin(bool wake_run);

  mutable std::mutex lock_;
  std::condition_variable wake_;  // cuts the pause short when stopping
  std::condition_variable done_;
  bool running_ = false;
  bool finished_ = true;
  bool looping_ = true;
  int interval_ms_ = 16;
  std::atomic<bool> stop_requested_{false};
  std::chrono::steady_clock::time_point start_time_{};
  std::thread thread_;
  std::thread::id thread_id_;  // of the current run, to recognise a stop from inside it
};
