// The popup menu on the headless back end: it grows to its longest text, separators are 4
// pixels, hidden items take no room, a click posts once to the owner and closes the menu,
// disabled items stay silent, the menu stays inside the work area, and the keyboard (Escape,
// arrows, Enter) works without a pointer.
#include <gtest/gtest.h>

#include "artefacts.h"
#include "menu_test_support.h"
#include "tessel/core/manager.h"

using namespace menu_test;
using test_support::HeadlessWindowTest;

namespace {

class MenuTest : public HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    owner_hwnd = owner.Create(nullptr, L"Owner", WS_POPUP, 0, MRect(0, 0, 600, 400));
    owner.ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override {
    menu.DestroyWindow();
    owner.DestroyWindow();
    HeadlessWindowTest::TearDown();
  }
  HWND Open(MPoint at = MPoint(100, 100)) {
    HWND h = menu.Create(owner_hwnd, at, kMenuMessage);
    FillMenu(menu);
    menu.ShowWindow(SW_SHOW);
    Pump();
    return h;
  }
  bool IsOpen() const { return menu.GetSafeHwnd() != nullptr; }

  MenuOwner owner;
  HWND owner_hwnd = nullptr;
  MenuWnd menu;
};

TEST_F(MenuTest, RowsAreLaidOutAndTheMenuGrowsToItsLongestText) {
  ASSERT_NE(menu.Create(owner_hwnd, MPoint(100, 100), kMenuMessage), nullptr);
  EXPECT_EQ(WindowSystem::Get().GetWindowTextW(menu.GetSafeHwnd()), L"Menu Window");
  FillMenu(menu);
  EXPECT_EQ(menu.GetMenuWidth(), 120);  // short texts fit the default width
  const std::wstring long_text = L"Export the profile to a file 导出配置";
  menu.AddMenu(long_text, 5);
  MFont font;
  font.face = Manager::GetFontName();
  const int width = MRender::GetTextBounds(long_text, font).cx + 30 + 4;
  ASSERT_GT(width, 120);
  EXPECT_EQ(menu.GetMenuWidth(), width);

  // Rows of 30 from y 2, the separator 4 pixels, and 2 more below the last row.
  const int tops[] = {2, 32, 62, 66, 96, 126};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(menu.GetItems()[i]->GetRect(),
              MRect(2, tops[i], width - 2, i == 2 ? 66 : tops[i] + 30))
        << i;
  }
  EXPECT_EQ(menu.GetWindowRect(), MRect::FromXYWH(100, 100, width, 158));
  EXPECT_EQ(menu.GetItems()[1]->GetClassNameW(), std::wstring(L"MenuItem"));

  // A hidden item takes no room; a renamed one widens the menu again when needed.
  EXPECT_EQ(menu.SetItemVisible(L"Copy", 0), 1);
  EXPECT_EQ(menu.GetWindowRect().Height(), 128);
  EXPECT_EQ(menu.SetItemTitle(L"Missing", L"x"), 0);
  EXPECT_EQ(menu.SetItemCheck(L"Copy", 1), 0);  // not a check item
}

TEST_F(MenuTest, ClickPostsOnceToTheOwnerAndClosesTheMenu) {
  HWND h = Open();
  // A disabled item and a separator take the click without a pick.
  for (int index : {3, 2}) {
    const MPoint p = ItemCentre(menu, index);
    backend->MouseMove(h, p.x, p.y);
    backend->Click(h, p.x, p.y);
    Pump();
  }
  EXPECT_TRUE(owner.posts.empty());
  ASSERT_TRUE(IsOpen());

  // The check item toggles: the post carries the new check state and the item id.
  const MPoint p = ItemCentre(menu, 1);
  backend->MouseMove(h, p.x, p.y);
  backend->Click(h, p.x, p.y);
  Pump();
  ASSERT_EQ(owner.posts.size(), 1u);
  EXPECT_EQ(owner.posts[0].wparam, 0u);
  EXPECT_EQ(owner.posts[0].lparam, 2);
  EXPECT_FALSE(IsOpen());
  EXPECT_TRUE(menu.GetItems().empty());
}

struct EdgeCase {
  const char* name;
  MPoint at;
  MPoint expected;
};

class MenuEdgeTest : public MenuTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(MenuEdgeTest, MenuNearAnEdgeStaysInsideTheWorkArea) {
  backend->SetWorkArea(MRect(0, 30, 1920, 1040));
  Open(GetParam().at);
  const MRect r = menu.GetWindowRect();
  EXPECT_EQ(r.TopLeft(), GetParam().expected);
  EXPECT_EQ(r.Size(), MSize(120, 128));
}

INSTANTIATE_TEST_SUITE_P(Edges, MenuEdgeTest,
                         ::testing::Values(EdgeCase{"inside", MPoint(500, 500), MPoint(500, 500)},
                                           EdgeCase{"right", MPoint(1850, 500), MPoint(1800, 500)},
                                           EdgeCase{"bottom", MPoint(500, 1000), MPoint(500, 912)},
                                           EdgeCase{"corner", MPoint(1919, 1039),
                                                    MPoint(1800, 912)},
                                           EdgeCase{"top_left", MPoint(-40, 0), MPoint(0, 30)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, EscapeClosesWithoutAPick) {
  HWND h = Open();
  backend->KeyDown(h, VK_DOWN);
  backend->KeyDown(h, VK_ESCAPE);
  Pump();
  EXPECT_FALSE(IsOpen());
  EXPECT_TRUE(owner.posts.empty());
}

// Down from nothing starts at the first row, skips the separator and the disabled row, and
// wraps; Up from nothing starts at the last row. Enter picks the highlighted row.
struct KeyCase {
  const char* name;
  std::vector<int> keys;
  LPARAM picked;
};

class MenuKeyTest : public MenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeyTest, ArrowsMoveOverSelectableRowsAndEnterPicks) {
  HWND h = Open();
  for (int key : GetParam().keys) backend->KeyDown(h, key);
  backend->KeyDown(h, VK_RETURN);
  Pump();
  ASSERT_EQ(owner.posts.size(), 1u);
  EXPECT_EQ(owner.posts[0].lparam, GetParam().picked);
  EXPECT_FALSE(IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeyTest,
    ::testing::Values(KeyCase{"down", {VK_DOWN}, 1},
                      KeyCase{"down_skips_separator_and_disabled", {VK_DOWN, VK_DOWN, VK_DOWN}, 4},
                      KeyCase{"down_wraps", {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, 1},
                      KeyCase{"up_from_nothing", {VK_UP}, 4},
                      KeyCase{"up_wraps", {VK_DOWN, VK_UP}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Escape is general to popups; a popup without choices leaves the arrows and Enter alone.
TEST_F(MenuTest, EscapeClosesAPlainPopupThatIgnoresArrowsAndEnter) {
  MPopupWnd popup;
  HWND h = popup.Create(owner_hwnd, L"Popup", WS_POPUP, 0, MRect(10, 10, 110, 110));
  popup.ShowWindow(SW_SHOW);
  for (int key : {VK_DOWN, VK_UP, VK_RETURN}) backend->KeyDown(h, key);
  Pump();
  ASSERT_TRUE(WindowSystem::Get().IsWindow(h));
  backend->KeyDown(h, VK_ESCAPE);
  Pump();
  EXPECT_FALSE(WindowSystem::Get().IsWindow(h));
}

TEST_F(MenuTest, EnterWithoutAHighlightedRowPicksNothing) {
  HWND h = Open();
  backend->KeyDown(h, VK_RETURN);
  Pump();
  EXPECT_TRUE(IsOpen());
  EXPECT_TRUE(owner.posts.empty());
}

TEST_F(MenuTest, PictureShowsCheckSeparatorAndDisabledRow) {
  HWND h = Open();
  const MPoint hover = ItemCentre(menu, 4);
  backend->MouseMove(h, hover.x, hover.y);
  Pump();
  HeadlessBackend::WindowState st;
  ASSERT_TRUE(backend->GetWindowState(h, &st));
  EXPECT_TRUE(control_artefacts::SavePng(st.frame, "menu_headless.png"));
  cairo_surface_destroy(st.frame);
  // The separator's line, and the accent tick of the checked row.
  EXPECT_EQ(backend->PixelAt(h, 60, 64), 0xFF3A3F47u);
  bool tick = false;
  for (int x = 8; x < 26 && !tick; ++x)
    for (int y = 36; y < 58 && !tick; ++y) tick = backend->PixelAt(h, x, y) == 0xFF10A8FDu;
  EXPECT_TRUE(tick);
}

}  // namespace
