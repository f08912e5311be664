// The keyboard control under every thread that touches it at once, for 5 seconds: the real
// 10 ms fast timer drives the mode-102 preview, a worker sets all 104 colours, asks for a
// redraw and reads the colours back 60 times a second, and the UI thread paints, moves the
// pointer over the keys and now and then reloads them. Run under ThreadSanitizer (and
// AddressSanitizer) it must give no report; it asserts only what the values must be.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "support/headless_window_test.h"
#include "tessel/device/keyboard_ctrl.h"
#include "tessel/window_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKeys = 104;
constexpr COLORREF kDefaultColour = 0x00E1FF;

// 104 keys of a full-size board in six rows, values 1 to 104.
void AddKeys(KeyboardCtrl& kb) {
  for (int i = 0; i < kKeys; ++i) {
    const int row = i / 18, col = i % 18;
    kb.AddKeyItem(L"K" + std::to_wstring(i), L"Key " + std::to_wstring(i), i + 1,
                  MRect::FromXYWH(14 + col * 54, 14 + row * 58, 50, 50));
  }
}

class KeyboardStressTest : public test_support::HeadlessWindowTest {};

TEST_F(KeyboardStressTest, TimerWorkerAndUIThreadShareTheControlForFiveSeconds) {
  SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
  window_test::RecordingDialog dlg;
  KeyboardCtrl* kb = nullptr;
  dlg.on_init = [&](window_test::RecordingDialog& d) {
    kb = dynamic_cast<KeyboardCtrl*>(
        d.CreateControl(L"KeyboardCtrl", 50, MRect::FromXYWH(8, 8, 1278, 387)));
  };
  HWND h = dlg.Create(nullptr, L"Stress", WS_POPUP, 0, MRect(0, 0, 1300, 410));
  ASSERT_NE(h, nullptr);
  ASSERT_NE(kb, nullptr);
  AddKeys(*kb);
  kb->SetKeyboardImage(L"kb_vantor_k3_104.png");
  kb->SetWidthAndHeight(1266, 375);
  std::vector<uint8_t> data(kKeys * 16);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  kb->SetLightModeData(data.data(), static_cast<int>(data.size()));
  kb->SetLightSpeed(4);
  kb->SetKeyboardCtrlMode(KBMODE_LIGHT);
  kb->EnableKBTips(1);
  kb->SetRunTimer(1);
  dlg.ShowWindow(SW_SHOW);
  ASSERT_NE(dlg.SetMTimer(10), 0u);

  std::atomic<bool> stop{false};
  std::atomic<int> rounds{0};
  std::atomic<int> bad_reads{0};
  std::thread worker([&] {
    for (uint32_t round = 1; !stop; ++round) {
      const COLORREF colour = round & 0xFFFFFF;
      for (int k = 1; k <= kKeys; ++k) kb->SetKeyColor(k, colour);
      kb->UpdateControl(1);
      {
        // A reload on the UI thread may come between: then the keys are new (default colour)
        // or not all there yet.
        auto keys = kb->LockKeyItems();
        for (const KEY_INFO* key : keys)
          if (key->colour != colour && key->colour != kDefaultColour) ++bad_reads;
      }
      ++rounds;
      std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
  });

  const auto end = Clock::now() + std::chrono::seconds(5);
  for (int i = 0; Clock::now() < end; ++i) {
    backend->MouseMove(h, 30 + (i * 37) % 1200, 30 + (i * 11) % 360);
    Pump();
    if (i % 250 == 249) {
      kb->ClearItem();
      AddKeys(*kb);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  stop = true;
  worker.join();
  dlg.KillMTimer(dlg.paint_manager.GetFastTimerId());
  Pump();

  EXPECT_EQ(bad_reads.load(), 0);
  EXPECT_GT(rounds.load(), 0);
  EXPECT_GT(dlg.paint_manager.GetPaintCount(), 0u);
  EXPECT_EQ(kb->GetKeyItems().size(), static_cast<size_t>(kKeys));
  EXPECT_EQ(kb->GetFrameCount(), 16);
  SetTesselProgramFolder(L"");
}

}  // namespace
