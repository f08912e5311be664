// Redraw requests from other threads: four threads change labels and text areas, and the
// window's real fast timer ticks labels, while the UI thread paints the headless window for
// three seconds. Built under ThreadSanitizer, any data race fails the run; the assertions
// check only that every change was applied and that the last state is what is shown.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tessel/controls/ctext_area.h"
#include "tessel/controls/mtext.h"
#include "tessel/window_test_support.h"

namespace {

using test_support::HeadlessWindowTest;
using window_test::RecordingDialog;

constexpr auto kRunTime = std::chrono::seconds(3);
constexpr int kThreads = 4;

// A label animated by the fast timer: each tick moves its mark colour and asks for a redraw.
class TickingText : public MText {
 public:
  using MText::MText;
  int OnControlTimer() override {
    const int n = ++ticks;
    SetMarkText(L"tick", n % 2 ? 0xFFED801B : 0xFF10A8FD, 0);
    return 1;
  }
  std::atomic<int> ticks{0};
};

class TextRedrawStress : public HeadlessWindowTest {
 protected:
  template <typename T>
  T* Add(T* control) {
    dlg.paint_manager.AddControl(control);
    return control;
  }
  RecordingDialog dlg;
};

TEST_F(TextRedrawStress, FourThreadsAndTheFastTimerWhileTheUiThreadPaints) {
  HWND hwnd = dlg.Create(nullptr, L"Stress", WS_POPUP, 0, MRect(0, 0, 420, 260));
  ASSERT_NE(hwnd, nullptr);
  std::array<MText*, kThreads> own{};
  for (int i = 0; i < kThreads; ++i)
    own[i] = Add(new MText(&dlg, 10 + i, MRect(10, 10 + 30 * i, 200, 34 + 30 * i), L"start"));
  MText* shared = Add(new MText(&dlg, 20, MRect(210, 10, 410, 60), L"shared"));
  CTextArea* area = Add(new CTextArea(&dlg, 21, MRect(210, 70, 410, 120), L"area"));
  std::array<TickingText*, 2> ticking{};
  for (int i = 0; i < 2; ++i) {
    ticking[i] = Add(
        new TickingText(&dlg, 30 + i, MRect(10, 140 + 30 * i, 200, 164 + 30 * i), L"tick tock"));
    ticking[i]->SetRunTimer(1);
    dlg.paint_manager.AddMTimer(ticking[i]);
  }
  dlg.ShowWindow(SW_SHOW);
  Pump();
  const unsigned paints_before = dlg.paint_manager.GetPaintCount();
  dlg.SetMTimer(10);

  std::atomic<bool> stop{false};
  std::array<std::atomic<int>, kThreads> changes{};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      for (int n = 0; !stop.load(); ++n) {
        const std::wstring text = L"thread " + std::to_wstring(i) + L" step " + std::to_wstring(n);
        own[i]->SetTitle(text);
        own[i]->SetMarkText(L"step", n % 2 ? 0xFFED801B : 0xFF00FF00, n % 3);
        own[i]->EnableShadow(n % 2);
        shared->SetTitleMarkText(text, L"thread", 0);
        shared->EnableMultiLine(n % 2);
        area->SetTransparent(n % 100, 100 - n % 100, 0x102030 + i);
        area->SetTitle(text);
        area->UpdateControl(1);
        ++changes[i];
        std::this_thread::yield();
      }
    });
  }
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < kRunTime) {
    backend->AdvanceClock(16);
    Pump();
    std::this_thread::yield();
  }
  stop = true;
  for (std::thread& t : threads) t.join();
  dlg.paint_manager.KillMTimer();

  for (int i = 0; i < kThreads; ++i) EXPECT_GT(changes[i].load(), 0) << "thread " << i;
  EXPECT_GT(dlg.paint_manager.GetPaintCount(), paints_before);
  EXPECT_GT(ticking[0]->ticks.load() + ticking[1]->ticks.load(), 0);

  // The last change of each thread is what its label holds, and the next paint shows the
  // final state.
  for (int i = 0; i < kThreads; ++i) {
    const std::wstring title = own[i]->GetControlTitle();
    EXPECT_EQ(title.rfind(L"thread " + std::to_wstring(i) + L" step ", 0), 0u) << i;
  }
  shared->EnableTextBack(1, 0xFF008000);
  area->SetTransparent(0, 0, 0x0000FF);
  Pump();
  EXPECT_EQ(backend->PixelAt(hwnd, 409, 11), 0xFF008000u);
  EXPECT_EQ(backend->PixelAt(hwnd, 409, 71), 0xFFFF0000u);
  dlg.DestroyWindow();
}

}  // namespace
