/*
 * Draws the program's line icons with Cairo. Paint adds one glyph's outline to the current path on
 * a 24-unit grid, using small helpers that only append segments; nothing is stroked there.
 * DrawGlyph clears the path and scales the grid to the target square. It then sets colour and
 * round caps and joins, fills the glyphs Filled lists, and strokes the same path. Because the line
 * width is set after the scale, it is measured in grid units.
 */
#include "tools/skingen/glyphs.h"

#include <algorithm>
#include <cmath>

#include "tessel/core/cairo_saved.h"

namespace skingen {

namespace {

void Line(cairo_t* cr, double x1, double y1, double x2, double y2) {
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
}

// Takes flat x, y pairs: the first pair starts a sub-path with move_to and each later pair adds a
// line, so {6, 9, 12, 15, 18, 9} draws two segments.
void Polyline(cairo_t* cr, std::initializer_list<double> xy) {
  auto it = xy.begin();
  cairo_move_to(cr, it[0], it[1]);
  for (it += 2; it != xy.end(); it += 2) cairo_line_to(cr, it[0], it[1]);
}

void Circle(cairo_t* cr, double cx, double cy, double r) {
  // A new sub-path keeps the arc from being joined to the previous point by a straight line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

void Triangle(cairo_t* cr, double x1, double y1, double x2, double y2, double x3, double y3) {
  Polyline(cr, {x1, y1, x2, y2, x3, y3});
  cairo_close_path(cr);
}

void Speaker(cairo_t* cr) {
  // Closed speaker outline shared by the three volume glyphs, which add their own strokes to its
  // right.
  Polyline(cr, {3, 9, 7, 9, 12, 5, 12, 19, 7, 15, 3, 15});
  cairo_close_path(cr);
}

// Each glyph strokes its outline (and fills where noted) on the 24-unit grid.
void Paint(cairo_t* cr, Glyph glyph) {
  switch (glyph) {
    case Glyph::kClose:
      Line(cr, 6, 6, 18, 18);
      Line(cr, 18, 6, 6, 18);
      break;
    case Glyph::kMinimise: Line(cr, 6, 16, 18, 16); break;
    case Glyph::kGlobe:
      Circle(cr, 12, 12, 8.5);
      {
        // The squeezed circle becomes a meridian ellipse with half-axes 3.825 and 8.5. Cairo
        // converts path points as they are added, so the ellipse survives the restore. The stroke
        // is not squashed because stroking happens later, under the outer transform.
        CairoSaved saved(cr);
        cairo_translate(cr, 12, 12);
        cairo_scale(cr, 0.45, 1);
        Circle(cr, 0, 0, 8.5);
      }
      Line(cr, 3.5, 12, 20.5, 12);
      break;
    case Glyph::kPlus:
      Line(cr, 12, 5, 12, 19);
      Line(cr, 5, 12, 19, 12);
      break;
    case Glyph::kTrash:
      Line(cr, 4, 7, 20, 7);
      Polyline(cr, {9, 7, 9, 4, 15, 4, 15, 7});
      Polyline(cr, {6, 7, 7, 20, 17, 20, 18, 7});
      Line(cr, 10, 11, 10, 16);
      Line(cr, 14, 11, 14, 16);
      break;
    case Glyph::kPencil:
      Polyline(cr, {4, 20, 5, 15, 16, 4, 20, 8, 9, 19});
      cairo_close_path(cr);
      Line(cr, 13.5, 6.5, 17.5, 10.5);
      break;
    case Glyph::kImport:
      Line(cr, 12, 3, 12, 14);
      Polyline(cr, {7.5, 9.5, 12, 14, 16.5, 9.5});
      Polyline(cr, {4, 14, 4, 20, 20, 20, 20, 14});
      break;
    case Glyph::kExport:
      Line(cr, 12, 14, 12, 3);
      Polyline(cr, {7.5, 7.5, 12, 3, 16.5, 7.5});
      Polyline(cr, {4, 14, 4, 20, 20, 20, 20, 14});
      break;
    case Glyph::kArrowUp:
      Line(cr, 12, 19, 12, 5);
      Polyline(cr, {6, 11, 12, 5, 18, 11});
      break;
    case Glyph::kArrowDown:
      Line(cr, 12, 5, 12, 19);
      Polyline(cr, {6, 13, 12, 19, 18, 13});
      break;
    case Glyph::kArrowLeft:
      Line(cr, 19, 12, 5, 12);
      Polyline(cr, {11, 6, 5, 12, 11, 18});
      break;
    case Glyph::kArrowRight:
      Line(cr, 5, 12, 19, 12);
      Polyline(cr, {13, 6, 19, 12, 13, 18});
      break;
    case Glyph::kChevronDown: Polyline(cr, {6, 9, 12, 15, 18, 9}); break;
    case Glyph::kChevronUp: Polyline(cr, {6, 15, 12, 9, 18, 15}); break;
    case Glyph::kHome:
      Polyline(cr, {3, 12, 12, 4, 21, 12});
      Polyline(cr, {6, 10, 6, 20, 18, 20, 18, 10});
      Polyline(cr, {10, 20, 10, 14, 14, 14, 14, 20});
      break;
    case Glyph::kKeyboard:
      RoundedRect(cr, 2, 6, 20, 12, 2);
      for (int i = 0; i < 4; ++i) {
        // Segments one unit long with round caps show as short key marks.
        Line(cr, 5.5 + 4 * i, 9.5, 6.5 + 4 * i, 9.5);
      }
      for (int i = 0; i < 3; ++i) {
        Line(cr, 7.5 + 4 * i, 12.5, 8.5 + 4 * i, 12.5);
      }
      Line(cr, 8, 15.2, 16, 15.2);
      break;
    case Glyph::kMacro:
      RoundedRect(cr, 3, 4, 18, 16, 2);
      Polyline(cr, {7, 16, 7, 8, 12, 13, 17, 8, 17, 16});
      break;
    case Glyph::kLight:
      Circle(cr, 12, 12, 4);
      for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        Line(cr, 12 + 7 * std::cos(a), 12 + 7 * std::sin(a), 12 + 9.5 * std::cos(a),
             12 + 9.5 * std::sin(a));
      }
      break;
    case Glyph::kGear: {
      Circle(cr, 12, 12, 3);
      cairo_new_sub_path(cr);
      // Sixteen steps of pi/8 alternate radius 9 and 6.8. Each step first draws a radial edge from
      // the previous radius at angle a0, then a chord at its own radius to a1, giving eight teeth.
      for (int i = 0; i < 16; ++i) {
        const double a0 = i * M_PI / 8, a1 = (i + 1) * M_PI / 8;
        const double r = (i % 2 == 0) ? 9 : 6.8;
        if (i == 0) cairo_move_to(cr, 12 + r * std::cos(a0), 12 + r * std::sin(a0));
        cairo_line_to(cr, 12 + r * std::cos(a0), 12 + r * std::sin(a0));
        cairo_line_to(cr, 12 + r * std::cos(a1), 12 + r * std::sin(a1));
      }
      cairo_close_path(cr);
      break;
    }
    case Glyph::kMonitor:
      RoundedRect(cr, 3, 4, 18, 12, 1.5);
      Line(cr, 12, 16, 12, 20);
      Line(cr, 8, 20, 16, 20);
      break;
    case Glyph::kCalculator:
      RoundedRect(cr, 5, 3, 14, 18, 2);
      Line(cr, 8, 7, 16, 7);
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          Line(cr, 8.5 + 3.5 * c, 11 + 3.3 * r, 8.6 + 3.5 * c, 11 + 3.3 * r);
      break;
    case Glyph::kMail:
      RoundedRect(cr, 3, 6, 18, 12, 1.5);
      Polyline(cr, {3.5, 7, 12, 13, 20.5, 7});
      break;
    case Glyph::kMusic:
      Polyline(cr, {9, 17, 9, 5, 19, 3, 19, 15});
      Circle(cr, 6.5, 17.5, 2.5);
      Circle(cr, 16.5, 15.5, 2.5);
      break;
    case Glyph::kPlayPause:
      Triangle(cr, 4, 6, 4, 18, 12, 12);
      Line(cr, 15.5, 6, 15.5, 18);
      Line(cr, 19.5, 6, 19.5, 18);
      break;
    case Glyph::kStop: RoundedRect(cr, 6, 6, 12, 12, 1.5); break;
    case Glyph::kPrevious:
      Line(cr, 6, 6, 6, 18);
      Triangle(cr, 18, 6, 18, 18, 9, 12);
      break;
    case Glyph::kNext:
      Line(cr, 18, 6, 18, 18);
      Triangle(cr, 6, 6, 6, 18, 15, 12);
      break;
    case Glyph::kVolumeDown:
      Speaker(cr);
      Line(cr, 15, 12, 20, 12);
      break;
    case Glyph::kVolumeUp:
      Speaker(cr);
      Line(cr, 15, 12, 21, 12);
      Line(cr, 18, 9, 18, 15);
      break;
    case Glyph::kMute:
      Speaker(cr);
      Line(cr, 15, 9, 21, 15);
      Line(cr, 21, 9, 15, 15);
      break;
    case Glyph::kRefresh:
      cairo_new_sub_path(cr);
      // The arc runs from -60 to 270 degrees (the same as -90), leaving a 30-degree gap at the
      // upper right where the arrowhead polyline sits.
      cairo_arc(cr, 12, 12, 7, -M_PI / 3, 1.5 * M_PI);
      Polyline(cr, {15.5, 2.5, 15.8, 6.5, 19.8, 6.2});
      break;
    case Glyph::kCrossCircle:
      Circle(cr, 12, 12, 8.5);
      Line(cr, 8.5, 8.5, 15.5, 15.5);
      Line(cr, 15.5, 8.5, 8.5, 15.5);
      break;
    case Glyph::kBack:
      Circle(cr, 12, 12, 8.5);
      Line(cr, 16, 12, 8, 12);
      Polyline(cr, {11, 9, 8, 12, 11, 15});
      break;
    case Glyph::kForward:
      Circle(cr, 12, 12, 8.5);
      Line(cr, 8, 12, 16, 12);
      Polyline(cr, {13, 9, 16, 12, 13, 15});
      break;
    case Glyph::kStar:
      cairo_new_sub_path(cr);
      for (int i = 0; i < 10; ++i) {
        // Ten points from the top at 36-degree steps alternate outer radius 9 and inner radius
        // 3.8. After cairo_new_sub_path, the first cairo_line_to acts as a move_to. The centre
        // sits at y 12.8 rather than 12.
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = (i % 2 == 0) ? 9 : 3.8;
        cairo_line_to(cr, 12 + r * std::cos(a), 12.8 + r * std::sin(a));
      }
      cairo_close_path(cr);
      break;
    case Glyph::kSearch:
      Circle(cr, 10, 10, 6);
      Line(cr, 14.5, 14.5, 20, 20);
      break;
    case Glyph::kUsb:
      Line(cr, 12, 3, 12, 19);
      Triangle(cr, 10, 5.5, 14, 5.5, 12, 2.5);
      Polyline(cr, {12, 15, 7, 11, 7, 8});
      Polyline(cr, {12, 13, 17, 10, 17, 8});
      Circle(cr, 12, 19.5, 1.8);
      break;
    case Glyph::kWireless:
      Circle(cr, 12, 18, 1.2);
      for (int i = 1; i <= 3; ++i) {
        cairo_new_sub_path(cr);
        // Three arcs of radius 4.2, 8.4 and 12.6 span -135 to -45 degrees, fanning upward from the
        // dot at (12, 18).
        cairo_arc(cr, 12, 18, 4.2 * i, -M_PI * 0.75, -M_PI * 0.25);
      }
      break;
    case Glyph::kLightning:
      Polyline(cr, {14, 2, 5, 13, 11, 13, 9, 22, 19, 10, 13, 10, 14, 2});
      cairo_close_path(cr);
      break;
  }
}

// Glyphs listed here get a fill before the stroke; all others are outline only.
bool Filled(Glyph glyph) {
  switch (glyph) {
    case Glyph::kLightning:
    case Glyph::kStar:
    case Glyph::kPlayPause:
    case Glyph::kPrevious:
    case Glyph::kNext:
    case Glyph::kStop:
    case Glyph::kVolumeDown:
    case Glyph::kVolumeUp:
    case Glyph::kMute: return true;  // open strokes in these add no area when filled
    default: return false;
  }
}

}  // namespace

void DrawGlyph(cairo_t* cr, Glyph glyph, double x, double y, double size, Rgb rgb, double alpha) {
  CairoSaved saved(cr);
  cairo_translate(cr, x, y);
  // Scaling maps the 24-unit grid onto size pixels, so size must be positive.
  cairo_scale(cr, size / 24.0, size / 24.0);
  cairo_new_path(cr);
  Paint(cr, glyph);
  SetColour(cr, rgb, alpha);
  // About 1.6 device pixels whatever the size, so small icons stay crisp.
  const double pixels = size <= 24 ? 1.6 : 2.0;
  // Dividing by the scale keeps the device width fixed. At size 16 the width is 1.6 * 24 / 16 =
  // 2.4 grid units, or 1.6 pixels; above 24 the target is 2 pixels, so size 48 gives 1 unit.
  cairo_set_line_width(cr, pixels * 24.0 / size);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // fill_preserve keeps the path, so the stroke then traces the filled outline in the same colour.
  if (Filled(glyph)) cairo_fill_preserve(cr);
  cairo_stroke(cr);
}

}  // namespace skingen
