// The record list and the help balloon in a real window on the X server, driven by xdotool:
// a delay typed into the in-place editor and committed with Enter or with a click elsewhere
// (29 arrives), the wheel and a drag of the bar's thumb, and a hovered help button showing
// the balloon while the dialog stays active. Fails when the display, SDL or xdotool is missing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tessel/controls/button_test_support.h"
#include "tessel/controls/cedit_window.h"
#include "tessel/controls/chelp_button.h"
#include "tessel/core/backend/sdl_backend.h"
#include "tessel/core/mpanel.h"
#include "tessel/device/air_bladder.h"
#include "tessel/device/record_list.h"
#include "tessel/sdl_test_support.h"

using sdl_test::PumpUntil;
using sdl_test::Xdo;

namespace {

constexpr MPoint kDialogAt{200, 150};
constexpr unsigned kListId = 61;

class RecordListSdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display != nullptr && *display != 0) << "no DISPLAY: run under Xvfb";
    ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0) << "xdotool is missing";
    WindowSystem::Get().Reset();
    auto b = std::make_unique<SdlBackend>();
    ASSERT_TRUE(b->IsReady()) << "SDL video unavailable: " << SDL_GetError();
    WindowSystem::Get().SetBackend(std::move(b));
    SetTesselProgramFolder(L"" VANTOR_PROGRAM_DIR);
    dlg.on_init = [this](window_test::RecordingDialog& d) {
      auto* panel = new MPanel(&d, 60, MRect(10, 10, 510, 250));
      d.paint_manager.AddControl(panel);
      list = dynamic_cast<CRecordList*>(
          panel->CreateControl(L"CRecordList", kListId, MRect(20, 20, 460, 220)));
      help = dynamic_cast<CHelpButton*>(
          d.CreateControl(L"CHelpButton", 70, MRect(480, 255, 500, 275), L"Recorded steps"));
    };
    hwnd = dlg.Create(nullptr, L"RecordSdl", WS_POPUP, 0,
                      MRect::FromXYWH(kDialogAt.x, kDialogAt.y, 520, 290));
    ASSERT_NE(hwnd, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(help, nullptr);
    for (int i = 0; i < 12; ++i)
      list->AddString(L"Step " + std::to_wstring(i), i % 2 ? RECORD_KEY_UP : RECORD_KEY_DOWN, 65,
                      100 + i);
    dlg.ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return dlg.paint_manager.GetPaintCount() > 0; }));
  }
  void TearDown() override {
    EXPECT_EQ(std::system("xdotool mouseup 1 >/dev/null 2>&1"), 0);
    dlg.DestroyWindow();
    WindowSystem::Get().Reset();
    SetTesselProgramFolder(L"");
  }

  // A point of a row's delay or name column, on the screen.
  std::string At(int row, int column_x) const {
    const MRect r = list->GetItemScreenRect(row);
    return "mousemove " + std::to_string(kDialogAt.x + r.left + column_x) + " " +
           std::to_string(kDialogAt.y + r.top + r.Height() / 2) + " ";
  }
  bool Edited(int row) const {
    for (const auto& n : dlg.all)
      if (n.id == kListId && n.code == FSN_EDITCLOSE && n.lparam == row) return true;
    return false;
  }
  int Delay(int row) const { return list->GetRecordItems()[row]->delay; }
  void Screenshot(const std::string& name) {
    const unsigned painted = dlg.paint_manager.GetPaintCount();
    dlg.paint_manager.Invalidate();
    ASSERT_TRUE(PumpUntil([&] { return dlg.paint_manager.GetPaintCount() > painted; }));
    const std::string dir = std::string(VANTOR_PROGRAM_DIR) + "/../tests/artefacts";
    std::filesystem::create_directories(dir);
    ASSERT_EQ(cairo_surface_write_to_png(dlg.paint_manager.GetFrame(), (dir + "/" + name).c_str()),
              CAIRO_STATUS_SUCCESS);
  }

  button_test::NotingDialog dlg;
  HWND hwnd = nullptr;
  CRecordList* list = nullptr;
  CHelpButton* help = nullptr;
};

TEST_F(RecordListSdlTest, TypedDelaysCommitWithEnterOrAClickElsewhere) {
  // Scrolled to the end: rows 7 to 11 are on screen, the first of them partly.
  ASSERT_EQ(list->GetLastVisible(), 11);
  ASSERT_TRUE(Xdo(At(10, 330) + "click 1", [&] { return list->IsEditing(); }));
  EXPECT_EQ(list->GetEditItem(), 10);
  ASSERT_TRUE(Xdo("key BackSpace BackSpace BackSpace type 2a50",
                  [&] { return list->GetEditor()->GetText() == L"250"; }));
  ASSERT_TRUE(Xdo("key Return", [&] { return Edited(10); }));
  EXPECT_FALSE(list->IsEditing());
  EXPECT_EQ(Delay(10), 250);

  ASSERT_TRUE(Xdo(At(9, 330) + "click 1", [&] { return list->GetEditItem() == 9; }));
  ASSERT_TRUE(Xdo("type 7", [&] { return list->GetEditor()->GetText() == L"1097"; }));
  Screenshot("record_list_sdl_editing.png");
  ASSERT_TRUE(Xdo(At(11, 40) + "click 1", [&] { return Edited(9); }));
  EXPECT_EQ(Delay(9), 1097);
  EXPECT_EQ(list->GetCurSel(), 11);
  EXPECT_FALSE(list->IsEditing());
}

TEST_F(RecordListSdlTest, WheelAndThumbDragScrollTheRows) {
  CScrollVertical* bar = list->GetScrollVertical();
  const int end = bar->GetScrollMaxRange();
  ASSERT_EQ(bar->GetScrollCurrentPos(), end);
  // Button 4 turns the wheel away from the user: up by ten steps of the bar.
  ASSERT_TRUE(Xdo(At(9, 40) + "click 4",
                  [&] { return bar->GetScrollCurrentPos() == end - 10 * bar->GetScrollStep(); }));
  ASSERT_TRUE(Xdo("click 5", [&] { return bar->GetScrollCurrentPos() == end; }));

  // Drag the thumb from the bottom to the top: the first row comes back into view.
  const MRect thumb = bar->GetThumbRect();
  const int x = kDialogAt.x + thumb.left + thumb.Width() / 2;
  const int y = kDialogAt.y + thumb.top + 5;
  ASSERT_TRUE(Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1",
                  [&] { return bar->GetThumbState() == 2; }));
  std::string path;
  for (int to = y - 20; to >= kDialogAt.y; to -= 20)
    path += "mousemove " + std::to_string(x) + " " + std::to_string(to) + " sleep 0.02 ";
  ASSERT_TRUE(Xdo(path + "mouseup 1", [&] { return bar->GetScrollCurrentPos() == 0; }));
  EXPECT_EQ(list->GetFirstVisible(), 0);
  EXPECT_EQ(list->GetContentOffset(), 0);
  Screenshot("record_list_sdl_top.png");
}

TEST_F(RecordListSdlTest, HoveredHelpButtonShowsTheBalloonAndTheDialogStaysActive) {
  ASSERT_TRUE(PumpUntil([&] { return WindowSystem::Get().GetActiveWindow() == hwnd; }));
  const std::string over =
      "mousemove " + std::to_string(kDialogAt.x + 490) + " " + std::to_string(kDialogAt.y + 265);
  ASSERT_TRUE(Xdo(over, [&] {
    auto* balloon = dynamic_cast<MAirBladder*>(dlg.paint_manager.GetAirBladder());
    return balloon != nullptr && balloon->IsWindowVisible();
  }));
  auto* balloon = dynamic_cast<MAirBladder*>(dlg.paint_manager.GetAirBladder());
  EXPECT_EQ(balloon->GetText(), L"Recorded steps");
  EXPECT_EQ(balloon->GetType(), AIRBLADDER_BUTTON);
  EXPECT_EQ(balloon->GetMode(), AIRBLADDER_LEFT);
  // Mode 2: the balloon ends at the point, the button's left edge 25 pixels below its top.
  EXPECT_EQ(balloon->GetWindowRect().right, kDialogAt.x + 480);
  // Showing it took the activation from nobody: the dialog still takes keys.
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(WindowSystem::Get().GetActiveWindow(), hwnd);
  EXPECT_EQ(dlg.paint_manager.GetHoverControl(), help);
  ASSERT_TRUE(Xdo(
      "mousemove " + std::to_string(kDialogAt.x + 100) + " " + std::to_string(kDialogAt.y + 270),
      [&] { return !balloon->IsWindowVisible(); }));
}

}  // namespace
