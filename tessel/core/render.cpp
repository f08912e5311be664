/*
 * Draws the toolkit's pictures and text with cairo and Pango: nine-grid image frames, alpha
 * transition masks, gradients, rounded and plain rectangles, text and caret geometry, ARGB
 * surfaces and BMP export. All text goes through one process-wide TextEngine. Each call locks its
 * mutex and asks Layout for a cached Pango layout keyed by a hash of text, font, width and the
 * layout-affecting flags, then reads the layout's extents or shows it. A language change clears
 * the layouts. A fonts change also rebuilds the font map, the context and the cached font
 * descriptions. Transitions fill a one-pixel-thick A8 mask and blend a source surface through it
 * with BlendThroughMask.
 */
#include "tessel/core/render.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/text_utf.h"
#include "tessel/core/cairo_saved.h"
#include "tessel/core/fonts.h"
#include "tessel/core/render_internal.h"

// Takes a format and arguments and does nothing with them.
void M_Trace(const char* /*format*/, ...) {}

// ===========================================================================
// Images and nine-grids

namespace {

// One piece of a nine-grid: source (sx, sy, sw, sh) of the image stretched over
// destination (dx, dy, dw, dh). 64-bit, so that the sums of a broken skin's borders and
// rectangles cannot wrap around; a source outside the image draws nothing.
inline void DrawPiece(cairo_t* cr, const MImage* image, int64_t dx, int64_t dy, int64_t dw,
                      int64_t dh, int64_t sx, int64_t sy, int64_t sw, int64_t sh) {
  // Empty sizes draw nothing, and a source reaching past the image's edges draws nothing.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  if (sx < 0 || sy < 0 || sx + sw > image->Width() || sy + sh > image->Height()) return;
  if (dw == sw && dh == sh) {
    // 1:1: a plain copy from the image (pixman's fast path).
    cairo_set_source_surface(cr, image->Surface(), static_cast<double>(dx - sx),
                             static_cast<double>(dy - sy));
  } else {
    // GetPiece supplies a pattern for the source rectangle alone. Its filter and matrix are set
    // again on each call, because the pattern is reused between calls.
    const MImage::Piece* piece = image->GetPiece(static_cast<int>(sx), static_cast<int>(sy),
                                                 static_cast<int>(sw), static_cast<int>(sh));
    if (!piece) return;
    cairo_pattern_t* pattern = piece->pattern;
    // Uniform rows stretch exactly along x with the nearest filter, uniform columns
    // along y; the bilinear filter is needed only for real image content.
    const bool exact = (dw == sw || piece->rows_uniform) && (dh == sh || piece->cols_uniform);
    if (cairo_pattern_get_type(pattern) == CAIRO_PATTERN_TYPE_SURFACE)
      cairo_pattern_set_filter(pattern, exact ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    cairo_matrix_t m;
    // Maps device space to the pattern: pattern x = (device x − dx) · sw / dw. A 10 px source
    // piece over 40 px of destination gives each source pixel 4 device pixels.
    cairo_matrix_init_scale(&m, static_cast<double>(sw) / dw, static_cast<double>(sh) / dh);
    cairo_matrix_translate(&m, static_cast<double>(-dx), static_cast<double>(-dy));
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr, pattern);
  }
  cairo_rectangle(cr, static_cast<double>(dx), static_cast<double>(dy), static_cast<double>(dw),
                  static_cast<double>(dh));
  cairo_fill(cr);
}

}  // namespace

void MRender::DrawImageFrame(cairo_t* cr, const MImage* image, MRect dst, int x, int y, int w,
                             int h, int c) {
  DrawImageFrameMID(cr, image, dst, x, y, w, h, c, c, c, c);
}

void MRender::DrawImageFrameMID(cairo_t* cr, const MImage* image, MRect dst, int x, int y, int w,
                                int h, int l, int t, int r, int b) {
  if (!cr || !image || dst.IsEmpty() || w <= 0 || h <= 0) return;
  const int64_t L = dst.left, T = dst.top, R = dst.right, B = dst.bottom;
  const int64_t W = dst.Width(), H = dst.Height();
  // Middle sizes can go negative when the borders are wider than the destination or the source.
  // DrawPiece then skips those pieces and draws only the corners and edges that fit.
  const int64_t mw = W - l - r, mh = H - t - b;                    // destination middle
  const int64_t sw = int64_t{w} - l - r, sh = int64_t{h} - t - b;  // source middle
  const int64_t x0 = x, y0 = y;
  const int64_t xr = x0 + w - r, yb = y0 + h - b;                // source right and bottom borders
  // Corners are copied 1:1, edges stretch along one axis and the centre along both. For a 100×40
  // destination with 10 px borders on a 30×30 source, the centre's 10×10 source fills 80×20.
  DrawPiece(cr, image, L, T, l, t, x0, y0, l, t);                // top-left
  DrawPiece(cr, image, L, T + t, l, mh, x0, y0 + t, l, sh);      // left
  DrawPiece(cr, image, L, B - b, l, b, x0, yb, l, b);            // bottom-left
  DrawPiece(cr, image, L + l, T, mw, t, x0 + l, y0, sw, t);      // top
  DrawPiece(cr, image, R - r, T, r, t, xr, y0, r, t);            // top-right
  DrawPiece(cr, image, R - r, T + t, r, mh, xr, y0 + t, r, sh);  // right
  DrawPiece(cr, image, R - r, B - b, r, b, xr, yb, r, b);        // bottom-right
  DrawPiece(cr, image, L + l, B - b, mw, b, x0 + l, yb, sw, b);  // bottom
  DrawPiece(cr, image, L + l, T + t, mw, mh, x0 + l, y0 + t, sw, sh);  // centre
}

void MRender::DrawImage(cairo_t* cr, const MImage* image, MRect dst, int x, int y, int w, int h) {
  if (!cr || !image) return;
  // Stretches the source rectangle (x, y, w, h) over the whole destination.
  DrawPiece(cr, image, dst.left, dst.top, dst.Width(), dst.Height(), x, y, w, h);
}

void MRender::DrawImage(cairo_t* cr, const MImage* image, MRect dst) {
  if (!image) return;
  DrawImage(cr, image, dst, 0, 0, image->Width(), image->Height());
}

// ===========================================================================
// Alpha transitions

int MRender::TransitionAlpha(int i, int n, int a, int b) {
  // a and b are percentages. hi and lo are the alpha ends they map to: with a=0 and b=100, hi=255
  // and lo=0. Over n=4 steps the alphas are 255, 191, 127, 63 when a<b, and 0, 63, 127, 191 when
  // a>b. The result is wrapped into 0–255, negative values included.
  if (n <= 0) return 0;
  const double hi = 255.0 - std::min(a, b) * 255.0 / 100.0;
  const double lo = (100.0 - std::max(a, b)) * 255.0 / 100.0;
  const double step = (static_cast<int>(hi) - static_cast<int>(lo)) / static_cast<double>(n);
  const int v = a < b ? static_cast<int>(static_cast<int>(hi) - i * step)
                      : static_cast<int>(i * step + static_cast<int>(lo));
  return ((v % 256) + 256) % 256;
}

namespace {

// Covers the rectangle with the context's source at opacity alpha (255 opaque).
void FillWithAlpha(cairo_t* cr, MRect rect, int alpha) {
  cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
  // Opaque fills use a plain fill. Otherwise the rectangle becomes a clip for the alpha paint, and
  // that clip stays on the context, so callers wrap this in CairoSaved.
  if (alpha >= 255) {
    cairo_fill(cr);
  } else {
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha / 255.0);
  }
}

// Blends src's rectangle onto dst's rectangle through an A8 mask laid over the
// destination rectangle (mask pixel (0,0) at its top-left), stretching the source
// when the sizes differ.
void BlendThroughMask(cairo_t* dst, cairo_surface_t* src, MRect d, MRect s, cairo_surface_t* mask) {
  CairoSaved saved(dst);
  cairo_rectangle(dst, d.left, d.top, d.Width(), d.Height());
  cairo_clip(dst);
  cairo_pattern_t* source = cairo_pattern_create_for_surface(src);
  cairo_matrix_t m;
  // Source pixel = s.left + (device − d.left) · (s size / d size). A 100 px destination over a 50
  // px source gives a scale of 0.5. An empty source rectangle gives a scale of 1.
  const double sx = s.Width() > 0 ? static_cast<double>(s.Width()) / d.Width() : 1.0;
  const double sy = s.Height() > 0 ? static_cast<double>(s.Height()) / d.Height() : 1.0;
  cairo_matrix_init_translate(&m, s.left, s.top);
  cairo_matrix_scale(&m, sx, sy);
  cairo_matrix_translate(&m, -d.left, -d.top);
  cairo_pattern_set_matrix(source, &m);
  // When stretching, PAD makes samples at the source rectangle's edge repeat its border pixels
  // instead of fading into transparency.
  if (sx != 1.0 || sy != 1.0) cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
  cairo_set_source(dst, source);
  cairo_pattern_t* mp = cairo_pattern_create_for_surface(mask);
  // PAD spreads the one-pixel-wide mask across the whole rectangle along its thin axis. NEAREST
  // keeps each row or column at exactly its own alpha.
  cairo_pattern_set_extend(mp, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(mp, CAIRO_FILTER_NEAREST);
  cairo_matrix_init_translate(&m, -d.left, -d.top);
  cairo_pattern_set_matrix(mp, &m);
  cairo_mask(dst, mp);
  cairo_pattern_destroy(mp);
  cairo_pattern_destroy(source);
}

void Transition(cairo_t* dst, cairo_surface_t* src, MRect d, MRect s, int a, int b, bool vertical) {
  if (!dst || !src || d.IsEmpty()) return;
  // One mask entry per row (vertical) or per column (horizontal). The mask is 1×n or n×1.
  const int n = vertical ? d.Height() : d.Width();
  cairo_surface_t* mask =
      cairo_image_surface_create(CAIRO_FORMAT_A8, vertical ? 1 : n, vertical ? n : 1);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {  // longer than cairo allows
    cairo_surface_destroy(mask);
    return;
  }
  // The flush comes before writing pixels directly, and mark_dirty after, so cairo neither keeps
  // stale pixels nor misses the new ones.
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  for (int i = 0; i < n; ++i) {
    const auto alpha = static_cast<unsigned char>(MRender::TransitionAlpha(i, n, a, b));
    // A vertical mask holds one pixel per row, so each entry sits one stride further on.
    if (vertical) data[static_cast<size_t>(i) * stride] = alpha;
    else data[i] = alpha;
  }
  cairo_surface_mark_dirty(mask);
  BlendThroughMask(dst, src, d, s, mask);
  cairo_surface_destroy(mask);
}

}  // namespace

void MRender::DrawVerticalTransition(cairo_t* dst, cairo_surface_t* src, MRect dst_rect,
                                     MRect src_rect, int a, int b) {
  Transition(dst, src, dst_rect, src_rect, a, b, true);
}

void MRender::DrawHorizontalTransition(cairo_t* dst, cairo_surface_t* src, MRect dst_rect,
                                       MRect src_rect, int a, int b) {
  Transition(dst, src, dst_rect, src_rect, a, b, false);
}

void MRender::DrawRightBottomTransition(cairo_t* dst, cairo_surface_t* src, MRect rect, int n) {
  if (!dst || !src || n <= 0 || rect.IsEmpty()) return;
  // Only the n×n square at the rectangle's bottom-right corner is blended, with source and
  // destination rectangles the same, so no stretching happens.
  const MRect corner(rect.right - n, rect.bottom - n, rect.right, rect.bottom);
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, n, n);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {  // larger than cairo allows
    cairo_surface_destroy(mask);
    return;
  }
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  const double unit = 255.0 / n;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const double dist =
          std::min(static_cast<double>(n), std::sqrt(double(i) * i + double(j) * j));
      // Alpha falls with distance from the square's top-left corner and reaches 0 at distance n.
      // With n=10, pixel (0,0) is 255, (3,4) at distance 5 is 127, and (6,8) at distance 10 is 0.
      const int alpha = static_cast<int>(255.0 - unit * dist);
      data[static_cast<size_t>(j) * stride + i] =
          static_cast<unsigned char>(std::clamp(alpha, 0, 255));
    }
  }
  cairo_surface_mark_dirty(mask);
  BlendThroughMask(dst, src, corner, corner, mask);
  cairo_surface_destroy(mask);
}

// ===========================================================================
// Fills and shapes

void MRender::DrawGradient(cairo_t* cr, MRect rect, ARGB c1, ARGB c2, bool vertical,
                           int /*steps*/) {
  if (!cr || rect.IsEmpty()) return;
  // The gradient's stops are opaque colours. The pair's alpha bytes are averaged into one opacity
  // for the whole fill: 255 and 0 give 127. The steps argument is ignored.
  const int alpha = (ArgbAlpha(c1) + ArgbAlpha(c2)) / 2;
  if (alpha == 0) return;
  cairo_pattern_t* g = vertical ? cairo_pattern_create_linear(0, rect.top, 0, rect.bottom)
                                : cairo_pattern_create_linear(rect.left, 0, rect.right, 0);
  cairo_pattern_add_color_stop_rgb(g, 0, ArgbRed(c1) / 255.0, ArgbGreen(c1) / 255.0,
                                   ArgbBlue(c1) / 255.0);
  cairo_pattern_add_color_stop_rgb(g, 1, ArgbRed(c2) / 255.0, ArgbGreen(c2) / 255.0,
                                   ArgbBlue(c2) / 255.0);
  {
    CairoSaved saved(cr);
    cairo_set_source(cr, g);
    FillWithAlpha(cr, rect, alpha);
  }
  cairo_pattern_destroy(g);
}

namespace {

void EllipseArc(cairo_t* cr, double cx, double cy, double rx, double ry, double a0, double a1) {
  // A zero or negative radius draws a straight line to the arc's start point, which gives a square
  // corner instead of an arc.
  if (rx <= 0 || ry <= 0) {
    cairo_line_to(cr, cx + rx * std::cos(a0), cy + ry * std::sin(a0));
    return;
  }
  // The scaled unit circle draws an ellipse. Restoring the transform afterwards leaves the arc in
  // the path, because cairo stores paths in device space.
  CairoSaved saved(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, a0, a1);
}

}  // namespace

void MRender::DrawRoundRectange(cairo_t* cr, double x, double y, double width, double height,
                                double ratio, ARGB pen) {
  DrawRoundRectange(cr, x, y, width, height, ratio, pen, 1.0, false, 0);
}

void MRender::DrawRoundRectange(cairo_t* cr, double x, double y, double width, double height,
                                double ratio, ARGB pen, double pen_width, bool fill,
                                ARGB fill_colour) {
  if (!cr || width <= 0 || height <= 0 || ratio == 0) return;
  // Corner radii are the size divided by ratio, then halved: 100×40 with ratio 10 gives 5 and 2.
  // When the two differ by more than 10, both take the smaller, so 200×40 with ratio 4 gives 25
  // and 5, which become 5 and 5. Negative ratios clamp the radii to 0.
  double rx = width / ratio / 2, ry = height / ratio / 2;
  if (std::fabs(rx - ry) > 10) rx = ry = std::min(rx, ry);
  rx = std::clamp(rx, 0.0, width / 2);
  ry = std::clamp(ry, 0.0, height / 2);
  CairoSaved saved(cr);
  cairo_new_path(cr);
  // Top edge, then arcs at 270, 0, 90 and 180 degrees.
  cairo_move_to(cr, x + rx, y);
  cairo_line_to(cr, x + width - rx, y);
  EllipseArc(cr, x + width - rx, y + ry, rx, ry, -M_PI / 2, 0);
  cairo_line_to(cr, x + width, y + height - ry);
  EllipseArc(cr, x + width - rx, y + height - ry, rx, ry, 0, M_PI / 2);
  cairo_line_to(cr, x + rx, y + height);
  EllipseArc(cr, x + rx, y + height - ry, rx, ry, M_PI / 2, M_PI);
  cairo_line_to(cr, x, y + ry);
  EllipseArc(cr, x + rx, y + ry, rx, ry, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
  // fill_preserve keeps the path for the stroke. The final new_path clears it so later drawing
  // does not reuse it.
  if (fill) {
    SetSourceArgb(cr, fill_colour);
    cairo_fill_preserve(cr);
  }
  if (ArgbAlpha(pen) != 0 && pen_width > 0) {
    SetSourceArgb(cr, pen);
    cairo_set_line_width(cr, pen_width);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
}

void MRender::DrawRectangle(cairo_t* cr, MRect rect, ARGB pen, double pen_width) {
  if (!cr || rect.IsEmpty() || pen_width <= 0) return;
  CairoSaved saved(cr);
  SetSourceArgb(cr, pen);
  cairo_set_line_width(cr, pen_width);
  // Insetting by half the pen keeps the stroke inside the rectangle. For 0–10 with a pen of 2, the
  // path runs at 1–9 and the stroke covers 0–10.
  cairo_rectangle(cr, rect.left + pen_width / 2, rect.top + pen_width / 2, rect.Width() - pen_width,
                  rect.Height() - pen_width);
  cairo_stroke(cr);
}

void MRender::DrawColor(cairo_t* cr, MRect rect, ARGB colour) {
  // Colours whose alpha byte is zero draw nothing.
  if (!cr || rect.IsEmpty() || colour < 0x1000000u) return;
  SetSourceArgb(cr, colour);
  cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_fill(cr);
}

// COLORREF carries no alpha, so the fill is always drawn.
void MRender::FillSolidRect(cairo_t* cr, MRect rect, COLORREF colour) {
  if (!cr || rect.IsEmpty()) return;
  SetSourceColorRef(cr, colour);
  cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_fill(cr);
}

void MRender::FillSolidRect(cairo_t* cr, int x, int y, int width, int height, COLORREF colour) {
  FillSolidRect(cr, MRect::FromXYWH(x, y, width, height), colour);
}

// ===========================================================================
// Text

namespace {

// Only these flags change a Pango layout. Vertical placement and clipping are applied while
// drawing, so formats that differ only there share one cached layout.
constexpr uint32_t kLayoutFlags =
    MDT_CENTER | MDT_RIGHT | MDT_WORDBREAK | MDT_SINGLELINE | MDT_END_ELLIPSIS;
// Once the cache holds more layouts than this, all of them are dropped.
constexpr size_t kMaxLayouts = 4096;

// Holds the full key beside the layout, so a hash collision is detected and the slot rebuilt.
struct LayoutEntry {
  std::wstring text;
  std::wstring face;
  int size = 0;
  int style = 0;
  int width = -1;
  uint32_t flags = 0;
  PangoLayout* layout = nullptr;
  PangoRectangle ink{};
  PangoRectangle logical{};
};

// Key for cached font descriptions: face, size and style, compared field by field.
struct FontKey {
  std::wstring face;
  int size;
  int style;
  bool operator==(const FontKey& o) const {
    return size == o.size && style == o.style && face == o.face;
  }
};

struct FontKeyHash {
  size_t operator()(const FontKey& k) const {
    return std::hash<std::wstring>()(k.face) ^
           (static_cast<size_t>(k.size) * 0x9E3779B97F4A7C15ull) ^
           (static_cast<size_t>(k.style) << 7);
  }
};

class TextEngine {
 public:
  std::mutex lock;

  static TextEngine& Get() {
    // Allocated and never freed, so the engine stays usable during static destruction.
    static TextEngine* engine = new TextEngine();  // lives for the process
    return *engine;
  }

  // Under lock.
  LayoutEntry* Layout(const std::wstring& text, const MFont& font, int width, uint32_t flags) {
    ApplyLanguage();
    flags &= kLayoutFlags;
    // The cache is indexed by hash alone. A different key with the same hash rebuilds the slot in
    // place. The returned pointer stays valid only while the lock is held and the cache is not
    // cleared.
    const size_t key = Hash(text, font, width, flags);
    LayoutEntry& e = layouts_[key];
    if (e.layout && e.width == width && e.flags == flags && e.size == font.size &&
        e.style == font.style && e.text == text && e.face == font.face)
      return &e;
    // operator[] has already inserted the slot, so the count includes it. After clearing, the call
    // repeats once into the empty map.
    if (layouts_.size() > kMaxLayouts) {
      ClearLayouts();
      return Layout(text, font, width, flags);
    }
    if (e.layout) g_object_unref(e.layout);
    e.text = text;
    e.face = font.face;
    e.size = font.size;
    e.style = font.style;
    e.width = width;
    e.flags = flags;
    e.layout = pango_layout_new(context_);
    const std::string utf8 = Utf8FromWide(text);
    pango_layout_set_text(e.layout, utf8.data(), static_cast<int>(utf8.size()));
    pango_layout_set_font_description(e.layout, Description(font));
    if (font.style & MFONT_UNDERLINE) {
      PangoAttrList* attrs = pango_attr_list_new();
      pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
      pango_layout_set_attributes(e.layout, attrs);
      pango_attr_list_unref(attrs);
    }
    // Single-paragraph mode keeps line breaks in the text from starting new lines.
    if (flags & MDT_SINGLELINE) pango_layout_set_single_paragraph_mode(e.layout, TRUE);
    // A width of -1 means no width. Pango then neither wraps, ellipsizes nor aligns, and DrawTextW
    // places the text itself.
    if (width >= 0) {
      pango_layout_set_width(e.layout, width * PANGO_SCALE);
      if ((flags & MDT_WORDBREAK) && !(flags & MDT_SINGLELINE))
        pango_layout_set_wrap(e.layout, PANGO_WRAP_WORD_CHAR);
      if (flags & MDT_END_ELLIPSIS) pango_layout_set_ellipsize(e.layout, PANGO_ELLIPSIZE_END);
      pango_layout_set_alignment(e.layout, (flags & MDT_CENTER)  ? PANGO_ALIGN_CENTER
                                           : (flags & MDT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                                 : PANGO_ALIGN_LEFT);
    }
    pango_layout_get_extents(e.layout, &e.ink, &e.logical);
    return &e;
  }

  void ClearLayouts() {
    for (auto& [k, e] : layouts_)
      if (e.layout) g_object_unref(e.layout);
    layouts_.clear();
  }

  // Under lock: fonts or language changed.
  void FontsChanged() {
    // Cached layouts and descriptions refer to the old font map. They are released before the map
    // is replaced, and the context is released before the map it came from.
    ClearLayouts();
    for (auto& [k, d] : descriptions_) pango_font_description_free(d);
    descriptions_.clear();
    // A new font map reads fontconfig's current configuration, application fonts
    // included (this needs no libpangoft2 call).
    g_object_unref(context_);
    g_object_unref(fontmap_);
    CreateContext();
  }

 private:
  TextEngine() { CreateContext(); }

  void CreateContext() {
    // A language of -1 makes the next ApplyLanguage set the language on the new context.
    language_ = -1;
    fontmap_ = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(fontmap_);
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context_, opts);
    cairo_font_options_destroy(opts);
    // Sizes are set as absolute, so a font size counts device units at this resolution.
    pango_cairo_context_set_resolution(context_, 96.0);
  }

  // A change of text language clears the layouts, because they were shaped for the old language.
  void ApplyLanguage() {
    const int lcid = GetTesselTextLanguage();
    if (lcid == language_) return;
    language_ = lcid;
    pango_context_set_language(context_,
                               pango_language_from_string(TesselPangoLanguageForLcid(lcid)));
    ClearLayouts();
  }

  static size_t Hash(const std::wstring& text, const MFont& font, int width, uint32_t flags) {
    size_t h = std::hash<std::wstring_view>()(text);
    auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::wstring_view>()(font.face));
    mix(static_cast<size_t>(font.size));
    mix(static_cast<size_t>(font.style));
    // The width passes through uint32_t, so -1 hashes as 0xFFFFFFFF.
    mix(static_cast<size_t>(static_cast<uint32_t>(width)));
    mix(flags);
    return h;
  }

  // Descriptions are cached and owned by the map until FontsChanged frees them. Sizes below 1
  // become 1, and bold raises the family's weight to at least 700.
  const PangoFontDescription* Description(const MFont& font) {
    FontKey key{font.face, font.size, font.style};
    auto it = descriptions_.find(key);
    if (it != descriptions_.end()) return it->second;
    int weight = 400;
    const std::string families = tessel_fonts::FamilyListForFace(font.face, &weight);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, families.c_str());
    pango_font_description_set_absolute_size(d, std::max(font.size, 1) * PANGO_SCALE);
    if (font.style & MFONT_BOLD) weight = std::max(weight, 700);
    pango_font_description_set_weight(d, static_cast<PangoWeight>(weight));
    if (font.style & MFONT_ITALIC) pango_font_description_set_style(d, PANGO_STYLE_ITALIC);
    descriptions_.emplace(std::move(key), d);
    return d;
  }

  PangoFontMap* fontmap_ = nullptr;
  PangoContext* context_ = nullptr;
  int language_ = -1;
  std::unordered_map<size_t, LayoutEntry> layouts_;
  std::unordered_map<FontKey, PangoFontDescription*, FontKeyHash> descriptions_;
};

MSize BoundsOf(const LayoutEntry* e) {
  // Width comes from the ink extents, rounded up. Height comes from the logical extents: a
  // fractional height is truncated and gets 4 added, a whole one gets 1. So 15.3 gives 19 and 16.0
  // gives 17.
  const int width = static_cast<int>(std::ceil(e->ink.width / static_cast<double>(PANGO_SCALE)));
  const double h = e->logical.height / static_cast<double>(PANGO_SCALE);
  const int ih = static_cast<int>(h);
  return MSize(std::max(width, 0), h != ih ? ih + 4 : ih + 1);
}

}  // namespace

void TesselRenderFontsChanged() {
  TextEngine& engine = TextEngine::Get();
  std::lock_guard guard(engine.lock);
  engine.FontsChanged();
}

void MRender::ClearTextCache() {
  TextEngine& engine = TextEngine::Get();
  std::lock_guard guard(engine.lock);
  engine.ClearLayouts();
}

void MRender::DrawTextW(cairo_t* cr, const std::wstring& text, MRect rect, ARGB colour,
                        const MFont& font, uint32_t format) {
  if (!cr || text.empty() || ArgbAlpha(colour) == 0) return;
  const int W = rect.Width(), H = rect.Height();
  const bool wrap = (format & MDT_WORDBREAK) && !(format & MDT_SINGLELINE);
  // A width is handed to Pango only for wrapping or an ellipsis, and Pango then aligns within it.
  // Otherwise the offsets below align the text.
  const int width = (wrap || (format & MDT_END_ELLIPSIS)) ? std::max(W, 1) : -1;
  TextEngine& engine = TextEngine::Get();
  std::lock_guard guard(engine.lock);
  LayoutEntry* e = engine.Layout(text, font, width, format);
  const double tw = e->logical.width / static_cast<double>(PANGO_SCALE);
  const double th = e->logical.height / static_cast<double>(PANGO_SCALE);
  double x = rect.left, y = rect.top;
  if (width < 0) {
    // A 40×16 text centred in both directions in a 100×20 rectangle moves right by 30 and down by
    // 2.
    if (format & MDT_CENTER) x += (W - tw) / 2;
    else if (format & MDT_RIGHT) x += W - tw;
  }
  if (format & MDT_VCENTER) y += (H - th) / 2;
  else if (format & MDT_BOTTOM) y += H - th;
  // The origin is rounded to whole pixels so glyphs sit on the pixel grid.
  x = std::floor(x + 0.5);
  y = std::floor(y + 0.5);
  // The clip is set up only when the text would spill over the rectangle, which saves a save and
  // restore for text that fits.
  const bool clip = !(format & MDT_NOCLIP) &&
                    (x < rect.left || y < rect.top || x + tw > rect.right || y + th > rect.bottom);
  std::optional<CairoSaved> saved;
  if (clip) {
    saved.emplace(cr);
    cairo_rectangle(cr, rect.left, rect.top, W, H);
    cairo_clip(cr);
  }
  SetSourceArgb(cr, colour);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, e->layout);
  cairo_new_path(cr);
}

void MRender::DrawString(cairo_t* cr, const std::wstring& text, MRect rect, const MFont& font,
                         ARGB colour, int halign, int valign, bool wrap) {
  // halign keeps only its low two bits and valign only bits 2 and 3. Wrapping picks word breaks,
  // and no wrapping means a single line.
  uint32_t format = static_cast<uint32_t>(halign & 3) | static_cast<uint32_t>(valign & 0xC);
  format |= wrap ? MDT_WORDBREAK : MDT_SINGLELINE;
  DrawTextW(cr, text, rect, colour, font, format);
}

MSize MRender::GetTextBounds(const std::wstring& text, const MFont& font) {
  TextEngine& engine = TextEngine::Get();
  std::lock_guard guard(engine.lock);
  return BoundsOf(engine.Layout(text, font, -1, 0));
}

MSize MRender::GetTextBounds(const std::wstring& text, const MFont& font, int max_width) {
  TextEngine& engine = TextEngine::Get();
  std::lock_guard guard(engine.lock);
  // Wraps at max_width, which is taken as at least 1.
  return BoundsOf(engine.Layout(text, font, std::max(max_width, 1), MDT_WORDBREAK));
}

MSize MRender::GetTextBounds(const std::wstring& text, const std::wstring& face, int size,
                             int style) {
  MFont font;
  font.face = face;
  font.size = size;
  font.style = style;
  return GetTextBounds(text, font);
}

int MRender::GetTextAdvance(const std::wstring& text, const MFont& font) {
  if (text.empty()) return 0;
  TextEngine& engine = TextEngine::Get();
  std::lock_guard guard(engine.lock);
  const LayoutEntry* e = engine.Layout(text, font, -1, 0);
  // Logical width includes the advance of spaces that ink extents leave out.
  const double width = e->logical.width / static_cast<double>(PANGO_SCALE);
  return std::max(0, static_cast<int>(std::ceil(width)));
}

int MRender::GetUnknownGlyphsCount(const std::wstring& text, const MFont& font) {
  TextEngine& engine = TextEngine::Get();
  std::lock_guard guard(engine.lock);
  // Counts glyphs that no available font could supply for the text.
  return pango_layout_get_unknown_glyphs_count(engine.Layout(text, font, -1, 0)->layout);
}

std::string MRender::GetTextRunFamily(const std::wstring& text, const MFont& font) {
  TextEngine& engine = TextEngine::Get();
  std::lock_guard guard(engine.lock);
  // The family of the font Pango chose for the first run of the first line. Without a run or a
  // font the result is an empty string.
  PangoLayoutLine* line =
      pango_layout_get_line_readonly(engine.Layout(text, font, -1, 0)->layout, 0);
  if (!line || !line->runs) return {};
  const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
  if (!run || !run->item || !run->item->analysis.font) return {};
  PangoFontDescription* d = pango_font_describe(run->item->analysis.font);
  std::string family =
      pango_font_description_get_family(d) ? pango_font_description_get_family(d) : "";
  pango_font_description_free(d);
  return family;
}

namespace {

// Flags of the layouts editors use: one line, or wrapped at a width.
uint32_t EditLayoutFlags(int width) { return width < 0 ? MDT_SINGLELINE : MDT_WORDBREAK; }

// Bytes of a character in the UTF-8 text Pango holds (Utf8FromWide writes U+FFFD, three
// bytes, for what is no character).
int Utf8Length(wchar_t ch) {
  // Characters above 0x10FFFF also count as the three bytes of U+FFFD. For L"aé€" the lengths are
  // 1, 2 and 3.
  const uint32_t c = static_cast<uint32_t>(ch);
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c >= 0xD800 && c <= 0xDFFF) return 3;
  if (c < 0x10000) return 3;
  if (c <= 0x10FFFF) return 4;
  return 3;
}

// Byte offset of the character at index. An index past the end counts the whole text.
int ByteOffset(const std::wstring& text, size_t index) {
  int bytes = 0;
  for (size_t i = 0; i < index && i < text.size(); ++i) bytes += Utf8Length(text[i]);
  return bytes;
}

// Index of the first character that ends after the byte offset. In L"aé€", byte 3 gives index 2
// and byte 1 gives index 1. Offsets at or past the end give the text's size.
size_t CharIndex(const std::wstring& text, int byte_offset) {
  size_t i = 0;
  for (int bytes = 0; i < text.size(); ++i) {
    bytes += Utf8Length(text[i]);
    if (bytes > byte_offset) break;
  }
  return i;
}

}  // namespace

MSize MRender::GetTextExtent(const std::wstring& text, const MFont& font, int width) {
  TextEngine& engine = TextEngine::Get();
  std::lock_guard guard(engine.lock);
  // A negative width lays out one unwrapped line. Any other width wraps at it, taken as at least
  // 1. Both sizes round up to whole pixels.
  const LayoutEntry* e = engine.Layout(text, font, width < 0 ? -1 : std::max(width, 1),
                                       EditLayoutFlags(width));
  return MSize(PANGO_PIXELS_CEIL(e->logical.width), PANGO_PIXELS_CEIL(e->logical.height));
}

MRect MRender::TextIndexToRect(const std::wstring& text, const MFont& font, size_t index,
                               int width) {
  TextEngine& engine = TextEngine::Get();
  std::lock_guard guard(engine.lock);
  LayoutEntry* e =
      engine.Layout(text, font, width < 0 ? -1 : std::max(width, 1), EditLayoutFlags(width));
  PangoRectangle pos{};
  // The index is clamped to the text's end, so the end of the text has a caret position.
  pango_layout_index_to_pos(e->layout, ByteOffset(text, std::min(index, text.size())), &pos);
  const int x = PANGO_PIXELS(pos.x);
  const int y = PANGO_PIXELS(pos.y);
  const int h = std::max(PANGO_PIXELS(pos.y + pos.height) - y, 1);
  // A caret rectangle 1 px wide at the character's position, at least 1 px tall.
  return MRect::FromXYWH(x, y, 1, h);
}

size_t MRender::TextPointToIndex(const std::wstring& text, const MFont& font, MPoint point,
                                 int width) {
  if (text.empty()) return 0;
  TextEngine& engine = TextEngine::Get();
  std::lock_guard guard(engine.lock);
  LayoutEntry* e =
      engine.Layout(text, font, width < 0 ? -1 : std::max(width, 1), EditLayoutFlags(width));
  int byte_index = 0;
  int trailing = 0;
  pango_layout_xy_to_index(e->layout, point.x * PANGO_SCALE, point.y * PANGO_SCALE, &byte_index,
                           &trailing);
  // trailing is nonzero when the point lies in a character's latter part, which moves the result
  // past it. The result never exceeds the text's size.
  return std::min(CharIndex(text, byte_index) + static_cast<size_t>(trailing), text.size());
}

// ===========================================================================
// Placement

MPoint MRender::GetOriginPoint(int width, int height, int cw, int ch, int horizontal,
                               int vertical) {
  MPoint p;
  // 1 centres and 2 right-aligns horizontally, and any other value keeps the left edge. 4 centres
  // and 8 bottom-aligns vertically.
  if (horizontal == 1) p.x = (width - cw) / 2;
  else if (horizontal == 2) p.x = width - cw;
  if (vertical == 4) p.y = (height - ch) / 2;
  else if (vertical == 8) p.y = height - ch;
  return p;
}

MPoint MRender::GetOriginPoint(MRect rect, int cw, int ch, int horizontal, int vertical) {
  MPoint p = GetOriginPoint(rect.Width(), rect.Height(), cw, ch, horizontal, vertical);
  // Shifts the point into the rectangle and 2 px further down.
  return MPoint(p.x + rect.left, p.y + rect.top + 2);
}

// ===========================================================================
// Bitmaps

cairo_surface_t* MRender::CreateARGB32Bitmap(int width, int height, uint32_t** pixels) {
  // *pixels is nulled first, so on any failure it is null together with the returned surface.
  if (pixels) *pixels = nullptr;
  if (width <= 0 || height <= 0) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  if (pixels) *pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  return s;
}

cairo_surface_t* MRender::CreateCompatibleBitmap(int width, int height) {
  return CreateARGB32Bitmap(width, height, nullptr);
}

// Each call creates a new context on the surface.
cairo_t* MRender::CreateCompatibleDC(cairo_surface_t* surface) {
  if (!surface) return nullptr;
  return cairo_create(surface);
}

void MRender::BitBlt(cairo_t* dst, MRect rect, cairo_surface_t* src, int sx, int sy) {
  if (!dst || !src || rect.IsEmpty()) return;
  CairoSaved saved(dst);
  // SOURCE replaces the destination's pixels, alpha included, instead of blending over them.
  cairo_set_operator(dst, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(dst, src, rect.left - sx, rect.top - sy);
  cairo_rectangle(dst, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_fill(dst);
}

void MRender::BitBlt(cairo_t* dst, MRect rect, cairo_surface_t* src, int sx, int sy,
                     int constant_alpha) {
  // A constant alpha of 0 or less draws nothing. Other values blend over the destination at that
  // opacity.
  if (!dst || !src || rect.IsEmpty() || constant_alpha <= 0) return;
  CairoSaved saved(dst);
  cairo_set_source_surface(dst, src, rect.left - sx, rect.top - sy);
  FillWithAlpha(dst, rect, constant_alpha);
}

namespace {

// Little-endian, as BMP headers require.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}

}  // namespace

bool MRender::SaveBitmapToFile(cairo_surface_t* surface, const std::string& utf8_path) {
  if (!surface || utf8_path.empty() || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
    return false;
  cairo_surface_flush(surface);
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data || w <= 0 || h <= 0) return false;
  // Rows of 32-bit pixels need no padding. The stride can be wider than a row, so each row is
  // written on its own with exactly row bytes.
  const uint32_t row = static_cast<uint32_t>(w) * 4;  // already a multiple of 4
  const uint32_t image_size = row * static_cast<uint32_t>(h);
  std::vector<uint8_t> header;
  header.reserve(54);
  // BITMAPFILEHEADER
  header.push_back('B');
  header.push_back('M');
  // 54 bytes is the 14-byte file header followed by the 40-byte info header.
  Put32(header, 54 + image_size);
  Put16(header, 0);
  Put16(header, 0);
  Put32(header, 54);
  // BITMAPINFOHEADER: bottom-up (positive height), 32 bits, BI_RGB.
  Put32(header, 40);
  Put32(header, static_cast<uint32_t>(w));
  Put32(header, static_cast<uint32_t>(h));
  Put16(header, 1);
  Put16(header, 32);
  Put32(header, 0);
  Put32(header, image_size);
  // Horizontal and vertical resolution in pixels per metre, then zero colour-table counts.
  Put32(header, 2835);
  Put32(header, 2835);
  Put32(header, 0);
  Put32(header, 0);
  std::ofstream out(utf8_path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(header.data()),
            static_cast<std::streamsize>(header.size()));
  // Rows bottom-up; each pixel as it lies in memory: B, G, R, A.
  for (int y = h - 1; y >= 0; --y)
    out.write(reinterpret_cast<const char*>(data + static_cast<size_t>(y) * stride), row);
  // True only if opening and every write succeeded. Pixels are written as cairo holds them, so
  // ARGB32 data stays premultiplied.
  return static_cast<bool>(out);
}

bool MRender::SaveBitmapToFile(cairo_surface_t* surface, const std::wstring& path) {
  // Wide paths are converted to UTF-8 before writing.
  return SaveBitmapToFile(surface, Utf8FromWide(path));
}
