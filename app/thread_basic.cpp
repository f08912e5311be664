/*
 * Runs Run on a thread of its own, either once or every 16 ms until stopped, and joins that thread
 * on stop. running_ asks the loop to continue, and finished_ marks that ThreadProc has ended. Both
 * change under lock_, with wake_ cutting the wait short and done_ signalling the end.
 */
#include "app/thread_basic.h"

CThreadBasic::~CThreadBasic() { StopAndJoin(false); }

bool CThreadBasic::Start() {
  std::lock_guard guard(lock_);
  if (running_ || !finished_) return false;
  // A thread that ended on its own is still joinable, and it must be joined before thread_ is
  // assigned again.
  if (thread_.joinable()) thread_.join();  // a run that stopped itself and has ended
  interval_ms_ = 16;
  start_time_ = std::chrono::steady_clock::now();
  running_ = true;
  finished_ = false;
  stop_requested_ = false;
  thread_ = std::thread([this] { ThreadProc(); });
  thread_id_ = thread_.get_id();
  return true;
}

void CThreadBasic::ThreadProc() {
  // looping_ is read once per run, so a change to it takes effect only at the next Start.
  const bool looping = looping_;
  if (looping) {
    std::unique_lock guard(lock_);
    while (running_) {
      guard.unlock();
      Run();
      guard.lock();
      // The predicate lets Stop end the wait at once instead of letting the interval run out.
      wake_.wait_for(guard, std::chrono::milliseconds(interval_ms_), [this] { return !running_; });
    }
  } else {
    Run();
  }
  std::lock_guard guard(lock_);
  finished_ = true;
  done_.notify_all();
}

bool CThreadBasic::Stop() { return StopAndJoin(true); }

bool CThreadBasic::StopAndJoin(bool wake_run) {
  std::unique_lock guard(lock_);
  running_ = false;
  stop_requested_ = true;
  wake_.notify_all();
  if (wake_run) {
    guard.unlock();
    WakeForStop();
    guard.lock();
  }
  // A thread cannot join itself, so a stop called from inside Run only clears running_ and answers
  // false.
  if (!finished_ && std::this_thread::get_id() == thread_id_) return false;
  if (thread_.joinable()) {
    // Moving the thread out first means a second caller finds thread_ not joinable and waits on
    // done_ instead of joining twice.
    std::thread leaving = std::move(thread_);
    guard.unlock();
    leaving.join();
    return true;
  }
  // Another caller is joining the thread: wait for its end all the same.
  done_.wait(guard, [this] { return finished_; });
  return true;
}

bool CThreadBasic::IsRunning() const {
  std::lock_guard guard(lock_);
  return running_;
}
