// The tab strip on the headless back end: selection and its notifications (the strip starts
// unselected), pages shown with their tab, deleting the selected tab, the tab tooltip, the
// pictures of the tab states, both strip types, and the animated change.
#include <gtest/gtest.h>

#include "../window_test_support.h"
#include "artefacts.h"
#include "tessel/controls/mtab_ctrl.h"
#include "tessel/controls/mtab_layout.h"

using namespace window_test;
using control_test::Probe;
using test_support::HeadlessWindowTest;

namespace {

constexpr unsigned kTabsId = 10;
constexpr ARGB kBack = 0xFF090D13;  // the window's back colour 0x130D09
const wchar_t* const kIcons[] = {L"icon/tab_home.png", L"icon/tab_macro.png",
                                 L"icon/tab_light.png"};

// Also keeps the wParam of each notification.
class TabDialog : public RecordingDialog {
 public:
  LRESULT OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) override {
    if (id == kTabsId) tab_notes.push_back({id, code, wParam, lParam});
    return RecordingDialog::OnMessage(id, code, wParam, lParam);
  }
  std::vector<control_test::Notification> tab_notes;
};

class TabTest : public HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    SetTesselProgramFolder(WideFromProgramDir());
    hwnd = dlg.Create(nullptr, L"Tabs", WS_POPUP, 0, MRect(0, 0, 600, 300));
    tabs = static_cast<MTabCtrl*>(dlg.CreateControl(L"MTabCtrl", kTabsId, MRect(0, 0, 90, 300)));
    ASSERT_NE(tabs, nullptr);
    dlg.ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override {
    dlg.DestroyWindow();
    SetTesselProgramFolder(L"");
    HeadlessWindowTest::TearDown();
  }
  static std::wstring WideFromProgramDir() {
    const std::string dir = VANTOR_PROGRAM_DIR;
    return std::wstring(dir.begin(), dir.end());
  }
  // Three tabs with pictures, each with a page holding a probe of its own colour.
  void AddPictureTabs() {
    tabs->SetTabType(TAB_TYPE_VERTICAL);
    for (int i = 0; i < 3; ++i) {
      MControl* page = tabs->CreatePanel(L"MTabLayout", 100 + i, MRect(100, 0, 600, 300));
      ASSERT_NE(page, nullptr);
      auto* probe = new Probe(page, 200 + i, MRect(120, 20, 220, 120));
      probe->red = i == 0;
      probe->green = i == 1;
      probe->blue = i == 2;
      page->AddControl(probe);
      pages[i] = page;
      EXPECT_EQ(tabs->InsertItem(i + 1, L"Tab", kIcons[i], page), i);
    }
    Pump();
  }
  const std::vector<control_test::Notification>& TabNotes() const { return dlg.tab_notes; }
  MPoint CentreOf(int index) const {
    const MRect r = tabs->GetItemInfo(index)->rect;
    return MPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void ClickTab(int index) {
    const MPoint p = CentreOf(index);
    backend->MouseMove(hwnd, p.x, p.y);
    backend->Click(hwnd, p.x, p.y);
    Pump();
  }

  TabDialog dlg;
  HWND hwnd = nullptr;
  MTabCtrl* tabs = nullptr;
  MControl* pages[3] = {};
};

TEST_F(TabTest, FirstSelectionNotifiesAndReselectingTheCurrentTabIsSilent) {
  AddPictureTabs();
  EXPECT_EQ(tabs->GetSelectItem(), -1);
  EXPECT_FALSE(pages[0]->IsVisible());

  // The program's first SetSelectItem(0) is a change like any other.
  EXPECT_EQ(tabs->SetSelectItem(0), -1);
  ASSERT_EQ(TabNotes().size(), 1u);
  EXPECT_EQ(TabNotes()[0].code, FSN_CLICK);
  EXPECT_TRUE(pages[0]->IsVisible());
  EXPECT_FALSE(pages[1]->IsVisible());
  EXPECT_EQ(tabs->SetSelectItem(0), 0);
  EXPECT_EQ(tabs->SetSelectItem(3), 0);
  EXPECT_EQ(TabNotes().size(), 1u);

  // A click on another tab: pressed (9), then selected (2); the same tab again only presses.
  ClickTab(1);
  EXPECT_EQ(tabs->GetSelectItem(), 1);
  EXPECT_EQ(tabs->GetPreviousItem(), 0);
  ClickTab(1);
  std::vector<unsigned> codes;
  for (const auto& n : TabNotes()) codes.push_back(n.code);
  EXPECT_EQ(codes, (std::vector<unsigned>{FSN_CLICK, FSN_TABPRESS, FSN_CLICK, FSN_TABPRESS}));
  EXPECT_FALSE(pages[0]->IsVisible());
  EXPECT_TRUE(pages[1]->IsVisible());
  // The shown page answers the pointer and paints; the hidden one does neither.
  EXPECT_EQ(backend->PixelAt(hwnd, 150, 50), 0xFF00FF00u);
  backend->Click(hwnd, 150, 50);
  Pump();
  EXPECT_EQ(dlg.notes.back().id, 201u);
}

TEST_F(TabTest, DeletingTabsKeepsTheSelectionOnAValidTab) {
  AddPictureTabs();
  tabs->SetSelectItem(2);
  dlg.tab_notes.clear();

  // The selected last tab goes: the tab now last is selected, shown and notified.
  EXPECT_EQ(tabs->DeleteItem(2), 1);
  EXPECT_EQ(tabs->GetSelectItem(), 1);
  EXPECT_TRUE(pages[1]->IsVisible());
  ASSERT_EQ(TabNotes().size(), 1u);
  EXPECT_EQ(TabNotes()[0].wparam, 1u);

  // A tab before the selected one goes: the same tab stays selected, silently.
  EXPECT_EQ(tabs->DeleteItem(0), 1);
  EXPECT_EQ(tabs->GetSelectItem(), 0);
  EXPECT_EQ(tabs->GetItemID(0), 2);
  EXPECT_EQ(TabNotes().size(), 1u);
  EXPECT_EQ(tabs->DeleteItem(5), 0);

  EXPECT_EQ(tabs->DeleteItem(0), 1);
  EXPECT_EQ(tabs->GetSelectItem(), -1);
  EXPECT_EQ(tabs->GetItemCount(), 0);
  Pump();
  EXPECT_EQ(backend->PixelAt(hwnd, 150, 50), kBack);
}

TEST_F(TabTest, TabTooltipShowsWhileThePointerRestsOnItsTab) {
  AddPictureTabs();
  tabs->SetTabTooltip(1, L"Macros");
  const MPoint on = CentreOf(1), other = CentreOf(0);
  backend->MouseMove(hwnd, on.x, on.y);
  Pump();
  EXPECT_TRUE(dlg.paint_manager.IsTooltipActive());
  EXPECT_EQ(dlg.paint_manager.GetTooltipText(), L"Macros");
  EXPECT_EQ(dlg.paint_manager.GetTooltipCtrlID(), kTabsId);

  backend->MouseMove(hwnd, other.x, other.y);
  Pump();
  EXPECT_FALSE(dlg.paint_manager.IsTooltipActive());

  backend->MouseMove(hwnd, on.x, on.y + 1);
  Pump();
  EXPECT_TRUE(dlg.paint_manager.IsTooltipActive());
  backend->MouseLeave(hwnd);
  Pump();
  EXPECT_FALSE(dlg.paint_manager.IsTooltipActive());
}

// Tab 0 selected, tab 1 under the pointer, tab 2 normal: each shows its state's picture,
// the selected one the pressed picture (its accent bar at the left edge).
TEST_F(TabTest, EachTabShowsThePictureOfItsStateAndTheSelectedOneThePressedPicture) {
  AddPictureTabs();
  tabs->SetSelectItem(0);
  const MPoint hover = CentreOf(1);
  backend->MouseMove(hwnd, hover.x, hover.y);
  Pump();
  auto picture = MRender::LoadImageFromFile(WideFromProgramDir() + L"/skins/theme1/" + kIcons[0]);
  ASSERT_NE(picture, nullptr);
  cairo_surface_t* s = picture->Surface();
  cairo_surface_flush(s);
  auto image_pixel = [&](int x, int y) {
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return ArgbFromPixel(reinterpret_cast<const uint32_t*>(row)[x]);
  };
  const int bar_x = 1, bar_y = 40;
  ASSERT_EQ(image_pixel(2 * 80 + bar_x, bar_y) >> 24, 0xFFu);  // the pressed picture's bar
  ASSERT_EQ(image_pixel(bar_x, bar_y) >> 24, 0u);              // not in the normal picture

  for (int i = 0; i < 3; ++i) {
    const MRect r = tabs->GetItemInfo(i)->rect;
    EXPECT_EQ(r, MRect::FromXYWH(0, i * 81, 80, 80));  // stacked, 1-pixel separators
    const ARGB expected = i == 0 ? image_pixel(2 * 80 + bar_x, bar_y) : kBack;
    EXPECT_EQ(backend->PixelAt(hwnd, r.left + bar_x, r.top + bar_y), expected) << "tab " << i;
  }
  // The hover picture fills the middle of the hovered tab only.
  EXPECT_NE(backend->PixelAt(hwnd, 70, 81 + 70), kBack);
  EXPECT_EQ(backend->PixelAt(hwnd, 70, 162 + 70), kBack);
  EXPECT_EQ(backend->PixelAt(hwnd, 40, 80), 0xFF191919u);  // separator
  HeadlessBackend::WindowState st;
  ASSERT_TRUE(backend->GetWindowState(hwnd, &st));
  EXPECT_TRUE(control_artefacts::SavePng(st.frame, "tabs_pictures.png"));
  cairo_surface_destroy(st.frame);
}

struct StripCase {
  const char* name;
  TAB_TYPE type;
  MRect control;
  MRect second_tab;
};

class TabStripTypeTest : public TabTest, public ::testing::WithParamInterface<StripCase> {};

// Text tabs laid out in each strip type, the selected one marked with the accent colour.
TEST_P(TabStripTypeTest, LaysTextTabsOutAndMarksTheSelectedOne) {
  const StripCase& c = GetParam();
  tabs->SetRect(c.control);
  tabs->SetTabType(c.type);
  tabs->SetItemWidth(120);
  tabs->SetItemHeight(40);
  tabs->SetLeftRightPading(10);
  tabs->SetTopBottomPading(10);
  const wchar_t* names[] = {L"Keys 按键", L"Macros", L"Свет", L"ライト"};
  for (int i = 0; i < 4; ++i) tabs->InsertItem(i + 1, names[i], L"");
  tabs->SetItemVisible(2, 0);
  tabs->SetSelectItem(1);
  Pump();
  EXPECT_EQ(tabs->GetItemInfo(1)->rect, c.second_tab);
  EXPECT_TRUE(tabs->GetItemInfo(2)->rect.IsEmpty());
  const MRect second = c.second_tab;
  const MPoint mark = c.type == TAB_TYPE_VERTICAL ? MPoint(second.left + 1, second.top + 20)
                                                  : MPoint(second.left + 60, second.bottom - 2);
  EXPECT_EQ(backend->PixelAt(hwnd, mark.x, mark.y), 0xFF10A8FDu);
  HeadlessBackend::WindowState st;
  ASSERT_TRUE(backend->GetWindowState(hwnd, &st));
  EXPECT_TRUE(control_artefacts::SavePng(st.frame, std::string("tabs_") + c.name + ".png"));
  cairo_surface_destroy(st.frame);
}

INSTANTIATE_TEST_SUITE_P(Types, TabStripTypeTest,
                         ::testing::Values(StripCase{"horizontal", TAB_TYPE_HORIZONTAL,
                                                     MRect(0, 0, 600, 60), MRect(130, 10, 250, 50)},
                                           StripCase{"vertical", TAB_TYPE_VERTICAL,
                                                     MRect(0, 0, 140, 300),
                                                     MRect(10, 51, 130, 91)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabTest, AnimatedChangeFadesTheNewPageInOnTheWindowTimer) {
  AddPictureTabs();
  tabs->SetSelectItem(0);
  tabs->EnableAnimateChangeTab(1);
  tabs->SetSelectItem(1);
  EXPECT_TRUE(tabs->IsChangeAnimating());
  Advance(60);
  EXPECT_GT(tabs->GetAnimateProgress(), 0);
  EXPECT_LT(tabs->GetAnimateProgress(), 100);
  Advance(200);
  EXPECT_FALSE(tabs->IsChangeAnimating());
  EXPECT_EQ(backend->PixelAt(hwnd, 150, 50), 0xFF00FF00u);
}

// A vertical list keeps its pinned tab at the bottom, whatever the tabs above it take; a
// click there selects it like any other tab.
TEST_F(TabTest, APinnedTabStaysAtTheBottomOfAVerticalList) {
  tabs->SetRect(MRect(0, 0, 80, 600));
  tabs->SetTabType(TAB_TYPE_VERTICAL);
  tabs->SetItemWidth(80);
  tabs->SetItemHeight(80);
  for (unsigned id : {0u, 1u, 2u, 5u}) tabs->InsertItem(id, L"", L"");
  tabs->SetBottomPinnedItem(5, 36);
  EXPECT_EQ(tabs->GetItemInfo(3)->rect, MRect(0, 600 - 36 - 80, 80, 600 - 36));
  EXPECT_EQ(tabs->GetItemInfo(2)->rect.top, 2 * 81);  // the others stay stacked from the top
  // Hiding a tab above it does not move it; no pin (id -1) puts it back in line.
  tabs->SetItemVisible(1, 0);
  tabs->RefreshItems();
  EXPECT_EQ(tabs->GetItemInfo(3)->rect.bottom, 600 - 36);
  tabs->SetBottomPinnedItem(-1, 0);
  EXPECT_EQ(tabs->GetItemInfo(3)->rect.top, 2 * 81);
  tabs->SetBottomPinnedItem(5, 36);
  ClickTab(3);
  EXPECT_EQ(tabs->GetSelectItem(), 3);
}

}  // namespace
