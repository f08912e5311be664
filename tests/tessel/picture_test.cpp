// Pictures: the six show modes drawn from a picture of four coloured quarters, the redraws
// of SetShowMode, the animated picture's frames on timer ticks, and the least versions of
// the other picture and value controls.
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <memory>
#include <tuple>

#include "skin_host.h"
#include "tessel/controls/cgif_picture.h"
#include "tessel/controls/cphoto_frame.h"
#include "tessel/controls/cslider_picture.h"
#include "tessel/controls/mlevel_ctrl.h"
#include "tessel/controls/mpalette.h"
#include "tessel/controls/mpicture.h"
#include "tessel/controls/mprogress.h"
#include "tessel/controls/mspin_button.h"
#include "tessel/core/control_factory.h"

using control_test::RecordingParent;
using skin_test::Canvas;
using skin_test::SkinHost;

namespace {

// Opaque ARGB colours; a pixel of 0 (fully transparent) stands for "nothing drawn".
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// "quarters.png": two pictures of 20 x 20 side by side; the first has red, green, blue and
// white quarters (top-left, top-right, bottom-left, bottom-right), the second is black and
// must never show.
class PictureTest : public ::testing::Test {
 protected:
  // The skin is 40 x 20. Fill takes plain RGB values, while the probes compare against the opaque
  // ARGB constants above.
  PictureTest() {
    skins.Add("quarters.png", 40, 20, [](cairo_t* cr) {
      skin_test::Fill(cr, 0, 0, 10, 10, 0xFF0000);
      skin_test::Fill(cr, 10, 0, 10, 10, 0x00FF00);
      skin_test::Fill(cr, 0, 10, 10, 10, 0x0000FF);
      skin_test::Fill(cr, 10, 10, 10, 10, 0xFFFFFF);
      skin_test::Fill(cr, 20, 0, 20, 20, 0x000000);
    });
  }
  // host is built from skins.Folder(), and members are initialised in declaration order, so skins
  // must stay declared before host.
  skin_test::TempSkins skins;
  SkinHost host{skins.Folder()};
  RecordingParent parent;
};

// The modes run in turn on one picture, so settings carry over: mode0_left_top still draws in mode
// 0. After each draw, no pixel may be opaque black, since the black second picture must never
// show. Each canvas is also written out as a PNG artefact.
TEST_F(PictureTest, EveryShowModeDrawsTheFirstPicture) {
  MPicture picture(&parent, 4, MRect(0, 0, 60, 40));
  picture.SetManager(&host);
  ASSERT_EQ(picture.SetImage(L"quarters.png", 2), 1);

  struct Probe {
    int x, y;
    uint32_t colour;
  };
  struct Mode {
    const char* name;
    std::function<void()> set;
    std::vector<Probe> probes;
  };
  const Mode modes[] = {
      {"mode0_centred",
       [&] {
         // Centred: a 20 x 20 picture in a 60 x 40 control starts at (20, 10). So (25, 15) is red,
         // (35, 25) is white, and (5, 5) stays empty.
         picture.SetShowMode(0);
         picture.SetAlignment(1);
         picture.SetVAlignment(4);
       },
       {{25, 15, kRed}, {35, 15, kGreen}, {25, 25, kBlue}, {35, 25, kWhite}, {5, 5, 0}}},
      {"mode0_left_top",
       [&] {
         picture.SetAlignment(0);
         picture.SetVAlignment(0);
       },
       {{5, 5, kRed}, {15, 15, kWhite}, {25, 5, 0}}},
      {"mode0_right_bottom",
       [&] {
         // Right and bottom: the origin is (40, 20). So (45, 25) is red, (55, 35) is white, and
         // (35, 25) is empty.
         picture.SetAlignment(2);
         picture.SetVAlignment(8);
       },
       {{45, 25, kRed}, {55, 35, kWhite}, {35, 25, 0}}},
      {"mode1_tiled",
       [&] { picture.SetShowMode(1); },
       {{5, 5, kRed}, {25, 5, kRed}, {45, 25, kRed}, {55, 35, kWhite}, {59, 39, kWhite}}},
      {"mode2_stretched",
       [&] { picture.SetShowMode(2); },
       {{10, 10, kRed}, {50, 10, kGreen}, {10, 30, kBlue}, {50, 30, kWhite}}},
      {"mode3_corners",
       [&] { picture.SetShowMode(3, 4); },
       {{1, 1, kRed}, {58, 1, kGreen}, {1, 38, kBlue}, {58, 38, kWhite}}},
      {"mode4_margins",
       [&] { picture.SetShowModeMID(5, 5, 5, 5); },
       {{2, 2, kRed}, {57, 2, kGreen}, {2, 37, kBlue}, {57, 37, kWhite}}},
      {"mode5_custom",
       [&] {
         // Tiling repeats every 20 px, so (45, 25) maps to (5, 5), which is red, and (59, 39) maps
         // to (19, 19), which is white. Stretching scales 3x across and 2x down. The custom
         // rectangle (10, 0, 20, 10) is the green quarter, which then covers the whole control.
         picture.SetCustomRect(MRect(10, 0, 20, 10));
         picture.SetShowMode(5);
       },
       {{5, 5, kGreen}, {55, 35, kGreen}}},
  };
  // SCOPED_TRACE adds the mode's name to every failure raised inside the loop.
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.name);
    m.set();
    Canvas canvas(60, 40);
    picture.Draw(canvas.cr, MRect(0, 0, 60, 40));
    for (const Probe& p : m.probes)
      EXPECT_EQ(canvas.Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    // ASSERT stops at the first black pixel instead of reporting up to 2400 of them.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) ASSERT_NE(canvas.Pixel(x, y), 0xFF000000u) << x << "," << y;
    cairo_surface_write_to_png(
        canvas.surface, skin_test::ArtefactPath(std::string("picture_") + m.name + ".png").c_str());
  }
}

// SetShowMode returns 1 and asks the parent for one redraw only when the mode changes. In mode 0
// the corner argument is ignored; in mode 3 it is compared too. SetCustomRect asks for no redraw.
TEST_F(PictureTest, SetShowModeRedrawsOnlyOnChange) {
  MPicture picture(&parent, 4, MRect(0, 0, 60, 40));
  const auto redraws = [&] { return parent.updates.size(); };
  EXPECT_EQ(picture.SetShowMode(0, 9), 0);  // already mode 0: the corner does not matter
  EXPECT_EQ(redraws(), 0u);
  EXPECT_EQ(picture.SetShowMode(3, 4), 1);
  EXPECT_EQ(picture.SetShowMode(3, 4), 0);
  EXPECT_EQ(redraws(), 1u);
  EXPECT_EQ(picture.SetShowMode(3, 6), 1);  // mode 3 compares the corner too
  EXPECT_EQ(redraws(), 2u);
  picture.SetCustomRect(MRect(0, 0, 5, 5));
  EXPECT_EQ(redraws(), 2u);
}

// A missing file or resource returns 0 and clears the image, so Draw leaves the canvas
// transparent. Each of the three SetImage calls still causes one redraw.
TEST_F(PictureTest, MissingPictureAnswersZeroAndDrawsNothing) {
  MPicture picture(&parent, 4, MRect(0, 0, 60, 40));
  picture.SetManager(&host);
  ASSERT_EQ(picture.SetImage(L"quarters.png", 2), 1);
  EXPECT_EQ(picture.SetImage(L"missing.png", 1), 0);
  EXPECT_EQ(picture.GetImage(), nullptr);
  EXPECT_EQ(picture.SetImage(12345, L"PNG", 1), 0);
  Canvas canvas(60, 40);
  picture.Draw(canvas.cr, MRect(0, 0, 60, 40));
  EXPECT_EQ(canvas.Pixel(30, 20), 0u);
  EXPECT_EQ(parent.updates.size(), 3u);  // redrawn in either outcome
}

// ---- The animated picture ---------------------------------------------------------------

class GifTest : public ::testing::Test {
 protected:
  SkinHost host;
  RecordingParent parent;
};

// With the animation running, every fifth tick moves to the next frame and wraps after the last.
// For 4 frames, ticks 5, 10, 15, 20 and 25 show 1, 2, 3, 0 and 1. Between those ticks the frame is
// (tick / 5) % frames.
TEST_F(GifTest, EveryFifthTickShowsTheNextFrameAndTheSharedImageStaysOnItsFirst) {
  CGifPicture gif(&parent, 9, MRect(0, 0, 100, 100));
  gif.SetManager(&host);
  ASSERT_EQ(gif.SetImage(L"loading.gif", 1), 1);
  ASSERT_EQ(gif.IsAnimate(), 1);
  const int frames = gif.GetFrameCount();
  ASSERT_GT(frames, 2);
  EXPECT_EQ(gif.IsRunTimer(), 1);

  // IsRunTimer already reports 1 here, but without SetRunState the ticks leave the frame at 0.
  for (int i = 0; i < 10; ++i) gif.OnTimer();  // not running: nothing moves
  EXPECT_EQ(gif.GetCurrentFrame(), 0);

  ASSERT_EQ(gif.SetRunState(1, 0), 1);
  // Ticks of 10 ms: a new frame every 50 ms, after the last back to the first.
  std::vector<int> seen;
  // 5 * (frames + 1) ticks cover one full cycle plus one more frame, so the wrap back to 0 is
  // seen.
  for (int tick = 1; tick <= 5 * (frames + 1); ++tick) {
    gif.OnTimer();
    if (tick % 5 != 0) EXPECT_EQ(gif.GetCurrentFrame(), (tick / 5) % frames);
    else seen.push_back(gif.GetCurrentFrame());
  }
  ASSERT_EQ(seen.size(), static_cast<size_t>(frames + 1));
  EXPECT_EQ(seen.front(), 1);
  EXPECT_EQ(seen[frames - 1], 0);

  // Drawn from the frame's own surface: the second frame on screen, the cached image
  // untouched, so another picture sharing it still shows the first.
  gif.SelectActiveFrame(1);
  // other shares the same cached image as gif, and that image must stay on frame 0 even though gif
  // selected frame 1. gif's pixels, sampled every 3 px, must match frame 1's surface, while other
  // must differ from it somewhere.
  CGifPicture other(&parent, 10, MRect(0, 0, 100, 100));
  other.SetManager(&host);
  other.SetImage(L"loading.gif", 1);
  ASSERT_EQ(other.GetImage(), gif.GetImage());
  Canvas a(100, 100), b(100, 100);
  gif.Draw(a.cr, MRect(0, 0, 100, 100));
  other.Draw(b.cr, MRect(0, 0, 100, 100));
  EXPECT_EQ(gif.GetImage()->ActiveFrame(), 0);
  int differing = 0;
  for (int y = 0; y < 100; y += 3) {
    for (int x = 0; x < 100; x += 3) {
      EXPECT_EQ(a.Pixel(x, y), render_test::Pixel(gif.GetImage()->FrameSurface(1), x, y));
      if (a.Pixel(x, y) != b.Pixel(x, y)) ++differing;
    }
  }
  EXPECT_GT(differing, 0);
}

// A still PNG refuses SetRunState. For the animation, moving the pointer inside the 40 x 40
// control starts it from frame 0, even though frame 2 was selected. Five ticks then reach frame 1,
// and moving the pointer out to (100, 100) stops it and returns to frame 0.
TEST_F(GifTest, StillPictureDoesNotRunAndThePointerStartsAndStopsTheAnimation) {
  CGifPicture still(&parent, 9, MRect(0, 0, 40, 40));
  still.SetManager(&host);
  ASSERT_EQ(still.SetImage(L"img_thumb.png", 4), 1);
  EXPECT_EQ(still.IsAnimate(), 0);
  EXPECT_EQ(still.SetRunState(1, 0), 0);
  EXPECT_EQ(still.IsRunning(), 0);

  CGifPicture gif(&parent, 10, MRect(0, 0, 40, 40));
  gif.SetManager(&host);
  gif.SetImage(L"loading.gif", 1);
  gif.SetMouseMoveActive(1);
  gif.SelectActiveFrame(2);
  gif.OnMouseMove(0, MPoint(10, 10));
  EXPECT_EQ(gif.IsRunning(), 1);
  EXPECT_EQ(gif.GetCurrentFrame(), 0);
  for (int i = 0; i < 5; ++i) gif.OnTimer();
  EXPECT_EQ(gif.GetCurrentFrame(), 1);
  gif.OnMouseMove(0, MPoint(100, 100));
  EXPECT_EQ(gif.IsRunning(), 0);
  EXPECT_EQ(gif.GetCurrentFrame(), 0);
}

// ---- The least versions ------------------------------------------------------------------

TEST(LeastControls, EachNameCreatesItsClass) {
  RecordingParent parent;
  for (const wchar_t* name : {L"MPicture", L"CGifPicture", L"CirclePalette", L"MSlider",
                              L"MProgress", L"MLevelCtrl", L"MSpinButton", L"CPhotoFrame",
                              L"CSliderPicture", L"MPalette", L"CColorPalette", L"CColorSelect"}) {
    // Each of the twelve names is created in both factory scopes; unique_ptr deletes each control
    // at the end of the iteration.
    for (auto scope : {ControlFactory::kTopLevel, ControlFactory::kPanel}) {
      std::unique_ptr<MControl> c(
          ControlFactory::Create(scope, name, &parent, 3, MRect(0, 0, 50, 20), L"", 1, 1));
      // The wide name is narrowed one character at a time for the failure message, which is enough
      // for these ASCII names.
      ASSERT_NE(c, nullptr) << std::string(name, name + std::wcslen(name));
      EXPECT_TRUE(c->IsClass(name));
    }
  }
}

// The level is clamped to its range of 4; presses at x 99 and 0 report 4 and 0. The spin value is
// clamped to 5, so a press in the upper half does nothing, and a press in the lower half reports
// 4. The progress is clamped into 0..50 and sends no notes. The palette reports its colour in
// lparam. The photo frame sends a click only when it is released inside.
TEST(LeastControls, ValuesStayInRangeAndReportWithTheirCodes) {
  RecordingParent parent;
  MLevelCtrl level(&parent, 1, MRect(0, 0, 100, 10));
  level.SetRangeValue(4);
  level.SetLevelValue(9);
  EXPECT_EQ(level.GetLevelValue(), 4);
  level.OnLButtonDown(MK_LBUTTON, MPoint(99, 5));
  level.OnLButtonDown(MK_LBUTTON, MPoint(0, 5));

  MSpinButton spin(&parent, 2, MRect(0, 0, 20, 40));
  spin.SetRange(5, 3);
  spin.SetCurValue(100);
  EXPECT_EQ(spin.GetCurValue(), 5);
  spin.OnLButtonDown(MK_LBUTTON, MPoint(5, 5));  // upper half at the top: nothing
  spin.OnLButtonDown(MK_LBUTTON, MPoint(5, 35));

  MProgress progress(&parent, 3, MRect(0, 0, 100, 10));
  progress.SetMaxProgress(50);
  EXPECT_EQ(progress.SetProgress(80), 50);
  EXPECT_EQ(progress.SetProgress(-3), 0);

  MPalette palette(&parent, 4, MRect(0, 0, 20, 20));
  palette.SetSelectColor(0x123456);
  palette.OnLButtonDown(MK_LBUTTON, MPoint(5, 5));  // no painted frame: the colour stays

  CPhotoFrame photo(&parent, 5, MRect(0, 0, 20, 20));
  photo.OnLButtonDown(MK_LBUTTON, MPoint(5, 5));
  photo.OnLButtonUp(0, MPoint(5, 5));
  photo.OnLButtonDown(MK_LBUTTON, MPoint(5, 5));
  photo.OnLButtonUp(0, MPoint(50, 5));  // released elsewhere: no click

  // The colour pick carries its value in lparam, every other note in wparam, so each is read from
  // the field it fills.
  std::vector<std::tuple<unsigned, unsigned, LPARAM>> got;
  for (const auto& n : parent.notes)
    got.emplace_back(n.id, n.code, n.code == FSN_COLORPICK ? n.lparam : LPARAM(n.wparam));
  EXPECT_EQ(got, (std::vector<std::tuple<unsigned, unsigned, LPARAM>>{{1, FSN_CLICK, 4},
                                                                      {1, FSN_CLICK, 0},
                                                                      {2, FSN_SPINCHANGE, 4},
                                                                      {4, FSN_COLORPICK, 0x123456},
                                                                      {5, FSN_LBUTTONDOWN, 0},
                                                                      {5, FSN_CLICK, 0},
                                                                      {5, FSN_LBUTTONDOWN, 0}}));
}

// Ticks move the picture only while it runs. After 32 ticks on a width of 30 the shift has wrapped
// to 2, and stopping resets it to 0.
TEST(LeastControls, SlidingPictureMovesOnTicksOnlyWhileRunning) {
  RecordingParent parent;
  CSliderPicture slide(&parent, 1, MRect(0, 0, 30, 10));
  slide.OnTimer();
  EXPECT_EQ(slide.GetShift(), 0);
  slide.SetRun(1);
  for (int i = 0; i < 32; ++i) slide.OnTimer();
  EXPECT_EQ(slide.GetShift(), 2);  // wraps at the width
  slide.SetRun(0);
  EXPECT_EQ(slide.GetShift(), 0);
}

}  // namespace
