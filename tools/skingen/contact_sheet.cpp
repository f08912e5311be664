/*
 * Writes one PNG contact sheet of a skin set. A rough 1280x720 window preview built from the skins
 * comes first, then each picture in SkinSet order. MakeTile sizes every picture, optionally adding
 * a 3x nearest-neighbour copy. Tiles flow left to right into 1800-pixel rows, and the row heights
 * are summed before the sheet is allocated. DrawTile then paints each picture with a name-and-size
 * label below it. The preview surface and the sheet are created here and destroyed before
 * returning.
 */
#include "tools/skingen/contact_sheet.h"

#include <algorithm>

#include "tessel/core/cairo_saved.h"
#include "tools/skingen/canvas.h"
#include "tools/skingen/theme.h"

namespace skingen {

namespace {

constexpr int kSheetWidth = 1800;
constexpr int kMaxTileWidth = 880;
constexpr int kPad = 14;
constexpr int kLabelHeight = 18;
constexpr int kZoom = 3;
constexpr int kZoomBelow = 64;  // pictures at most this tall get an enlarged copy

// width and height cover the scaled picture plus the zoomed copy when there is one. The label goes
// in the kLabelHeight band below height.
struct Tile {
  const NamedSurface* picture;
  double scale;  // of the 1:1 picture
  bool zoomed;
  int width, height;  // the tile's picture area
};

Tile MakeTile(const NamedSurface& picture) {
  const int w = cairo_image_surface_get_width(picture.surface);
  const int h = cairo_image_surface_get_height(picture.surface);
  // Pictures at least 1280 wide may show up to 1280 wide, which keeps the 1280 preview at 1:1.
  // Others are capped at 880. The scale never exceeds 1, so a 1800-wide picture gets 1280/1800 ≈
  // 0.71.
  const int max_width = w >= 1280 ? 1280 : kMaxTileWidth;  // the window preview at 1:1
  Tile tile{&picture, std::min(1.0, double(max_width) / w), false, 0, 0};
  // A picture is zoomed only if it is at most 64 tall and w*4 + 14 ≤ 880, that is w ≤ 216. Such
  // pictures always have scale 1. A 40x32 picture gives width 40 + 14 + 120 = 174 and height 96.
  tile.zoomed = h <= kZoomBelow && w * (1 + kZoom) + kPad <= kMaxTileWidth;
  tile.width = static_cast<int>(w * tile.scale) + (tile.zoomed ? kPad + w * kZoom : 0);
  tile.height = static_cast<int>(h * tile.scale);
  // A zoomed tile's height is that of the 3x copy, which is taller than the 1:1 picture.
  if (tile.zoomed) tile.height = h * kZoom;
  return tile;
}

void DrawTile(cairo_t* cr, const Tile& tile, double x, double y) {
  cairo_surface_t* surface = tile.picture->surface;
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  {
    CairoSaved saved(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, tile.scale, tile.scale);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
  }
  if (tile.zoomed) {
    CairoSaved saved(cr);
    // The zoomed copy starts at w unscaled pixels plus kPad. This matches the tile layout because
    // zoomed tiles always have scale 1.
    cairo_translate(cr, x + w + kPad, y);
    cairo_scale(cr, kZoom, kZoom);
    cairo_set_source_surface(cr, surface, 0, 0);
    // The filter is set after set_source_surface because it applies to the current source pattern.
    // Nearest filtering keeps each pixel a hard 3x3 block.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
  }
  std::string label = tile.picture->name + "  " + std::to_string(w) + "x" + std::to_string(h);
  // The label sits 2 pixels below the picture area and is laid out 880 wide whatever the tile's
  // width.
  DrawText(cr, label, x, y + tile.height + 2, kMaxTileWidth, kLabelHeight - 2, 11, theme::kTextDim,
           Align::kLeft);
}

// Returns the first picture with this name, or null. Place and the preview then skip a missing
// skin.
const NamedSurface* Find(const SkinSet& skins, const std::string& name) {
  for (const NamedSurface& picture : skins.Pictures())
    if (picture.name == name) return &picture;
  return nullptr;
}

// Picture `index` of a skin whose pictures lie side by side, at (x, y).
void Place(cairo_t* cr, const SkinSet& skins, const std::string& name, double x, double y,
           int index = 0, int count = 1) {
  // count frames lie side by side, each width/count wide. The clip shows one frame and the source
  // shifts left by index * w. For example, a 400-wide image with count 4 and index 1 shows source
  // columns 100 to 199 at x.
  const NamedSurface* picture = Find(skins, name);
  if (!picture) return;
  const int w = cairo_image_surface_get_width(picture->surface) / count;
  const int h = cairo_image_surface_get_height(picture->surface);
  CairoSaved saved(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_set_source_surface(cr, picture->surface, x - index * w, y);
  cairo_paint(cr);
}

// A rough main window (1280 x 720) built from the skins, to judge them together.
cairo_surface_t* WindowPreview(const SkinSet& skins) {
  // The caller owns the returned surface. WriteContactSheet destroys it.
  cairo_surface_t* surface = NewSurface(1280, 720);
  cairo_t* cr = cairo_create(surface);
  Place(cr, skins, "main_bkg.png", 0, 0);
  Place(cr, skins, "pic_caption.png", 1, 1);
  Place(cr, skins, "logo/logo.png", 16, 10);
  DrawText(cr, "Vantor K1 Compact", 490, 10, 300, 30, 15, theme::kText);
  Place(cr, skins, "main_sysbtn_close.png", 1230, 20, 0, 4);
  Place(cr, skins, "main_sysbtn_min.png", 1180, 20, 1, 4);
  Place(cr, skins, "main_sysbtn_website.png", 1130, 20, 0, 4);
  Place(cr, skins, "icon/icon_battery_bkg.png", 1050, 20);
  // Three of four level segments, copied column-wise as the battery control does.
  if (const NamedSurface* level = Find(skins, "icon/icon_batteryvalue.png")) {
    // s is a segment width and p the pitch with one pixel between segments. A 46-wide image gives
    // s 10 and p 11, so clips start at 1053, 1064 and 1075. The source stays at 1050 so each clip
    // reveals the matching columns.
    const int s = (cairo_image_surface_get_width(level->surface) - 6) / 4, p = s + 1;
    for (int i = 0; i < 3; ++i) {
      CairoSaved saved(cr);
      cairo_rectangle(cr, 1050 + 3 + p * i, 20, s, cairo_image_surface_get_height(level->surface));
      cairo_clip(cr);
      cairo_set_source_surface(cr, level->surface, 1050, 20);
      cairo_paint(cr);
    }
  }
  Place(cr, skins, "icon/mode_24g.png", 990, 23);
  FillRoundedBox(cr, 1, 100, 75, 619, 0, theme::kArea, 0.5);
  const char* tabs[] = {"icon/tab_customkey.png", "icon/tab_macro.png", "icon/tab_light.png"};
  const char* titles[] = {"按键设置", "Макросы", "ライト"};
  for (int i = 0; i < 3; ++i) {
    // Each tab image holds three frames. The first tab shows frame 2, the second frame 1 and the
    // third frame 0.
    Place(cr, skins, tabs[i], 0, 110 + 80 * i, i == 0 ? 2 : i == 1 ? 1 : 0, 3);
    DrawText(cr, titles[i], 0, 110 + 80 * i + 52, 80, 20, 12, i == 0 ? theme::kAccent : 0xADADAD,
             Align::kCentre, false,
             i == 0   ? "zh-cn"
             : i == 1 ? "ru"
                      : "ja");
  }
  Place(cr, skins, "icon/tab_config.png", 0, 720 - 106, 0, 3);
  Place(cr, skins, "kb_vantor_k1_68.png", 196, 120);
  const char* layer[] = {"img_btn_layer_p.png", "img_btn_layer_n.png"};
  for (int i = 0; i < 4; ++i) {
    const double x = 340 + 130 * i;
    {
      CairoSaved saved(cr);
      cairo_translate(cr, x, 450);
      // Nine-grid is the toolkit's job; a plain stretch is close enough to judge.
      cairo_scale(cr, 2.0, 1.0);
      Place(cr, skins, layer[i == 0 ? 0 : 1], 0, 0, i, 4);
    }
    const char* states[] = {"Layer 1", "Hover", "Pressed", "Disabled"};
    DrawText(cr, states[i], x, 450, 120, 30, 13, i == 3 ? 0x808080 : theme::kWhite);
  }
  for (int i = 0; i < 8; ++i) Place(cr, skins, "btn_checkbox.png", 340 + 30 * i, 500, i, 8);
  for (int i = 0; i < 8; ++i) Place(cr, skins, "btn_radiobox.png", 600 + 30 * i, 500, i, 8);
  Place(cr, skins, "img_circlepalette.png", 1000, 450);
  // A slider 400 wide at (340, 540) at value 50%: empty track, filled part, thumb.
  if (const NamedSurface* track = Find(skins, "img_slider_back.png")) {
    // The track image holds two stacked rows. First, its lower half is drawn 380 wide from x 352
    // by shifting the source up one row height. Then its upper half is drawn over the first 200
    // pixels from x 350.
    const int row = cairo_image_surface_get_height(track->surface) / 2;
    {
      CairoSaved saved(cr);
      cairo_rectangle(cr, 352, 555, 380, row);
      cairo_clip(cr);
      cairo_set_source_surface(cr, track->surface, 352, 555 - row);
      cairo_paint(cr);
    }
    CairoSaved saved(cr);
    cairo_rectangle(cr, 350, 555, 190 + 10, row);
    cairo_clip(cr);
    cairo_set_source_surface(cr, track->surface, 350, 555);
    cairo_paint(cr);
  }
  // Frame 1 of the four thumb frames, at the 50% point of x 340 + 190.
  Place(cr, skins, "img_thumb.png", 340 + 190, 540, 1, 4);
  Place(cr, skins, "img_tip_bk.png", 700, 600);
  DrawText(cr, "Fn + F1", 700, 600, 40, 40, 11, 0x141414);
  cairo_destroy(cr);
  return surface;
}

}  // namespace

bool WriteContactSheet(const SkinSet& skins, const std::string& path) {
  // Flow the tiles into rows.
  std::vector<std::vector<Tile>> rows(1);
  int row_width = kPad;
  // The preview goes first in the tile list, ahead of all SkinSet pictures.
  NamedSurface preview{"window preview (rough, for judging the skins together)",
                       WindowPreview(skins), false};
  std::vector<const NamedSurface*> all{&preview};
  for (const NamedSurface& picture : skins.Pictures()) all.push_back(&picture);
  for (const NamedSurface* picture_ptr : all) {
    const NamedSurface& picture = *picture_ptr;
    Tile tile = MakeTile(picture);
    // Tiles narrower than 150 still take 150 in the row so their labels have room. The drawing
    // loop uses the same rule.
    const int tile_width = std::max(tile.width, 150);
    // A row breaks only when it already holds a tile, so a tile wider than the sheet gets a row of
    // its own. For example, 14 + 1280 + 14 = 1308 fits, but a following 600-wide tile needs 1922 >
    // 1800 and starts a new row.
    if (row_width + tile_width + kPad > kSheetWidth && !rows.back().empty()) {
      rows.emplace_back();
      row_width = kPad;
    }
    rows.back().push_back(tile);
    row_width += tile_width + kPad;
  }
  // The sheet height uses the same per-row sum as the drawing pass below. The two must agree or
  // the last row would be cut off.
  int height = kPad;
  for (const auto& row : rows) {
    int tallest = 0;
    for (const Tile& tile : row) tallest = std::max(tallest, tile.height);
    height += tallest + kLabelHeight + kPad;
  }
  cairo_surface_t* sheet = NewSurface(kSheetWidth, height);
  cairo_t* cr = cairo_create(sheet);
  SetColour(cr, theme::kBackground);
  cairo_paint(cr);
  int y = kPad;
  for (const auto& row : rows) {
    int x = kPad, tallest = 0;
    for (const Tile& tile : row) {
      DrawTile(cr, tile, x, y);
      // Advances by the same max(width, 150) + kPad used when the rows were flowed.
      x += std::max(tile.width, 150) + kPad;
      tallest = std::max(tallest, tile.height);
    }
    y += tallest + kLabelHeight + kPad;
  }
  cairo_destroy(cr);
  // The preview is freed before writing. The result is false if the parent folders or the PNG
  // cannot be written.
  cairo_surface_destroy(preview.surface);
  const bool ok = WritePng(sheet, path);
  cairo_surface_destroy(sheet);
  return ok;
}

}  // namespace skingen
