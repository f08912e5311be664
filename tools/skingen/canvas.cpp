/*
 * Drawing helpers for the skin generator. They set colours from packed 0xRRGGBB values, mix
 * colours, build rounded-box paths and fill, stroke or shade them, draw and measure Pango text,
 * create image surfaces and write PNGs into folders made on demand. ForEachCell walks a grid of
 * skin frames. The shape helpers build a path with RoundedRect and then set the source, so the
 * colour or gradient stays on the context afterwards. Each text call builds its own layout and
 * frees it before returning.
 */
#include "tools/skingen/canvas.h"

#include <pango/pangocairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "tessel/core/cairo_saved.h"

namespace skingen {

namespace {

// A Pango family list, tried in order, so glyphs missing from the first family can come from the
// next.
constexpr const char* kFontFamily = "Open Sans, Noto Sans CJK SC, Noto Sans";

// Grey-scale anti-aliasing, slight hinting and hinted metrics: crisp at 1x and the
// same on every machine with the same fonts, whatever the desktop settings say.
void FixFontOptions(PangoContext* context) {
  // Pango keeps its own copy of the options, so they are destroyed at the end of the function.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(context, options);
  pango_cairo_context_set_resolution(context, 96.0);
  cairo_font_options_destroy(options);
}

PangoLayout* MakeLayout(cairo_t* cr, const std::string& utf8, double pixel_size, bool bold,
                        const char* language) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoContext* context = pango_layout_get_context(layout);
  FixFontOptions(context);
  pango_context_set_language(context, pango_language_from_string(language));
  // Tells the layout that its context changed (font options, resolution, language), so it re-reads
  // them before the text is laid out.
  pango_layout_context_changed(layout);
  PangoFontDescription* font = pango_font_description_from_string(kFontFamily);
  // The size is absolute, in device units times PANGO_SCALE, so pixel_size 12 means 12 pixels and
  // not 12 points.
  pango_font_description_set_absolute_size(font, pixel_size * PANGO_SCALE);
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_SEMIBOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  // A length of -1 makes Pango read up to the terminating NUL.
  pango_layout_set_text(layout, utf8.c_str(), -1);
  return layout;
}

}  // namespace

// Unpacks 0xRRGGBB into 0..1 channels. For example, 0x336699 gives 0.2, 0.4 and 0.6. Bits above
// the low 24 are ignored.
void SetColour(cairo_t* cr, Rgb rgb, double alpha) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                        (rgb & 0xFF) / 255.0, alpha);
}

// Blends each of the three 8-bit channels separately, with t = 0 giving a and t = 1 giving b. For
// example, channels 0x00 and 0xFF at t = 0.5 give lround(127.5) = 128.
Rgb Mix(Rgb a, Rgb b, double t) {
  Rgb out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double ca = (a >> shift) & 0xFF;
    const double cb = (b >> shift) & 0xFF;
    out |= static_cast<Rgb>(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Caps the radius at half the shorter side so the corner arcs cannot overlap. For example, w 40,
  // h 10 and r 8 becomes r 5, which gives a pill shape.
  r = std::min(r, std::min(w, h) / 2);
  // Starts a separate sub-path so no line joins the box to an earlier current point.
  cairo_new_sub_path(cr);
  // The four arcs go clockwise from the top-right corner, and close_path adds the last straight
  // edge.
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void StrokeRoundedBox(cairo_t* cr, double x, double y, double w, double h, double r, Rgb rgb,
                      double alpha) {
  // A half-pixel inset puts the 1-pixel line on pixel centres inside the box. For a 10x10 box at
  // 0,0 the stroke runs at 0.5 and 9.5, so it stays within the box.
  RoundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, r);
  SetColour(cr, rgb, alpha);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
}

void FillRoundedBox(cairo_t* cr, double x, double y, double w, double h, double r, Rgb rgb,
                    double alpha) {
  RoundedRect(cr, x, y, w, h, r);
  SetColour(cr, rgb, alpha);
  cairo_fill(cr);
}

void VerticalGradientBox(cairo_t* cr, double x, double y, double w, double h, double r, Rgb top,
                         Rgb bottom, double alpha) {
  // The gradient runs down the y axis only, from y to y + h, so it is the same across any x.
  cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y, 0, y + h);
  // Both stops share the one alpha.
  auto stop = [&](double at, Rgb rgb) {
    cairo_pattern_add_color_stop_rgba(pattern, at, ((rgb >> 16) & 0xFF) / 255.0,
                                      ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
  };
  stop(0, top);
  stop(1, bottom);
  RoundedRect(cr, x, y, w, h, r);
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
}

void DrawText(cairo_t* cr, const std::string& utf8, double x, double y, double w, double h,
              double pixel_size, Rgb rgb, Align align, bool bold, const char* language,
              double alpha) {
  PangoLayout* layout = MakeLayout(cr, utf8, pixel_size, bold, language);
  PangoRectangle ink, logical;
  // Only the logical rectangle is used for placement. The ink extents are read but not used.
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  double left = x;
  // Left alignment keeps x. For centring, w 100 and a text width of 40 give left = x + 30.
  if (align == Align::kCentre) left = x + (w - logical.width) / 2.0;
  if (align == Align::kRight) left = x + w - logical.width;
  // The text is always centred vertically in h, whatever the horizontal alignment.
  const double top = y + (h - logical.height) / 2.0;
  {
    CairoSaved saved(cr);
    // Rounds to whole pixels so the hinted glyphs stay crisp.
    cairo_move_to(cr, std::round(left), std::round(top));
    SetColour(cr, rgb, alpha);
    pango_cairo_show_layout(cr, layout);
  }
  g_object_unref(layout);
}

double TextWidth(cairo_t* cr, const std::string& utf8, double pixel_size, bool bold) {
  // Measures with the "en" language whatever the text is, so the width can differ from what
  // DrawText lays out with another language.
  PangoLayout* layout = MakeLayout(cr, utf8, pixel_size, bold, "en");
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return logical.width;
}

cairo_surface_t* NewSurface(int width, int height) {
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

bool MakeParentFolders(const std::string& path) {
  // The search starts at index 1 so a leading '/' does not produce an empty folder name.
  // "out/a/b.png" creates "out" and then "out/a", and the part after the last '/' is left for the
  // file.
  for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    const std::string folder = path.substr(0, at);
    // An existing folder is fine. Any other mkdir error stops the loop and returns false.
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool WritePng(cairo_surface_t* surface, const std::string& path) {
  if (!MakeParentFolders(path)) return false;
  // Flushes pending drawing so the PNG holds everything painted so far.
  cairo_surface_flush(surface);
  return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void ForEachCell(cairo_t* cr, const SkinImage& image,
                 const std::function<void(cairo_t*, int, double, double)>& paint) {
  // Cells are visited row by row, with index row * columns + column. With 2 columns, row 1, column
  // 0 is cell 2.
  for (int row = 0; row < image.rows; ++row) {
    for (int column = 0; column < image.columns; ++column) {
      CairoSaved saved(cr);
      // Each cell is painted in its own coordinates at 0,0 and clipped to its frame, so paint
      // cannot spill into a neighbour. CairoSaved undoes both per cell.
      cairo_translate(cr, column * image.frame_width, row * image.frame_height);
      cairo_rectangle(cr, 0, 0, image.frame_width, image.frame_height);
      cairo_clip(cr);
      paint(cr, row * image.columns + column, image.frame_width, image.frame_height);
    }
  }
}

}  // namespace skingen
