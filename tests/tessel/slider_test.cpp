// The slider: values from presses and drags with their notifications, SetProgress clamping,
// the sliders that used to divide by zero, the filled track's width and screenshots.
#include <gtest/gtest.h>

#include <memory>

#include "skin_host.h"
#include "tessel/controls/mslider.h"
#include "tessel/core/control_factory.h"

using control_test::RecordingParent;
using skin_test::Canvas;
using skin_test::SkinHost;

namespace {

// Each test builds its slider through Make, on a fixture that holds the parent recording
// notifications and a host without skins, so the thumb keeps its default width.
class SliderTest : public ::testing::Test {
 protected:
  // 200 wide with the default 36-pixel thumb: it travels 164 pixels.
  MSlider& Make(int minimum, int maximum, MRect rect = MRect(0, 0, 200, 60)) {
    // The assignment destroys any slider from an earlier Make call, so each case in a loop gets a
    // fresh slider with no leftover press or value.
    slider = std::make_unique<MSlider>(&parent, 7, rect);
    slider->SetManager(&host);
    slider->SetMinProgress(minimum);
    slider->SetMaxProgress(maximum);
    return *slider;
  }
  // Notifications as (code, wParam) pairs.
  std::vector<std::pair<unsigned, WPARAM>> Notes() const {
    std::vector<std::pair<unsigned, WPARAM>> out;
    // Only the code and wParam are kept, so an expected list can be compared as one initializer.
    for (const auto& n : parent.notes) out.emplace_back(n.code, n.wparam);
    return out;
  }
  using Notes_t = std::vector<std::pair<unsigned, WPARAM>>;
  RecordingParent parent;
  control_test::RecordingHost host;
  std::unique_ptr<MSlider> slider;
};

TEST_F(SliderTest, PressAtTheFarRightReportsTheMaximumOnce) {
  MSlider& s = Make(1, 4);
  ASSERT_EQ(s.SetProgress(1), 1);
  // x 199 lies past the 164-pixel travel, so the press jumps straight to the maximum, and the
  // thumb offset is the whole travel: 164 × (4 − 1) / (4 − 1) = 164.
  s.OnLButtonDown(MK_LBUTTON, MPoint(199, 10));
  EXPECT_EQ(s.GetProgress(), 4);
  EXPECT_EQ(s.GetThumbOffset(), 164);
  EXPECT_EQ(s.GetState(), 2);  // the thumb landed under the pointer
  // The move stays on value 4, so it adds no POSCHANGE. The notes hold exactly one position
  // change, then the click from the release.
  s.OnMouseMove(MK_LBUTTON, MPoint(199, 12));
  s.OnLButtonUp(0, MPoint(199, 12));
  EXPECT_EQ(Notes(), (Notes_t{{FSN_POSCHANGE, 4}, {FSN_CLICK, 0}}));
  // State 1 after the release, because the pointer at x 199 still lies over the thumb, which spans
  // 164..200.
  EXPECT_EQ(s.GetState(), 1);
}

TEST_F(SliderTest, DragReportsEachNewValueThenTheRelease) {
  MSlider& s = Make(0, 10);  // value 0: thumb 0..36
  // A move without the button only sets the hover state. It is 1 here because x 10 lies on the
  // thumb.
  s.OnMouseMove(0, MPoint(10, 10));
  EXPECT_EQ(s.GetState(), 1);
  s.OnLButtonDown(MK_LBUTTON, MPoint(10, 10));  // 10 x 11 / 164 = 0: no change
  for (int x : {20, 40, 41, 60, 33}) s.OnMouseMove(MK_LBUTTON, MPoint(x, 10));
  s.OnLButtonUp(0, MPoint(150, 10));
  // 20 -> 1, 40 -> 2, 41 -> 2 (silent), 60 -> 4, 33 -> 2.
  EXPECT_EQ(Notes(), (Notes_t{{FSN_POSCHANGE, 1},
                              {FSN_POSCHANGE, 2},
                              {FSN_POSCHANGE, 4},
                              {FSN_POSCHANGE, 2},
                              {FSN_CLICK, 0}}));
  // Value 2 of 10 over 164 pixels gives 328 / 10 = 32, by integer division.
  EXPECT_EQ(s.GetThumbOffset(), 164 * 2 / 10);
  EXPECT_EQ(s.GetState(), 0);  // released away from the thumb
}

TEST_F(SliderTest, SetProgressClampsSilentlyAndRejectsNegatives) {
  MSlider& s = Make(3, 10);
  struct {
    int in, out;
  } cases[] = {{60, 10}, {7, 7}, {1, 3}, {0, 3}, {-5, 3}, {10, 10}};
  for (const auto& c : cases) {
    EXPECT_EQ(s.SetProgress(c.in), c.out) << c.in;
    EXPECT_EQ(s.GetProgress(), c.out) << c.in;
  }
  // The last case leaves the value at the maximum, so the thumb sits at the full travel.
  EXPECT_EQ(s.GetThumbOffset(), 164);
  // SetProgress notifies nothing; only the press and drag paths add notes.
  EXPECT_TRUE(parent.notes.empty());
}

TEST_F(SliderTest, NoSpanOfValuesOrNoRoomLeavesTheMinimumAndTheThumbAtTheLeft) {
  struct {
    const char* what;
    int minimum, maximum;
    MRect rect;
  } cases[] = {{"maximum = minimum", 1, 1, MRect(0, 0, 200, 60)},
               {"maximum below minimum", 5, 2, MRect(0, 0, 200, 60)},
               {"as wide as its thumb", 0, 10, MRect(0, 0, 36, 60)},
               {"narrower than its thumb", 0, 10, MRect(0, 0, 20, 60)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // With no span of values, or a width at or below the 36-pixel thumb, the travel is zero or
    // negative. Every path that moves the thumb (SetProgress, press, drag, MoveThumbPos) must
    // still leave the value at the minimum and the offset at 0.
    MSlider& s = Make(c.minimum, c.maximum, c.rect);
    s.SetProgress(c.maximum);
    s.OnLButtonDown(MK_LBUTTON, MPoint(c.rect.right - 1, 10));
    s.OnMouseMove(MK_LBUTTON, MPoint(c.rect.left, 10));
    s.MoveThumbPos(1000);
    EXPECT_EQ(s.GetProgress(), c.minimum);
    EXPECT_EQ(s.GetThumbOffset(), 0);
    // Drawing the degenerate slider must also complete; the canvas content is not checked.
    Canvas canvas(200, 60);
    s.Draw(canvas.cr, MRect(0, 0, 200, 60));
    // Cleared so each case starts with an empty record, since the parent outlives the sliders that
    // Make replaces.
    parent.notes.clear();
  }
}

TEST(Slider, CreatedByItsClassName) {
  RecordingParent parent;
  std::unique_ptr<MControl> c(ControlFactory::Create(ControlFactory::kPanel, L"MSlider", &parent, 3,
                                                     MRect(0, 0, 100, 40), L"", 1, 1));
  // The cast checks that the factory built an MSlider, not only a control that answers to the
  // name.
  ASSERT_NE(dynamic_cast<MSlider*>(c.get()), nullptr);
  EXPECT_TRUE(c->IsClass(L"MSlider"));
}

// ---- Drawing ----------------------------------------------------------------------------

TEST(SliderDraw, FilledTrackIsOffsetPlusTenWide) {
  // A red filled row over a blue empty row, and a thumb that hides nothing.
  skin_test::TempSkins skins;
  skins.Add("track.png", 360, 12, [](cairo_t* cr) {
    skin_test::Fill(cr, 0, 0, 360, 6, 0xFF0000);
    skin_test::Fill(cr, 0, 6, 360, 6, 0x0000FF);
  });
  // The 80-wide thumb picture is cut into four state pictures of 20 each, hence the 20 × 36 thumb
  // rectangle and a travel of 200 − 20 = 180.
  skins.Add("clear_thumb.png", 80, 36, [](cairo_t*) {});
  SkinHost host(skins.Folder());
  RecordingParent parent;
  MSlider s(&parent, 7, MRect(0, 0, 200, 60));
  s.SetManager(&host);
  ASSERT_EQ(s.SetImage(L"track.png", 1), 1);
  ASSERT_EQ(s.SetThumbImage(L"clear_thumb.png"), 1);
  EXPECT_EQ(s.GetThumbRect().Size(), MSize(20, 36));
  s.SetShowText(0);
  for (int value : {0, 5, 10}) {
    s.SetProgress(value);
    // The offsets are 0, 90 and 180 for the three values.
    const int offset = 180 * value / 10;
    ASSERT_EQ(s.GetThumbOffset(), offset);
    Canvas canvas(200, 60);
    s.Draw(canvas.cr, MRect(0, 0, 200, 60));
    // Filled from x 10, offset + 10 wide; the empty track from 12, 180 wide, beyond it.
    EXPECT_EQ(canvas.Pixel(9, 17), 0u);
    EXPECT_EQ(canvas.Pixel(10, 17), 0xFFFF0000u) << value;
    EXPECT_EQ(canvas.Pixel(offset + 19, 17), 0xFFFF0000u) << value;
    // At value 10 the filled part reaches x 199, past the end of the empty track at 191, so no
    // blue is left to check.
    if (offset + 20 < 192) {
      EXPECT_EQ(canvas.Pixel(offset + 20, 17), 0xFF0000FFu) << value;
      EXPECT_EQ(canvas.Pixel(191, 17), 0xFF0000FFu);
      EXPECT_EQ(canvas.Pixel(192, 17), 0u);
    }
    // Rows 14 and 21 stay transparent. This bounds the drawn tracks, each a 6-row half of the
    // 12-row picture, to rows 15..20.
    EXPECT_EQ(canvas.Pixel(100, 14), 0u);  // the tracks lie from 15 down
    EXPECT_EQ(canvas.Pixel(100, 21), 0u);
  }
}

TEST(SliderDraw, ScreenshotsAtMinimumMiddleAndMaximum) {
  SkinHost host;
  RecordingParent parent;
  // The default SkinHost folder supplies the build's generated skins. The 320 × 80 canvas holds
  // the 300 × 60 slider placed at 10,10 with a margin.
  MSlider s(&parent, 7, MRect(10, 10, 310, 70), L"Brightness ");
  s.SetManager(&host);
  ASSERT_EQ(s.SetImage(L"img_slider_back.png", 1), 1);
  ASSERT_EQ(s.SetThumbImage(L"img_thumb.png"), 1);
  s.SetTextColor(0xFFFFFFFF);
  for (auto [value, name] : {std::pair{0, "slider_min.png"}, std::pair{5, "slider_middle.png"},
                             std::pair{10, "slider_max.png"}}) {
    s.SetProgress(value);
    Canvas canvas(320, 80, 0x130D09);
    s.Draw(canvas.cr, MRect(0, 0, 320, 80));
    // The thumb is drawn where it was placed.
    const MRect thumb = s.GetThumbRect();
    // The background is opaque 0x130D09, so any other colour at the thumb's centre shows that the
    // thumb was painted there.
    EXPECT_NE(canvas.Pixel((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2),
              0xFF130D09u);
    // The screenshots are only written for inspection; nothing compares them.
    cairo_surface_write_to_png(canvas.surface, skin_test::ArtefactPath(name).c_str());
  }
}

}  // namespace
