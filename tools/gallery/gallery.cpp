/*
 * Builds the gallery's page table from gallery_pages.inc, groups the pages into sheets, and lays
 * out one dialog per sheet. The .inc file is expanded twice: first GALLERY_PAGE becomes a function
 * declaration, then a GalleryPage initializer, so one line there both declares a page function and
 * registers it. GallerySheetLayoutOf gives the cell grid that both ClientSize and InitUI use,
 * which keeps the window size and the page positions in agreement. WriteGalleryPng creates the
 * dialog at that size, lets the window system process pending work, and saves the painted frame
 * through cairo before destroying the window.
 */
#include "tools/gallery/gallery.h"

#include <cairo.h>

#include <algorithm>
#include <filesystem>

#include "tessel/controls/mtext.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/manager.h"

// This first expansion declares each page function so that the table below can take its address.
#define GALLERY_PAGE(sheet, function, title) void function(GalleryRegion& region);
#include "tools/gallery/gallery_pages.inc"
#undef GALLERY_PAGE

const std::vector<GalleryPage>& GalleryPages() {
#define GALLERY_PAGE(sheet, function, title) {sheet, title, &function},
  // As a function-local static, the table is built on the first call and kept for the life of the
  // program; callers get a reference to it.
  static const std::vector<GalleryPage> pages = {
#include "tools/gallery/gallery_pages.inc"
  };
#undef GALLERY_PAGE
  return pages;
}

std::vector<GalleryPage> GalleryPages(const std::string& sheet) {
  std::vector<GalleryPage> pages;
  for (const GalleryPage& page : GalleryPages())
    if (sheet == page.sheet) pages.push_back(page);
  return pages;
}

std::vector<std::string> GallerySheets() {
  std::vector<std::string> sheets;
  for (const GalleryPage& page : GalleryPages())
    if (std::find(sheets.begin(), sheets.end(), page.sheet) == sheets.end())
      sheets.push_back(page.sheet);
  return sheets;
}

GallerySheetLayout GallerySheetLayoutOf(const std::string& sheet) {
  GallerySheetLayout layout;
  // Every other sheet keeps the defaults of two columns of 620 by 320 cells.
  if (sheet == "keyboard") {  // the 104-key picture is 1266 x 375
    layout.columns = 1;
    layout.page_width = 1290;
    layout.page_height = 400;
  }
  return layout;
}

MSize GalleryDialog::ClientSize(const std::string& sheet) {
  const GallerySheetLayout layout = GallerySheetLayoutOf(sheet);
  const int count = static_cast<int>(GalleryPages(sheet).size());
  // This is ceiling division: 5 pages in 2 columns give 3 rows, so the default size is 12 + 2 ×
  // 632 = 1276 wide and 12 + 3 × 358 = 1086 high.
  const int rows = (count + layout.columns - 1) / layout.columns;
  const int cell_width = layout.page_width + kMargin;
  const int cell_height = kHeadingHeight + layout.page_height + kMargin;
  return MSize(kMargin + layout.columns * cell_width, kMargin + rows * cell_height);
}

void GalleryDialog::InitUI(const MRect&) {
  regions_.clear();
  const GallerySheetLayout layout = GallerySheetLayoutOf(sheet_);
  const std::vector<GalleryPage> pages = GalleryPages(sheet_);
  for (size_t i = 0; i < pages.size(); ++i) {
    const int column = static_cast<int>(i) % layout.columns;
    const int row = static_cast<int>(i) / layout.columns;
    const int left = kMargin + column * (layout.page_width + kMargin);
    const int top = kMargin + row * (kHeadingHeight + layout.page_height + kMargin);
    // Each page owns the ids from 1000 x (its number) on; the heading takes the first.
    const unsigned first_id = 1000u * static_cast<unsigned>(i + 1);
    // The heading is 22 high inside the 26-pixel heading band, and the page region begins below
    // that band.
    auto* heading = new MText(this, first_id, MRect::FromXYWH(left, top, layout.page_width, 22),
                              pages[i].title);
    heading->SetTextColor(Manager::GetSelectColor());
    heading->SetFontWidth(16);
    paint_manager.AddControl(heading);
    const MRect region =
        MRect::FromXYWH(left, top + kHeadingHeight, layout.page_width, layout.page_height);
    regions_.push_back(region);
    // The GalleryRegion lives only for this call; the controls it adds stay with the dialog's
    // paint manager.
    GalleryRegion page(*this, region, first_id + 1);
    pages[i].add(page);
  }
}

bool WriteGalleryPng(const std::string& sheet, const std::string& path, std::string* error) {
  auto fail = [error](const std::string& reason) {
    if (error != nullptr) *error = reason;
    return false;
  };
  if (GalleryPages(sheet).empty()) return fail("the gallery has no sheet \"" + sheet + "\"");
  GalleryDialog dialog(sheet);
  const MSize size = dialog.ClientSize();
  // The dialog is created as an undecorated popup at the origin, sized to hold the whole sheet.
  if (dialog.Create(nullptr, L"Tessel gallery", WS_POPUP, 0, MRect(0, 0, size.cx, size.cy)) ==
      nullptr)
    return fail("the gallery window could not be created");
  dialog.ShowWindow(SW_SHOW);
  WindowSystem::Get().PumpPending();
  // The frame is taken and written while the dialog still exists, before DestroyWindow.
  cairo_surface_t* frame = dialog.paint_manager.GetFrame();
  bool written = false;
  if (frame != nullptr) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A failure to create the folder goes into ec and is not checked here; it then shows up as the
    // PNG write failing.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    written = cairo_surface_write_to_png(frame, path.c_str()) == CAIRO_STATUS_SUCCESS;
  }
  // The window is destroyed on every path that got past Create, before any failure is reported.
  dialog.DestroyWindow();
  if (frame == nullptr) return fail("the gallery was not painted");
  if (!written) return fail("cannot write " + path);
  return true;
}
