// Combos and lists on a real X server (Xvfb under `make test`), driven with xdotool: real
// clicks open a combo and pick an item, a click on the dialog closes the open popup, the wheel
// scrolls a list and the popup, and the keyboard alone opens, moves, picks and cancels in the
// popup and confirms or drops a rename. A missing display, SDL video or xdotool fails these
// tests: they never skip.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "../sdl_test_support.h"
#include "base/text_utf.h"
#include "lists_test_support.h"
#include "tessel/controls/dlist_box.h"
#include "tessel/controls/mcombo_box.h"
#include "tessel/core/backend/sdl_backend.h"
#include "tessel/core/mpanel.h"

using namespace lists_test;
using sdl_test::PumpUntil;
using sdl_test::Xdo;

namespace {

constexpr unsigned kComboId = 30;
constexpr unsigned kListId = 50;

class ListsSdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display != nullptr && *display != 0) << "no DISPLAY: run under Xvfb";
    ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0) << "xdotool is missing";
    SetTesselProgramFolder(WideFromUtf8(VANTOR_PROGRAM_DIR));
    WindowSystem::Get().Reset();
    auto b = std::make_unique<SdlBackend>();
    ASSERT_TRUE(b->IsReady()) << "SDL video unavailable: " << SDL_GetError();
    sdl = b.get();
    WindowSystem::Get().SetBackend(std::move(b));
    hwnd = dlg.Create(nullptr, L"ListsSdl", WS_POPUP, 0, MRect(100, 100, 500, 420));
    ASSERT_NE(hwnd, nullptr);
    combo = static_cast<MComboBox*>(
        dlg.paint_manager.CreateControl(L"MComboBox", kComboId, MRect(20, 20, 220, 52)));
    combo->SetImage(L"img_combobox.png", 4);
    for (int i = 0; i < 9; ++i) combo->AddItem(L"Option " + std::to_wstring(i), i);
    combo->SetCurSel(0);
    auto* page = static_cast<MPanel*>(
        dlg.paint_manager.CreateControl(L"MTabLayout", 10, MRect(0, 70, 400, 320)));
    list =
        static_cast<DListBox*>(page->CreateControl(L"DListBox", kListId, MRect(20, 80, 260, 280)));
    for (int i = 0; i < 20; ++i) list->AddItem(L"Profile " + std::to_wstring(i + 1), i);
    list->EnableShowEdit(1);
    dlg.ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return dlg.paint_manager.GetPaintCount() > 0; }));
  }
  void TearDown() override {
    dlg.DestroyWindow();
    WindowSystem::Get().Reset();
    SetTesselProgramFolder(L"");
  }

  static std::string At(MPoint screen) {
    return std::to_string(screen.x) + " " + std::to_string(screen.y);
  }
  MPoint Screen(MPoint client) const { return MPoint(client.x + 100, client.y + 100); }
  bool PopupShown() const {
    CComboBoxWnd* p = combo->GetPopup();
    return p != nullptr && p->paint_manager.GetPaintCount() > 0;
  }
  bool PopupHasKeyboard() const {
    CComboBoxWnd* p = combo->GetPopup();
    return PopupShown() && SDL_GetKeyboardFocus() == sdl->GetSdlWindow(p->GetSafeHwnd());
  }
  bool DialogHasKeyboard() const { return SDL_GetKeyboardFocus() == sdl->GetSdlWindow(hwnd); }
  // A row of the open popup on the screen.
  std::string PopupRow(int index) const {
    CComboBoxWnd* p = combo->GetPopup();
    const MRect r = p->GetList()->RowRect(index);
    MPoint c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    p->ClientToScreen(&c);
    return At(c);
  }
  // Another test's window on the same server may take the keyboard; a round that lost it
  // starts again, at most three times.
  bool Rounds(const std::function<bool()>& round) {
    for (int i = 0; i < 3; ++i) {
      combo->ClosePopup();
      dlg.notices.clear();
      if (round()) return true;
    }
    return false;
  }

  SdlBackend* sdl = nullptr;
  NoticeDialog dlg;
  HWND hwnd = nullptr;
  MComboBox* combo = nullptr;
  DListBox* list = nullptr;
};

TEST_F(ListsSdlTest, RealClicksOpenTheComboPickAnItemAndTheDialogClosesThePopup) {
  ASSERT_TRUE(Rounds([&] {
    if (!Xdo("mousemove " + At(Screen(MPoint(120, 36))) + " click 1", [&] { return PopupShown(); }))
      return false;
    EXPECT_EQ(combo->GetPopup()->GetWindowRect().top, 154);  // 2 below the combo
    return Xdo("mousemove " + PopupRow(2) + " click 1",
               [&] { return combo->GetPopup() == nullptr; }) &&
           dlg.Of(kComboId, FSN_CLICK).size() == 1;
  }));
  EXPECT_EQ(dlg.Of(kComboId, FSN_CLICK)[0].wparam, 2u);
  EXPECT_EQ(combo->GetControlTitle(), L"Option 2");

  ASSERT_TRUE(Rounds([&] {
    return Xdo("mousemove " + At(Screen(MPoint(120, 36))) + " click 1",
               [&] { return PopupShown(); }) &&
           Xdo("mousemove " + At(Screen(MPoint(350, 40))) + " click 1",
               [&] { return combo->GetPopup() == nullptr; });
  }));
  EXPECT_TRUE(dlg.Of(kComboId, FSN_CLICK).empty());
}

TEST_F(ListsSdlTest, WheelScrollsTheListAndThePopup) {
  CScrollVertical* bar = list->GetScrollVertical();
  // xdotool's button 5 is one notch towards the user.
  ASSERT_TRUE(Xdo("mousemove " + At(Screen(MPoint(100, 150))) + " click 5 click 5",
                  [&] { return bar->GetScrollCurrentPos() == 200; }));
  ASSERT_TRUE(Rounds([&] {
    if (!Xdo("mousemove " + At(Screen(MPoint(120, 36))) + " click 1", [&] { return PopupShown(); }))
      return false;
    CScrollVertical* popup_bar = combo->GetPopup()->GetList()->GetScrollVertical();
    return Xdo("mousemove " + PopupRow(1) + " click 5",
               [&] { return popup_bar->GetScrollCurrentPos() == 100; });
  }));
}

TEST_F(ListsSdlTest, KeyboardAloneWorksThePopupAndARename) {
  ASSERT_TRUE(Xdo("mousemove 20 20", [&] { return true; }));  // away from every window
  dlg.paint_manager.SetFocusControl(combo);
  ASSERT_TRUE(PumpUntil([&] { return DialogHasKeyboard(); }));
  ASSERT_TRUE(Rounds([&] {
    return Xdo("key space", [&] { return PopupHasKeyboard(); }) &&
           Xdo("key --delay 40 Down Down Return", [&] { return combo->GetPopup() == nullptr; }) &&
           dlg.Of(kComboId, FSN_CLICK).size() == 1;
  }));
  EXPECT_EQ(combo->GetCurSel(), 2);

  // Back in the dialog: Alt+Down opens, Escape closes without a pick.
  ASSERT_TRUE(PumpUntil([&] { return DialogHasKeyboard(); }));
  ASSERT_TRUE(Rounds([&] {
    return Xdo("key alt+Down", [&] { return PopupHasKeyboard(); }) &&
           Xdo("key --delay 40 Down Escape", [&] { return combo->GetPopup() == nullptr; });
  }));
  EXPECT_TRUE(dlg.Of(kComboId, FSN_CLICK).empty());
  EXPECT_EQ(combo->GetCurSel(), 2);

  // A rename: Escape drops it, Return keeps it.
  ASSERT_TRUE(PumpUntil([&] { return DialogHasKeyboard(); }));
  list->SetCurSel(1);
  ASSERT_EQ(list->ShowEdit(), 1);
  // "Profile 2" is 9 characters: the editor's limit of 10 leaves room for one.
  ASSERT_TRUE(Xdo("type z", [&] { return list->Editor().GetText() == L"Profile 2z"; }));
  ASSERT_TRUE(Xdo("key Escape", [&] { return !list->IsEditing(); }));
  EXPECT_EQ(list->GetItemText(1), L"Profile 2");
  ASSERT_EQ(list->ShowEdit(), 1);
  ASSERT_TRUE(Xdo("type X", [&] { return list->Editor().GetText() == L"Profile 2X"; }));
  ASSERT_TRUE(Xdo("key Return", [&] { return !list->IsEditing(); }));
  EXPECT_EQ(list->GetItemText(1), L"Profile 2X");
  ASSERT_EQ(dlg.Of(kListId, FSN_EDITCLOSE).size(), 1u);
  EXPECT_EQ(dlg.Of(kListId, FSN_EDITCLOSE)[0].lparam, 1);
}

}  // namespace
