// Scroll bars: thumb geometry (with the cases that used to divide by zero or turn the thumb
// over), dragging, page jumps, inactive bars, the skins drawn per state, and a panel that
// scrolls its content when its bar is dragged.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "skin_host.h"
#include "tessel/core/embedded_skins.h"
#include "tessel/core/mpanel.h"
#include "tessel/core/mscroll.h"

using control_test::Probe;
using control_test::RecordingParent;
using skin_test::Canvas;
using skin_test::SkinHost;

namespace {

struct GeometryCase {
  const char* what;
  int track;  // bar height
  int range, position, page;
  bool pixels;  // SetScrollCurrentPosEx
  int thumb_top, thumb_length, active, position_after;
};

TEST(ScrollBar, ThumbGeometryAndTheDegenerateRanges) {
  const GeometryCase cases[] = {
      // 300 x 1000 / 1000 = 300; page 300 gives 90, raised to 100; (300 - 100) x 0.5.
      {"automatic page", 300, 1000, 500, 0, false, 100, 100, 1, 500},
      {"long page share", 300, 1000, 1000, 500, false, 150, 150, 1, 1000},
      {"short track: T - 50", 120, 1000, 1000, 100, false, 50, 70, 1, 1000},
      {"track of 150: 100", 150, 1000, 0, 100, false, 0, 100, 1, 0},
      {"page of a tenth of a long range", 100, 5000, 5000, 0, false, 50, 50, 1, 5000},
      {"position past the range", 300, 1000, 7000, 100, false, 200, 100, 1, 1000},
      {"negative position", 300, 1000, -20, 100, false, 0, 100, 1, 0},
      {"range 0", 300, 0, 40, 100, false, 0, 300, 0, 0},
      {"page covering the range", 300, 100, 50, 200, false, 0, 300, 0, 50},
      {"track of 50", 50, 1000, 500, 100, false, 0, 0, 0, 500},
      {"track of 30", 30, 1000, 500, 100, false, 0, 0, 0, 500},
      // Content 600 pixels long in a bar of 200: offset 200 of 400 places the thumb halfway.
      {"pixel offset", 200, 600, 200, 100, true, 50, 100, 1, 200},
      {"content as long as the bar", 200, 200, 100, 100, true, 0, 100, 0, 100},
      {"content shorter than the bar", 200, 150, 100, 100, true, 0, 133, 0, 100},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.what);
    CScrollVertical bar(nullptr, 1, MRect(10, 20, 17, 20 + c.track));
    bar.SetScrollInfo(c.range, 0, c.page, 0);
    if (c.pixels) bar.SetScrollCurrentPosEx(c.position);
    else bar.SetScrollCurrentPos(c.position);
    const MRect thumb = bar.GetThumbRect();
    EXPECT_EQ(thumb.top - 20, c.thumb_top);
    EXPECT_EQ(thumb.Height(), c.thumb_length);
    EXPECT_EQ(thumb.left, 10);
    EXPECT_EQ(thumb.right, 17);
    EXPECT_GE(thumb.top, 20);
    EXPECT_LE(thumb.bottom, 20 + c.track);
    EXPECT_EQ(bar.IsActive(), c.active);
    EXPECT_EQ(bar.GetScrollCurrentPos(), c.position_after);
  }
}

TEST(ScrollBar, HorizontalThumbRunsAlongX) {
  CScrollHorizontal bar(nullptr, 2, MRect(0, 50, 400, 57));
  bar.SetScrollInfo(1000, 250, 500, 0);
  EXPECT_EQ(bar.GetThumbRect(), MRect(50, 50, 250, 57));  // 200 long, (400 - 200) / 4 in
  EXPECT_EQ(bar.IsActive(), 1);
}

// A bar at the top level of a recording parent: 300 high, range 1000, page 100 -> thumb 100.
class BarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar = std::make_unique<CScrollVertical>(&parent, 1, MRect(0, 0, 7, 300));
    bar->SetManager(&host);
    bar->SetScrollInfo(1000, 0, 100, 0);
    parent.updates.clear();
  }
  std::vector<WPARAM> Positions() const {
    std::vector<WPARAM> out;
    for (const auto& n : parent.notes) {
      EXPECT_EQ(n.code, FSN_POSCHANGE);
      out.push_back(n.wparam);
    }
    return out;
  }
  RecordingParent parent;
  control_test::RecordingHost host;
  std::unique_ptr<CScrollVertical> bar;
};

TEST_F(BarTest, ThumbDragFollowsThePointerAndStopsAtTheEnd) {
  bar->OnMouseMove(0, MPoint(3, 50));
  EXPECT_EQ(bar->GetThumbState(), 1);
  bar->OnLButtonDown(MK_LBUTTON, MPoint(3, 50));
  EXPECT_EQ(bar->GetThumbState(), 2);
  bar->OnMouseMove(MK_LBUTTON, MPoint(3, 90));  // 40 down: position 40 x 1000 / 200
  bar->OnMouseMove(MK_LBUTTON, MPoint(3, 90));  // no movement: nothing reported
  bar->OnMouseMove(MK_LBUTTON, MPoint(3, 900));
  bar->OnMouseMove(MK_LBUTTON, MPoint(3, 950));  // the thumb already at the end
  EXPECT_EQ(Positions(), (std::vector<WPARAM>{200, 1000}));
  EXPECT_EQ(bar->GetThumbRect().bottom, 300);
  // The anchor advanced only by what the thumb moved: coming back moves it at once.
  bar->OnMouseMove(MK_LBUTTON, MPoint(3, 240));
  EXPECT_EQ(bar->GetThumbRect().top, 190);
  EXPECT_EQ(bar->IsChangeing(), 0);
  bar->OnLButtonUp(0, MPoint(3, 600));
  EXPECT_EQ(bar->GetThumbState(), 0);
  bar->OnMouseMove(0, MPoint(3, 400));  // a plain move no longer drags
  EXPECT_EQ(parent.notes.size(), 3u);
}

TEST_F(BarTest, PressBesideTheThumbJumpsAPageTowardsThePointer) {
  bar->OnLButtonDown(MK_LBUTTON, MPoint(3, 250));  // 300 x 100 / 1000 = 30 pixels down
  EXPECT_EQ(bar->GetThumbRect().top, 30);
  EXPECT_EQ(bar->GetThumbState(), 0);
  bar->OnLButtonUp(0, MPoint(3, 250));
  bar->OnLButtonDown(MK_LBUTTON, MPoint(3, 10));  // above the thumb: back up
  EXPECT_EQ(bar->GetThumbRect().top, 0);
  EXPECT_EQ(Positions(), (std::vector<WPARAM>{150, 0}));
}

TEST_F(BarTest, InactiveOrDisabledBarIgnoresTheMouse) {
  bar->SetScrollInfo(100, 0, 100, 0);  // page = range
  ASSERT_EQ(bar->IsActive(), 0);
  parent.updates.clear();
  EXPECT_EQ(bar->OnMouseMove(0, MPoint(3, 50)), 0);
  bar->OnLButtonDown(MK_LBUTTON, MPoint(3, 50));
  bar->OnMouseMove(MK_LBUTTON, MPoint(3, 200));
  bar->OnLButtonUp(0, MPoint(3, 200));
  EXPECT_EQ(bar->MoveRange(40), 0);
  EXPECT_EQ(bar->GetThumbState(), 0);
  EXPECT_TRUE(parent.notes.empty());
  EXPECT_TRUE(parent.updates.empty());

  bar->SetScrollInfo(1000, 0, 100, 0);
  bar->SetControlEnabled(0);
  bar->OnLButtonDown(MK_LBUTTON, MPoint(3, 250));
  EXPECT_EQ(bar->GetThumbRect().top, 0);
  EXPECT_TRUE(parent.notes.empty());
}

// ---- Drawing ----------------------------------------------------------------------------

class BarDrawTest : public ::testing::Test {
 protected:
  SkinHost host;
  RecordingParent parent;
};

TEST_F(BarDrawTest, VerticalCapsAndThumbPerStateFromTheToolkitSkin) {
  host.scroll_v = kScrollVerticalSkinId;
  CScrollVertical bar(&parent, 1, MRect(0, 0, 7, 300));
  bar.SetManager(&host);
  const MImage* skin = bar.GetImage();
  ASSERT_NE(skin, nullptr);
  ASSERT_EQ(skin->Width(), 28);  // four pictures of 7
  const int h = skin->Height();
  bar.SetScrollInfo(1000, 500, 100, 0);  // thumb 100..200
  ASSERT_EQ(bar.GetThumbRect(), MRect(0, 100, 7, 200));

  // Picture x offset of the thumb in each state: under the pointer 1, else 2.
  struct State {
    const char* what;
    MPoint move;
    bool press;
    int picture;
    const char* shot;
  } states[] = {{"normal", MPoint(3, 20), false, 2, "scroll_v_normal.png"},
                {"pointer over", MPoint(3, 150), false, 1, "scroll_v_hover.png"},
                {"dragged", MPoint(3, 150), true, 2, "scroll_v_dragged.png"}};
  // All four states side by side, with room to see them.
  Canvas sheet(160, 320, 0x130D09);
  int column = 0;
  for (const State& s : states) {
    SCOPED_TRACE(s.what);
    bar.OnMouseMove(0, s.move);
    if (s.press) bar.OnLButtonDown(MK_LBUTTON, s.move);
    // Expected: the track with the thumb elsewhere, the state picture's caps laid over it.
    Canvas expected(7, 300);
    bar.SetScrollCurrentPos(1000);
    bar.Draw(expected.cr, MRect(0, 0, 7, 300));
    for (const auto& [dst_y, src_y, rows] : {std::tuple{100, 0, 6}, std::tuple{199, h - 1, 1}}) {
      cairo_save(expected.cr);
      cairo_rectangle(expected.cr, 0, dst_y, 7, rows);
      cairo_clip(expected.cr);
      cairo_set_source_surface(expected.cr, skin->FrameSurface(0), -7 * s.picture, dst_y - src_y);
      cairo_paint(expected.cr);
      cairo_restore(expected.cr);
    }
    bar.SetScrollCurrentPos(500);
    Canvas canvas(7, 300);
    bar.Draw(canvas.cr, MRect(0, 0, 7, 300));
    for (int x = 0; x < 7; ++x) {
      for (int y : {0, 5}) EXPECT_EQ(canvas.Pixel(x, y), skin_test::ImagePixel(skin, x, y));
      EXPECT_EQ(canvas.Pixel(x, 299), skin_test::ImagePixel(skin, x, h - 1));  // bottom cap
      for (int y : {100, 105, 199}) EXPECT_EQ(canvas.Pixel(x, y), expected.Pixel(x, y)) << y;
    }
    cairo_surface_write_to_png(canvas.surface, skin_test::ArtefactPath(s.shot).c_str());
    cairo_set_source_surface(sheet.cr, canvas.surface, 20 + 40 * column++, 10);
    cairo_paint(sheet.cr);
  }
  // The pictures really differ, so the checks above tell the states apart.
  EXPECT_NE(skin_test::ImagePixel(skin, 7 + 3, 3), skin_test::ImagePixel(skin, 14 + 3, 3));

  // Inactive: only the background.
  bar.OnLButtonUp(0, MPoint(3, 150));
  bar.SetScrollInfo(50, 0, 100, 0);
  Canvas canvas(7, 300, 0x123456);
  bar.Draw(canvas.cr, MRect(0, 0, 7, 300));
  for (int y = 0; y < 300; y += 13) EXPECT_EQ(canvas.Pixel(3, y), 0xFF123456u);
  cairo_surface_write_to_png(canvas.surface,
                             skin_test::ArtefactPath("scroll_v_inactive.png").c_str());
  cairo_set_source_surface(sheet.cr, canvas.surface, 20 + 40 * column, 10);
  cairo_paint(sheet.cr);
  cairo_surface_write_to_png(sheet.surface, skin_test::ArtefactPath("scroll_v_states.png").c_str());
}

TEST_F(BarDrawTest, HorizontalLineAndThumbRowsFromTheSkinFile) {
  CScrollHorizontal bar(&parent, 2, MRect(0, 0, 400, 8));
  bar.SetManager(&host);  // no resource id: "img_scroll_h.png"
  const MImage* skin = bar.GetImage();
  ASSERT_NE(skin, nullptr);
  const int w = skin->Width() / 3, h = skin->Height() / 4;
  ASSERT_EQ(h, 8);
  bar.SetScrollInfo(1000, 0, 500, 0);  // thumb 0..200
  struct State {
    MPoint move;
    bool press;
    int row;
  } states[] = {{MPoint(300, 4), false, 1}, {MPoint(100, 4), false, 2}, {MPoint(100, 4), true, 3}};
  Canvas sheet(440, 60, 0x130D09);
  int row = 0;
  for (const State& s : states) {
    bar.OnMouseMove(0, s.move);
    if (s.press) bar.OnLButtonDown(MK_LBUTTON, s.move);
    Canvas canvas(400, 8);
    bar.Draw(canvas.cr, MRect(0, 0, 400, 8));
    for (int y = 0; y < 8; ++y) {
      if (y == 4) continue;  // the line shows through
      EXPECT_EQ(canvas.Pixel(2, y), skin_test::ImagePixel(skin, 2, s.row * h + y)) << s.row;
      EXPECT_EQ(canvas.Pixel(198, y), skin_test::ImagePixel(skin, w - 2, s.row * h + y));
    }
    // Beside the thumb only the line across the middle.
    const uint32_t line = canvas.Pixel(300, 4);  // 0xC8141414, give or take premultiplying
    EXPECT_EQ(line >> 24, 0xC8u);
    for (int shift : {0, 8, 16}) EXPECT_NEAR(static_cast<int>((line >> shift) & 0xFF), 0x14, 1);
    EXPECT_EQ(canvas.Pixel(300, 3), 0u);
    EXPECT_EQ(canvas.Pixel(300, 5), 0u);
    cairo_set_source_surface(sheet.cr, canvas.surface, 20, 10 + 16 * row++);
    cairo_paint(sheet.cr);
  }
  cairo_surface_write_to_png(sheet.surface, skin_test::ArtefactPath("scroll_h_states.png").c_str());
}

// ---- A panel scrolled by its bar ---------------------------------------------------------

TEST(PanelScrolling, DraggingTheBarScrollsTheContent) {
  SkinHost host;
  RecordingParent parent;
  skin_test::ContentPanel panel(&parent, 100, MRect(0, 0, 100, 200));
  auto* top = new Probe(&panel, 5, MRect(0, 0, 93, 200));
  auto* below = new Probe(&panel, 6, MRect(0, 200, 93, 400));
  below->red = 0, below->green = 1;
  panel.AddControl(top);
  panel.AddControl(below);
  panel.SetManager(&host);
  panel.SetVirtualHeight(400);
  CScrollVertical* bar = panel.GetScrollVertical();
  ASSERT_TRUE(bar->IsVisible());
  ASSERT_EQ(bar->IsActive(), 1);  // range 1000, automatic page 200 -> thumb 100 long
  ASSERT_NE(bar->GetImage(), nullptr);

  // Press the thumb and drag it to the end through the panel's routing.
  panel.OnMouseMove(0, MPoint(96, 20));
  panel.OnLButtonDown(MK_LBUTTON, MPoint(96, 20));
  panel.OnMouseMove(MK_LBUTTON, MPoint(96, 200));
  panel.OnLButtonUp(0, MPoint(96, 200));
  EXPECT_EQ(bar->GetScrollCurrentPos(), 1000);
  ASSERT_FALSE(parent.notes.empty());
  EXPECT_EQ(parent.notes.back().id, 1u);
  EXPECT_EQ(parent.notes.back().code, FSN_POSCHANGE);
  EXPECT_EQ(parent.notes.back().wparam, 1000u);
  EXPECT_EQ(panel.GetScrollOffset(), MPoint(0, 200));

  Canvas canvas(100, 200);
  panel.Draw(canvas.cr, MRect(0, 0, 100, 200));
  EXPECT_EQ(canvas.Pixel(40, 100), 0xFF00FF00u);  // the lower child now in view
  EXPECT_NE(canvas.Pixel(96, 190), 0u);           // the thumb drawn at the bottom

  // The wheel goes back a step at a time.
  panel.OnScroll(0, 0, MPoint(40, 100));
  EXPECT_EQ(bar->GetScrollCurrentPos(), 990);
}

}  // namespace
