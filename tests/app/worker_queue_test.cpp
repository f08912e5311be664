/*
 * Tests the worker's task queue and its thread base. The queue keeps one copy of a repeated code,
 * closes its wait dialog once, sorts codes into classes, and loses nothing when one thread appends
 * while another takes. CThreadBasic starts once, can restart after a stop, and its Stop waits for
 * the cycle in progress. A Stop called from inside a cycle returns without waiting for itself.
 * CountingThread's Run cycle can be held busy or made to stop its own thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "app/task_codes.h"
#include "app/thread_basic.h"
#include "app/worker_task_queue.h"

namespace {

// Counts DoOK calls, so the test can tell whether EndWaitDialog closed the dialog once or more.
struct CountingDialog : WaitDialogHandle {
  int ended = 0;
  void DoOK() override { ++ended; }
};

// A cycle that the tests can hold or have stop its own thread. Its fields are atomic because the
// test thread reads and sets them while Run runs on the thread.
class CountingThread : public CThreadBasic {
 public:
  // Stopping here ends the thread before the atomics it reads are destroyed, even when an
  // assertion left the test early.
  ~CountingThread() override { Stop(); }
  std::atomic<int> cycles{0};
  std::atomic<bool> block{false};
  std::atomic<bool> stop_from_inside{false};
  std::atomic<int> inside_answer{-1};

 protected:
  // cycles goes up first, so a test spinning on it knows a cycle has begun. The exchange clears
  // the flag, so only one cycle calls Stop; it stores 1 or 0 as Stop's answer.
  void Run() override {
    ++cycles;
    while (block.load()) std::this_thread::yield();
    if (stop_from_inside.exchange(false)) inside_answer = Stop() ? 1 : 0;
  }
};

}  // namespace

TEST(WorkerTaskQueue, QueueIfIdleAndWaitDialog) {
  WorkerTaskQueue queue;
  EXPECT_FALSE(queue.Front());
  // AppendIfIdle gives true only when it added the code. The false answers below tell the caller
  // not to set a second wait dialog.
  EXPECT_TRUE(queue.AppendIfIdle(TASK_SEND_LIGHT));
  // Three more brightness changes while the first send runs leave one code 9.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(queue.AppendIfIdle(TASK_SEND_LIGHT));
  EXPECT_EQ(queue.Size(), 1u);
  EXPECT_EQ(queue.Front(), TASK_SEND_LIGHT);

  auto dialog = std::make_shared<CountingDialog>();
  queue.SetWaitDialog(dialog);
  queue.EndWaitDialog();
  queue.EndWaitDialog();  // already ended: nothing more happens
  EXPECT_EQ(dialog->ended, 1);
  queue.PopFront();
  EXPECT_TRUE(queue.Empty());
  queue.PopFront();  // popping an empty queue is harmless
}

TEST(WorkerTaskQueue, TaskClasses) {
  // The model switch (4) runs without the keyboard: it may be the way to reach one.
  for (int code : {1, 2, 3, 4, 14, 15, 16, 17, 18, 19})
    EXPECT_TRUE(TaskRunsWithoutDevice(code)) << code;
  for (int code : {5, 6, 7, 8, 9, 10, 12, 20}) EXPECT_TRUE(TaskNeedsDevice(code)) << code;
  // These codes belong to neither class, so the worker runs them neither with nor without a
  // keyboard.
  for (int code : {0, 11, 13, 21, -1}) {
    EXPECT_FALSE(TaskRunsWithoutDevice(code)) << code;
    EXPECT_FALSE(TaskNeedsDevice(code)) << code;
  }
}

// The consumer spins on Front while the producer appends 0 to 19999, and each code must come out
// in append order.
TEST(WorkerTaskQueue, TwoThreadsLoseNoCode) {
  WorkerTaskQueue queue;
  constexpr int kCount = 20000;
  std::thread producer([&] {
    for (int i = 0; i < kCount; ++i) queue.Append(i);
  });
  int taken = 0, expected = 0;
  while (taken < kCount) {
    if (auto code = queue.Front()) {
      ASSERT_EQ(*code, expected++);
      queue.PopFront();
      ++taken;
    }
  }
  producer.join();
  EXPECT_TRUE(queue.Empty());
}

TEST(ThreadBasic, StartsOnceAndStopsPromptly) {
  CountingThread thread;
  ASSERT_TRUE(thread.Start());
  EXPECT_FALSE(thread.Start());
  EXPECT_EQ(thread.Interval(), 16);
  while (thread.cycles.load() == 0) std::this_thread::yield();
  EXPECT_TRUE(thread.Stop());
  EXPECT_FALSE(thread.IsRunning());
  // It can be started again after stopping.
  ASSERT_TRUE(thread.Start());
  EXPECT_TRUE(thread.Stop());
}

// The stopper thread raises the stop request at once, but it cannot return while Run spins on
// block. A cycles count of 1 shows that no cycle began after the request.
TEST(ThreadBasic, StopWaitsForTheCycleInProgressHoweverLongItTakes) {
  CountingThread thread;
  thread.block = true;
  ASSERT_TRUE(thread.Start());
  while (thread.cycles.load() == 0) std::this_thread::yield();
  std::atomic<bool> stopped{false};
  std::thread stopper([&] { stopped = thread.Stop(); });
  while (!thread.StopRequested()) std::this_thread::yield();
  EXPECT_FALSE(stopped.load());  // still inside its cycle: the stop has to wait
  thread.block = false;
  stopper.join();
  EXPECT_TRUE(stopped.load());
  EXPECT_EQ(thread.cycles.load(), 1);
}

// Stop called from inside the thread's own cycle cannot join that thread, so it answers 0 but
// leaves the request raised. The outer Stop then joins the ended thread, and Start clears the
// request.
TEST(ThreadBasic, ACycleThatStopsItsOwnThreadDoesNotWaitForItself) {
  CountingThread thread;
  thread.stop_from_inside = true;
  ASSERT_TRUE(thread.Start());
  while (thread.inside_answer.load() < 0) std::this_thread::yield();
  EXPECT_EQ(thread.inside_answer.load(), 0);  // asked, could not wait
  EXPECT_TRUE(thread.StopRequested());
  EXPECT_TRUE(thread.Stop());  // joins the thread that ended by itself
  ASSERT_TRUE(thread.Start());
  EXPECT_FALSE(thread.StopRequested());
  EXPECT_TRUE(thread.Stop());
}
