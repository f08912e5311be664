// The SDL back end on a real X server (Xvfb under `make test`): a dialog with a few controls
// is driven with xdotool (move, click, double click, drag, typing), its picture is saved as
// an artefact and checked, and messages from another thread and modal results come back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "sdl_test_support.h"
#include "tessel/core/backend/sdl_backend.h"
#include "window_test_support.h"

using namespace window_test;
using control_test::Probe;
using sdl_test::PumpUntil;
using sdl_test::Xdo;

namespace {

using Clock = std::chrono::steady_clock;

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display != nullptr && *display != 0) << "no DISPLAY: run under Xvfb";
    WindowSystem::Get().Reset();
    auto b = std::make_unique<SdlBackend>();
    ASSERT_TRUE(b->IsReady()) << "SDL video unavailable: " << SDL_GetError();
    sdl = b.get();
    WindowSystem::Get().SetBackend(std::move(b));
  }
  void TearDown() override { WindowSystem::Get().Reset(); }

  SdlBackend* sdl = nullptr;
};

std::vector<unsigned> Codes(const std::vector<Note>& notes, unsigned id) {
  std::vector<unsigned> out;
  for (const Note& n : notes)
    if (n.id == id) out.push_back(n.code);
  return out;
}

uint32_t BmpPixel(SDL_Surface* s, int x, int y) {
  uint32_t p = 0;
  const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
  std::memcpy(&p, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
  Uint8 r, g, b;
  SDL_GetRGB(p, s->format, &r, &g, &b);
  return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

TEST_F(SdlWindowTest, DialogDrivenByXdotoolReceivesNotificationsInOrder) {
  ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0)
      << "xdotool is missing (scripts/install-deps installs it)";
  RecordingDialog dlg;
  dlg.on_init = [](RecordingDialog& d) {
    Probe* button = d.AddProbe(10, MRect(20, 20, 120, 60));
    button->SetDblClk(1);
    button->SetNotifyDblClk(1);
    Probe* second = d.AddProbe(11, MRect(140, 20, 240, 60));
    second->green = 1.0;
    second->red = 0.0;
    Probe* third = d.AddProbe(12, MRect(20, 100, 240, 160));
    third->blue = 1.0;
    third->red = 0.0;
  };
  HWND h = dlg.Create(nullptr, L"SdlDialog", WS_POPUP, 0, MRect(200, 150, 520, 390));
  ASSERT_NE(h, nullptr);
  dlg.ShowWindow(SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return dlg.paint_manager.GetPaintCount() > 0; }));

  // Single clicks on two controls, then a double click on the first. Clicks far apart never
  // pair into a double click, however quickly they follow each other.
  auto hovering = [&](unsigned id) {
    MControl* hover = dlg.paint_manager.GetHoverControl();
    return hover != nullptr && hover->GetControlID() == id;
  };
  ASSERT_TRUE(Xdo("mousemove 250 180", [&] { return hovering(10); }));
  ASSERT_TRUE(Xdo("click 1", [&] { return Codes(dlg.notes, 10).size() >= 2; }));
  ASSERT_TRUE(Xdo("mousemove 370 180 click 1", [&] { return Codes(dlg.notes, 11).size() >= 2; }));
  Xdo("mousemove 250 180 click --repeat 2 --delay 80 1",
      [&] { return Codes(dlg.notes, 10).size() >= 6; });
  EXPECT_EQ(Codes(dlg.notes, 10), (std::vector<unsigned>{1, 2, 1, 2, FSN_DBLCLK, 2}));
  EXPECT_EQ(Codes(dlg.notes, 11), (std::vector<unsigned>{1, 2}));

  // Typing reaches the dialog as characters (a click gives it the keyboard focus, even if a
  // window of another test took it meanwhile).
  SDL_Window* window = sdl->GetSdlWindow(h);
  ASSERT_TRUE(Xdo("mousemove 480 350 click 1", [&] { return SDL_GetKeyboardFocus() == window; }));
  Xdo("type --delay 30 hi", [&] { return dlg.chars.size() >= 2; });
  EXPECT_EQ(dlg.chars, L"hi");

  // The painted controls and a message overlay, saved from the window surface as an artefact.
  dlg.SetMessage(L"Saved 已保存", MRect(20, 180, 240, 230));
  const unsigned painted = dlg.paint_manager.GetPaintCount();
  ASSERT_TRUE(PumpUntil([&] { return dlg.paint_manager.GetPaintCount() > painted; }));
  const std::string shot = std::string(VANTOR_PROGRAM_DIR) + "/../tests/window_sdl_dialog.bmp";
  ASSERT_TRUE(sdl->SaveWindowSurface(h, shot.c_str()));
  SDL_Surface* s = SDL_LoadBMP(shot.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(BmpPixel(s, 70, 40), 0xFF0000u);
  EXPECT_EQ(BmpPixel(s, 190, 40), 0x00FF00u);
  EXPECT_EQ(BmpPixel(s, 100, 130), 0x0000FFu);
  EXPECT_EQ(BmpPixel(s, 300, 200), 0x090D13u);
  EXPECT_EQ(BmpPixel(s, 0, 0), 0x10A8FDu);
  EXPECT_EQ(BmpPixel(s, 23, 183), 0xFEFEFEu);
  SDL_FreeSurface(s);

  // A drag on a free spot moves the window with the pointer. It starts away from the last
  // click, which a press on the same spot would turn into a double click.
  auto& ws = WindowSystem::Get();
  ASSERT_TRUE(Xdo("mousemove 490 300 mousedown 1", [&] { return ws.IsDragging(); }));
  ASSERT_TRUE(
      Xdo("mousemove 540 340 mousemove 590 360 mouseup 1", [&] { return !ws.IsDragging(); }));
  EXPECT_EQ(dlg.GetWindowRect().TopLeft(), MPoint(300, 210));
  int x = 0, y = 0;
  SDL_GetWindowPosition(sdl->GetSdlWindow(h), &x, &y);
  EXPECT_EQ(MPoint(x, y), MPoint(300, 210));
  EXPECT_TRUE(Codes(dlg.notes, 12).empty());
}

class WorkerDialog : public RecordingDialog {
 public:
  LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER + 5) {
      thread = std::this_thread::get_id();
      DoYes();
    }
    if (message == WM_USER + 6) return 77;
    return RecordingDialog::OnWindowMessage(message, wParam, lParam);
  }
  std::thread::id thread;
};

TEST_F(SdlWindowTest, WorkerPostAndSendReachTheModalDialogOnTheUIThread) {
  WorkerDialog dlg;
  HWND h = dlg.Create(nullptr, L"Worker", WS_POPUP, 0, MRect(50, 50, 250, 150));
  ASSERT_NE(h, nullptr);
  std::atomic<LRESULT> answer{0};
  std::thread worker([&] {
    // The dialog shows itself as it enters its modal loop.
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (!WindowSystem::Get().IsWindowVisible(h) && Clock::now() < until)
      std::this_thread::yield();
    answer = WindowSystem::Get().SendMessageW(h, WM_USER + 6, 0, 0);
    WindowSystem::Get().PostMessageW(h, WM_USER + 5, 0, 0);
  });
  const auto start = Clock::now();
  const int result = dlg.ShowModal();
  worker.join();
  EXPECT_EQ(result, IDYES);
  EXPECT_EQ(answer.load(), 77);
  EXPECT_EQ(dlg.thread, std::this_thread::get_id());
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
