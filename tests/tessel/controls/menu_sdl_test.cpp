// The popup menu on a real X server (Xvfb under `make test`), driven with xdotool: a menu
// opened at the pointer is picked with a real click, and with the keyboard alone Escape
// closes it and the arrows and Enter pick a row. Its picture is saved as an artefact. A
// missing display, SDL video or xdotool fails these tests: they never skip.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "../sdl_test_support.h"
#include "artefacts.h"
#include "menu_test_support.h"
#include "tessel/core/backend/sdl_backend.h"

using namespace menu_test;
using sdl_test::PumpUntil;
using sdl_test::Xdo;

namespace {

// Counts the Escape closes.
class RecordingMenu : public MenuWnd {
 public:
  void CancelPopup() override {
    ++cancels;
    MenuWnd::CancelPopup();
  }
  int cancels = 0;
};

class MenuSdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(sdl_test::UseSdlBackend(&sdl));
    owner_hwnd = owner.Create(nullptr, L"MenuOwner", WS_POPUP, 0, MRect(100, 100, 500, 400));
    ASSERT_NE(owner_hwnd, nullptr);
    owner.ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return owner.paint_manager.GetPaintCount() > 0; }));
  }
  void TearDown() override {
    menu.DestroyWindow();
    owner.DestroyWindow();
    WindowSystem::Get().Reset();
  }

  // Opens the menu at the pointer and waits until it shows and has the keyboard.
  bool OpenAtCursor() {
    opened_at = WindowSystem::Get().GetCursorPos();
    if (menu.Create(owner_hwnd, opened_at, kMenuMessage) == nullptr) return false;
    FillMenu(menu);
    menu.ShowWindow(SW_SHOW);
    SDL_Window* w = sdl->GetSdlWindow(menu.GetSafeHwnd());
    return PumpUntil([&] {
      return menu.paint_manager.GetPaintCount() > 0 && SDL_GetKeyboardFocus() == w &&
             WindowSystem::Get().GetActiveWindow() == menu.GetSafeHwnd();
    });
  }
  bool Closed() const { return menu.GetSafeHwnd() == nullptr; }
  // A window of another test on the same X server may take the focus, which closes the menu
  // without a pick (as it should): such a round starts again, at most three times.
  bool Rounds(const std::function<bool()>& round) {
    for (int i = 0; i < 3; ++i) {
      menu.DestroyWindow();
      menu.cancels = 0;
      owner.posts.clear();
      if (round()) return true;
    }
    return false;
  }
  // An item's centre on the screen.
  std::string ScreenArgs(int index) {
    MPoint p = ItemCentre(menu, index);
    menu.ClientToScreen(&p);
    return std::to_string(p.x) + " " + std::to_string(p.y);
  }

  SdlBackend* sdl = nullptr;
  MenuOwner owner;
  HWND owner_hwnd = nullptr;
  RecordingMenu menu;
  MPoint opened_at;
};

TEST_F(MenuSdlTest, MenuAtTheCursorIsPickedWithARealClick) {
  ASSERT_TRUE(Rounds([&] {
    // The pointer is shared with the other tests on the X server: a round in which it moved
    // on before the menu opened starts again.
    if (!Xdo("mousemove 260 180",
             [&] { return WindowSystem::Get().GetCursorPos() == MPoint(260, 180); }) ||
        !OpenAtCursor() || opened_at != MPoint(260, 180))
      return false;
    EXPECT_EQ(menu.GetWindowRect().TopLeft(), MPoint(260, 180));
    // The first motion over a window just mapped under the pointer can be lost on the way to
    // the X client: the pointer moves on within the row until the row answers.
    bool hovered = false;
    for (int attempt = 0; attempt < 3 && !hovered; ++attempt) {
      MPoint p = ItemCentre(menu, 4);
      menu.ClientToScreen(&p);
      const std::string to = std::to_string(p.x + attempt * 3) + " " + std::to_string(p.y);
      hovered = Xdo("mousemove " + to, [&] { return menu.GetItems()[4]->IsHover(); });
    }
    if (!hovered) return false;
    // The picture: the pointer rests on the last row; check, separator and disabled row. The
    // hover's own repaint may already be on screen, so a whole repaint is asked for.
    const unsigned painted = menu.paint_manager.GetPaintCount();
    menu.paint_manager.Invalidate();
    if (!PumpUntil([&] { return menu.paint_manager.GetPaintCount() > painted; })) return false;
    const std::string bmp = control_artefacts::ArtefactPath("menu_sdl.bmp");
    EXPECT_TRUE(sdl->SaveWindowSurface(menu.GetSafeHwnd(), bmp.c_str()));
    auto shot = MRender::LoadImageFromFile(bmp);
    EXPECT_TRUE(shot != nullptr && control_artefacts::SavePng(shot->Surface(), "menu_sdl.png"));
    std::remove(bmp.c_str());
    return Xdo("mousemove " + ScreenArgs(0) + " click 1", [&] { return Closed(); }) &&
           owner.posts.size() == 1;
  }));
  EXPECT_EQ(owner.posts[0].lparam, 1);
}

TEST_F(MenuSdlTest, KeyboardAloneClosesWithEscapeAndPicksWithArrowsAndEnter) {
  ASSERT_TRUE(Xdo("mousemove 40 40", [&] { return true; }));  // outside the owner
  ASSERT_TRUE(Rounds([&] {
    return OpenAtCursor() && Xdo("key Down Escape", [&] { return Closed(); }) && menu.cancels == 1;
  }));
  EXPECT_TRUE(owner.posts.empty());

  ASSERT_TRUE(Rounds([&] {
    return OpenAtCursor() &&
           Xdo("key --delay 40 Down Down Down Return", [&] { return Closed(); }) &&
           owner.posts.size() == 1;
  }));
  EXPECT_EQ(owner.posts[0].lparam, 4);
}

}  // namespace
