// MText and CTextArea: the mark and its pieces, shadow, wrapped lines and backgrounds drawn
// off-screen; the label as a container; its pass-through of the pointer in a window; a
// picture of the variants for a reviewer.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <memory>

#include "../render_test_util.h"
#include "../window_test_support.h"
#include "support/artefact_dir.h"
#include "tessel/controls/ctext_area.h"
#include "tessel/controls/mtext.h"
#include "tessel/core/render.h"

using control_test::RecordingParent;

namespace {

// Exact ARGB values that Extent matches pixel by pixel: the label's plain ink, the highlight
// colour the tests pass to SetMarkText, and the shadow. Anti-aliased edge pixels of any other
// shade are not counted, so the boxes found are the solid cores of the glyphs.
constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kMarkColour = 0xFFED801B;
constexpr ARGB kShadowColour = 0xFF505050;

// A control drawn alone onto a transparent surface of its own size (placed at the origin).
class Drawn {
 public:
  // The surface is r.right by r.bottom, so a control placed at the origin fills it exactly. A
  // control placed elsewhere would leave an empty margin above and to the left. Draw gets the
  // control's own rect, and the flush afterwards makes the pixels readable through the image data.
  explicit Drawn(MControl& control) {
    const MRect r = control.GetRect();
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.right, r.bottom);
    cairo_t* cr = cairo_create(surface_);
    control.Draw(cr, r);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
  }
  ~Drawn() { cairo_surface_destroy(surface_); }
  uint32_t At(int x, int y) const { return render_test::Pixel(surface_, x, y); }
  int Width() const { return cairo_image_surface_get_width(surface_); }
  int Height() const { return cairo_image_surface_get_height(surface_); }
  // The bounding box of the pixels of exactly this colour (empty when there are none).
  MRect Extent(ARGB colour) const {
    MRect box;
    bool any = false;
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) {
        if (At(x, y) != colour) continue;
        box = any ? box.Union(MRect(x, y, x + 1, y + 1)) : MRect(x, y, x + 1, y + 1);
        any = true;
      }
    return box;
  }
  // Groups of rows holding any ink, separated by empty rows: the lines of text.
  int InkBands() const {
    // Counts rows where ink starts after a blank row, judged by a non-zero alpha byte. Rows with
    // ink, ink, none, ink, for example, give 2. Two lines of text with no blank row between them
    // count as one band.
    int bands = 0;
    bool in_band = false;
    for (int y = 0; y < Height(); ++y) {
      bool ink = false;
      for (int x = 0; x < Width() && !ink; ++x) ink = (At(x, y) >> 24) != 0;
      if (ink && !in_band) ++bands;
      in_band = ink;
    }
    return bands;
  }
  bool SameAs(const Drawn& other) const {
    // The width and height checks come first, and && stops there on a mismatch. This keeps memcmp
    // from reading past the end of a smaller surface. The compared bytes include any stride
    // padding.
    const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(surface_)) * Height();
    return Width() == other.Width() && Height() == other.Height() &&
           std::memcmp(cairo_image_surface_get_data(surface_),
                       cairo_image_surface_get_data(other.surface_), bytes) == 0;
  }

 private:
  cairo_surface_t* surface_;
};

class TextTest : public ::testing::Test {
 protected:
  // Every label the fixture makes has id 7 under the recording parent and font width 24. By
  // default it is 400 by 40 at the origin, so Drawn captures it without any offset.
  std::unique_ptr<MText> Label(const std::wstring& title, MRect rect = MRect(0, 0, 400, 40)) {
    auto label = std::make_unique<MText>(&parent, 7, rect, title);
    label->SetFontWidth(24);
    return label;
  }
  // The pixel advance of text in the label's own font. The tests use it to predict where the
  // mark's ink begins.
  int Advance(const std::wstring& text, MText& label) {
    return MRender::GetTextAdvance(text, label.GetGDIFont());
  }
  RecordingParent parent;
};

// One highlight case: the title, the text to mark, the start index handed to SetMarkText, and the
// expected index in the title.
struct MarkCase {
  const char* name;
  const wchar_t* title;
  const wchar_t* mark;
  int start;
  int marked_at;  // index of the highlighted occurrence, -1 for none
};

class MarkTest : public TextTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(MarkTest, FirstOccurrenceAtOrAfterTheStartIsHighlighted) {
  const MarkCase& c = GetParam();
  auto marked = Label(c.title);
  marked->SetMarkText(c.mark, kMarkColour, c.start);
  Drawn drawn(*marked);
  const MRect mark = drawn.Extent(kMarkColour);
  // An unmatched mark must leave no highlight colour and must draw byte for byte like a plain
  // label with the same title.
  if (c.marked_at < 0) {
    EXPECT_TRUE(mark.IsEmpty());
    // Not highlighted means drawn exactly like the plain title.
    auto plain = Label(c.title);
    EXPECT_TRUE(drawn.SameAs(Drawn(*plain)));
    return;
  }
  ASSERT_FALSE(mark.IsEmpty());
  const std::wstring title = c.title;
  // The two-pixel gap applies only when a piece precedes the mark. For
  // "start_skips_an_earlier_one", before is Advance("Fn+F1 "), so the mark's ink must lie within
  // [before + 1, before + 2 + Advance("Fn") + 1].
  const int before = Advance(title.substr(0, c.marked_at), *marked);
  const int gap = c.marked_at > 0 ? 2 : 0;
  EXPECT_GE(mark.left, before + gap - 1);
  EXPECT_LE(mark.right, before + gap + Advance(c.mark, *marked) + 1);
  EXPECT_FALSE(drawn.Extent(kWhite).IsEmpty());
}

// The start index picks the first occurrence at or after it. A start of 5 on a two-character title
// finds nothing, and -3 behaves like 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkTest,
    ::testing::Values(MarkCase{"first_occurrence", L"Fn+F1 Fn", L"Fn", 0, 0},
                      MarkCase{"start_skips_an_earlier_one", L"Fn+F1 Fn", L"Fn", 1, 6},
                      MarkCase{"found_only_before_start", L"Fn+F1", L"Fn", 1, -1},
                      MarkCase{"start_past_the_end", L"Fn", L"Fn", 5, -1},
                      MarkCase{"not_in_the_title", L"Profile", L"Fn", 0, -1},
                      MarkCase{"negative_start_is_the_beginning", L"Fn+F1", L"Fn", -3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Splitting the title adds a two-pixel gap before and after the mark. The first piece keeps its
// left edge, and the last piece ends about four pixels further right than the plain title.
TEST_F(TextTest, MarkedTitleIsThreePiecesTwoPixelsApart) {
  auto plain = Label(L"Hold Fn to switch");
  auto marked = Label(L"Hold Fn to switch");
  marked->SetMarkText(L"Fn");
  const MRect plain_ink = Drawn(*plain).Extent(kWhite);
  Drawn drawn(*marked);
  const MRect mark = drawn.Extent(kMarkColour);
  const MRect rest = drawn.Extent(kWhite);
  ASSERT_FALSE(mark.IsEmpty());
  EXPECT_EQ(rest.left, plain_ink.left);
  // The mark and the rest each moved by one gap.
  EXPECT_NEAR(rest.right, plain_ink.right + 4, 1);
  // The mark's ink starts a gap after the first piece (plus the glyph's own side bearing).
  const int mark_origin = Advance(L"Hold ", *marked) + 2;
  // The four-pixel window allows for the left side bearing of the mark's first glyph.
  EXPECT_GE(mark.left, mark_origin);
  EXPECT_LE(mark.left, mark_origin + 4);
}

// An empty mark means the title is drawn as a single piece.
struct ShadowCase {
  const char* name;
  const wchar_t* mark;
};

class ShadowTest : public TextTest, public ::testing::WithParamInterface<ShadowCase> {};

// The same label is drawn first without the shadow to prove the shadow colour is otherwise absent.
TEST_P(ShadowTest, ShadowLiesOnePixelRightAndBelowEveryPiece) {
  auto label = Label(L"Hold Fn to switch");
  label->SetMarkText(GetParam().mark);
  EXPECT_TRUE(Drawn(*label).Extent(kShadowColour).IsEmpty());
  label->EnableShadow(1);
  Drawn drawn(*label);
  const MRect shadow = drawn.Extent(kShadowColour);
  ASSERT_FALSE(shadow.IsEmpty());
  MRect ink = drawn.Extent(kWhite).Union(drawn.Extent(kMarkColour));
  // Within the ink moved by (1, 1), give or take the anti-aliased edge pixel.
  EXPECT_TRUE(ink.Offset(1, 1).Inflate(1, 1).Union(shadow) == ink.Offset(1, 1).Inflate(1, 1));
  // The shadow reaches at least as far right and down as the ink, since it sits one pixel further
  // along each axis.
  EXPECT_GE(shadow.right, ink.right);
  EXPECT_GE(shadow.bottom, ink.bottom);
  if (*GetParam().mark) {
    // The mark has its own shadow: shadow pixels under the mark's columns.
    const MRect mark = drawn.Extent(kMarkColour);
    // The scan runs one column to the right of the mark's ink, where its own shadow must land.
    bool under_mark = false;
    for (int y = 0; y < drawn.Height() && !under_mark; ++y)
      for (int x = mark.left + 1; x <= mark.right && !under_mark; ++x)
        under_mark = drawn.At(x, y) == kShadowColour;
    EXPECT_TRUE(under_mark);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShadowTest,
                         ::testing::Values(ShadowCase{"whole_title", L""},
                                           ShadowCase{"marked_pieces", L"Fn"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without multi-line, the long title stays on one band even though it is wider than 120 pixels.
TEST_F(TextTest, MultiLineWrapsAtTheTopOrCentredSingleLineStaysOneLine) {
  const std::wstring long_title = L"one two three four five six seven eight";
  const MRect rect(0, 0, 120, 200);
  auto single = Label(long_title, rect);
  EXPECT_EQ(Drawn(*single).InkBands(), 1);

  auto top = Label(long_title, rect);
  top->EnableMultiLine(1);
  Drawn top_drawn(*top);
  EXPECT_GE(top_drawn.InkBands(), 3);
  const MRect top_ink = top_drawn.Extent(kWhite);
  // Top alignment puts the first line's ink within 16 pixels of the top.
  EXPECT_LT(top_ink.top, 16);

  auto centred = Label(long_title, rect);
  centred->EnableMultiLine(1);
  centred->EnableVCenter(1);
  const MRect centred_ink = Drawn(*centred).Extent(kWhite);
  // Vertical centring only moves the block, so its ink height matches. The block's middle must
  // then lie within 8 pixels of 100, half of the rect's height of 200.
  EXPECT_EQ(centred_ink.Height(), top_ink.Height());
  EXPECT_GT(centred_ink.top, top_ink.top + 5);
  EXPECT_NEAR((centred_ink.top + centred_ink.bottom) / 2, rect.Height() / 2, 8);
}

TEST_F(TextTest, BackgroundIsTheColourOrWhatLiesBelow) {
  auto label = Label(L"x");
  // (399, 0) is the top-right pixel, well away from the single glyph. Zero there means nothing was
  // painted.
  EXPECT_EQ(Drawn(*label).At(399, 0), 0u);  // transparent: the window shows through
  label->EnableTextBack(1, 0xFF008000);
  EXPECT_EQ(Drawn(*label).At(399, 0), 0xFF008000u);
  label->EnableTextBack(0);
  EXPECT_EQ(Drawn(*label).At(399, 0), 0u);
}

// CTextArea's default fill reads back as 0x33FFFFFF. After SetTransparent the fill given as
// 0x00FF00 reads back opaque, and the one-pixel frame takes only the outer ring. The black text is
// centred within 3 pixels of (100, 20).
TEST_F(TextTest, TextAreaFillsFramesAndCentresItsText) {
  CTextArea area(&parent, 3, MRect(0, 0, 200, 40), L"centre");
  area.SetFontWidth(20);
  area.SetTextColor(0xFF000000);
  Drawn translucent(area);
  EXPECT_EQ(translucent.At(0, 0), 0x33FFFFFFu);  // white at 80 % transparency
  area.SetTransparent(0, 0, 0x00FF00);
  area.SetFrame(1, 0xFFFF0000);
  Drawn framed(area);
  EXPECT_EQ(framed.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(framed.At(1, 1), 0xFF00FF00u);
  const MRect ink = framed.Extent(0xFF000000);
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_NEAR((ink.left + ink.right) / 2, 100, 3);
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 20, 3);
}

// The repeated full call, the short SetMarkText form and SetTitleMarkText with an unchanged title
// must add no update. A new title adds exactly one, with redraw 1. GetMarkColor afterwards shows
// the short form left the colour from the first call in place.
TEST_F(TextTest, MarkSettersAskForARedrawOnlyWhenSomethingChanged) {
  auto label = Label(L"Fn lock");
  label->SetMarkText(L"Fn", 0xFF00FF00, 0);
  const size_t before = parent.updates.size();
  label->SetMarkText(L"Fn", 0xFF00FF00, 0);
  label->SetMarkText(L"Fn");
  label->SetTitleMarkText(L"Fn lock", L"Fn", 0);
  EXPECT_EQ(parent.updates.size(), before);
  label->SetTitleMarkText(L"Fn unlock", L"Fn", 0);
  ASSERT_EQ(parent.updates.size(), before + 1);
  EXPECT_EQ(parent.updates.back().redraw, 1);
  EXPECT_EQ(label->GetControlTitle(), L"Fn unlock");
  EXPECT_EQ(label->GetMarkColor(), 0xFF00FF00u);
}

// The scroll bar is child 1 and sits in an 8-pixel strip on the right, so a rect ending at x 220
// gives the bar left edge 212. Both are disabled. A position change on the bar repaints the label
// once and sends no note to the parent.
TEST_F(TextTest, ScrollBarChildStaysInItsStripAndRepaintsTheLabel) {
  auto label = Label(L"x", MRect(10, 10, 110, 60));
  CScrollVertical* bar = label->GetScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(label->GetControl(1), bar);
  EXPECT_FALSE(bar->IsEnabled());
  EXPECT_FALSE(label->IsEnabled());
  label->SetRect(MRect(20, 20, 220, 100));
  EXPECT_EQ(bar->GetRect(), MRect(212, 20, 220, 100));
  parent.updates.clear();
  bar->SendMessageW(FSN_POSCHANGE, 5, 0);
  EXPECT_TRUE(parent.notes.empty());  // nothing goes up
  ASSERT_EQ(parent.updates.size(), 1u);
  EXPECT_EQ(parent.updates[0].control, label.get());
  EXPECT_EQ(parent.updates[0].redraw, 1);
}

class TextWindowTest : public test_support::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    // A 440 by 300 headless popup, shown and pumped, so each test starts with a painted window.
    hwnd = dlg.Create(nullptr, L"Texts", WS_POPUP, 0, MRect(0, 0, 440, 300));
    dlg.ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override {
    // The window is destroyed before the base fixture tears the headless backend down.
    dlg.DestroyWindow();
    HeadlessWindowTest::TearDown();
  }
  window_test::RecordingDialog dlg;
  HWND hwnd = nullptr;
};

TEST_F(TextWindowTest, LabelCreatedByNameLetsThePointerThroughToWhatLiesBelow) {
  control_test::Probe* below = dlg.AddProbe(5, MRect(20, 20, 200, 60));
  // The label is built by class name over the probe's rect. Because it is disabled, the click at
  // (50, 40) inside both rects goes to the probe, and the probe becomes the hover control.
  MControl* label = dlg.paint_manager.CreateControl(L"MText", 6, MRect(20, 20, 200, 60), L"Over");
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->IsEnabled());
  backend->Click(hwnd, 50, 40);
  Pump();
  EXPECT_EQ(below->downs, 1);
  EXPECT_EQ(dlg.paint_manager.GetHoverControl(), below);
}

// Texts with a mark, a shadow and several lines, and text areas, for a reviewer to look at.
TEST_F(TextWindowTest, VariantsArtefact) {
  // Registers each new control with the paint manager and hands back the same pointer, so it can
  // be cast to its concrete type.
  auto add = [&](MControlFont* c) {
    dlg.paint_manager.AddControl(c);
    return c;
  };
  auto* plain = static_cast<MText*>(add(new MText(&dlg, 1, MRect(10, 10, 430, 34), L"Plain text")));
  auto* marked = static_cast<MText*>(
      add(new MText(&dlg, 2, MRect(10, 40, 430, 64), L"Press Fn + F1 to switch the profile")));
  marked->SetMarkText(L"Fn + F1");
  auto* shadow = static_cast<MText*>(
      add(new MText(&dlg, 3, MRect(10, 70, 430, 94), L"Shadow under a marked Fn piece")));
  shadow->SetMarkText(L"Fn", kMarkColour, 0);
  shadow->EnableShadow(1);
  auto* lines = static_cast<MText*>(add(
      new MText(&dlg, 4, MRect(10, 100, 210, 190),
                L"Several lines: the text wraps at the right edge, centred vertically. 多行文本")));
  lines->EnableMultiLine(1);
  lines->EnableVCenter(1);
  lines->EnableTextBack(1, 0xFF203040);
  auto* area = static_cast<CTextArea*>(
      add(new CTextArea(&dlg, 5, MRect(220, 100, 430, 140), L"Translucent area")));
  area->SetTextColor(0xFF000000);
  auto* framed = static_cast<CTextArea*>(
      add(new CTextArea(&dlg, 6, MRect(220, 150, 430, 190), L"Framed area")));
  framed->SetTransparent(0, 0, 0x402010);
  framed->SetFrame(1, 0xFF10A8FD);
  // Invalidating first makes the pump repaint every control. After one such paint, the plain
  // label's cache has been built exactly once.
  dlg.paint_manager.Invalidate();
  Pump();
  EXPECT_EQ(plain->GetCacheBuildCount(), 1u);
  const std::string path = test_support::ArtefactPath("texts.png");
  ASSERT_TRUE(backend->SaveFrame(hwnd, path));
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
