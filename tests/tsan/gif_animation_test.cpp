// Ten animated pictures on the window's real fast timer for three seconds while the UI
// thread keeps painting: the timer thread only moves frame numbers and asks for redraws,
// painting reads them. Run under ThreadSanitizer it must report nothing; here it checks
// that every picture animated and the window kept painting.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/headless_window_test.h"
#include "tessel/controls/cgif_picture.h"
#include "tessel/core/image.h"
#include "tessel/window_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

class GifAnimationStress : public test_support::ProgramFolderWindowTest {};

TEST_F(GifAnimationStress, TenPicturesOnTheFastTimerWhileTheWindowPaints) {
  window_test::RecordingDialog dlg;
  HWND hwnd = dlg.Create(nullptr, L"Gifs", WS_POPUP, 0, MRect(0, 0, 560, 120));
  ASSERT_NE(hwnd, nullptr);
  std::vector<CGifPicture*> gifs;
  for (int i = 0; i < 10; ++i) {
    auto* gif = new CGifPicture(&dlg, 100 + i, MRect::FromXYWH(10 + i * 54, 10, 50, 50));
    dlg.paint_manager.AddControl(gif);
    ASSERT_EQ(gif->SetImage(L"loading.gif", 1), 1);
    ASSERT_EQ(gif->SetRunState(1, 0), 1);
    gif->AddMTimer();
    gifs.push_back(gif);
  }
  dlg.ShowWindow(SW_SHOW);
  Pump();
  ASSERT_NE(dlg.paint_manager.SetMTimer(10), 0u);

  std::vector<int> changes(gifs.size(), 0);
  std::vector<int> last(gifs.size(), 0);
  const unsigned paints = dlg.paint_manager.GetPaintCount();
  const auto until = Clock::now() + std::chrono::seconds(3);
  while (Clock::now() < until) {
    backend->AdvanceClock(10);
    Pump();
    for (size_t i = 0; i < gifs.size(); ++i) {
      const int frame = gifs[i]->GetCurrentFrame();
      ASSERT_GE(frame, 0);
      ASSERT_LT(frame, gifs[i]->GetFrameCount());
      if (frame != last[i]) ++changes[i];
      last[i] = frame;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  dlg.paint_manager.KillMTimer();
  for (size_t i = 0; i < gifs.size(); ++i) EXPECT_GT(changes[i], 0) << i;
  EXPECT_GT(dlg.paint_manager.GetPaintCount(), paints);
  // The shared cached picture never left its first frame.
  EXPECT_EQ(gifs[0]->GetImage()->ActiveFrame(), 0);
  dlg.DestroyWindow();
}

}  // namespace
