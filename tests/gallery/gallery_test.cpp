// The control gallery: every page gets controls inside its own region, and each sheet's
// painted dialog is written to build/gallery/<sheet>.png for a reviewer.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>

#include "support/headless_window_test.h"
#include "tessel/core/mcontrol.h"
#include "tessel/device/keyboard_ctrl.h"
#include "tools/gallery/gallery.h"

namespace {

// The pages draw the skins and read the layouts of the build's program folder.
class GalleryTest : public test_support::ProgramFolderWindowTest {};

// Page i owns the ids from 1000 x (i + 1) on, its heading the first: every other control of
// the page lies inside the page's region, and every page has one.
void ExpectPagesInsideRegions(GalleryDialog& dialog, size_t page_count) {
  const std::vector<MRect>& regions = dialog.PageRegions();
  ASSERT_EQ(regions.size(), page_count);
  for (size_t i = 0; i < regions.size(); ++i) {
    const unsigned first = 1000u * static_cast<unsigned>(i + 1);
    int inside = 0;
    for (MControl* c : dialog.paint_manager.GetControls()) {
      const unsigned id = c->GetControlID();
      if (id <= first || id >= first + 1000) continue;  // another page, or the heading
      EXPECT_EQ(regions[i].Union(c->GetRect()), regions[i]) << "control " << id;
      ++inside;
    }
    EXPECT_GT(inside, 0) << "page " << i;
  }
}

TEST_F(GalleryTest, EveryPageFillsOnlyItsOwnRegion) {
  for (const std::string& sheet : GallerySheets()) {
    SCOPED_TRACE(sheet);
    GalleryDialog dialog(sheet);
    const MSize size = dialog.ClientSize();
    ASSERT_NE(dialog.Create(nullptr, L"Gallery", WS_POPUP, 0, MRect(0, 0, size.cx, size.cy)),
              nullptr);
    ExpectPagesInsideRegions(dialog, GalleryPages(sheet).size());
    dialog.DestroyWindow();
  }
}

TEST_F(GalleryTest, EverySheetIsWritten) {
  for (const std::string& sheet : GallerySheets()) {
    const std::string path = std::string(VANTOR_PROGRAM_DIR) + "/../gallery/" + sheet + ".png";
    std::filesystem::remove(path);
    std::string error;
    ASSERT_TRUE(WriteGalleryPng(sheet, path, &error)) << error;
    cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS) << path;
    const MSize size = GalleryDialog::ClientSize(sheet);
    EXPECT_EQ(cairo_image_surface_get_width(picture), size.cx);
    EXPECT_EQ(cairo_image_surface_get_height(picture), size.cy);
    cairo_surface_destroy(picture);
  }
}

TEST_F(GalleryTest, KeyboardSheetShowsTheShippedLayoutWithChosenAndMarkedKeys) {
  GalleryDialog dialog("keyboard");
  const MSize size = dialog.ClientSize();
  ASSERT_NE(dialog.Create(nullptr, L"Gallery", WS_POPUP, 0, MRect(0, 0, size.cx, size.cy)),
            nullptr);
  KeyboardCtrl* kb = nullptr;
  for (MControl* c : dialog.paint_manager.GetControls())
    if (auto* k = dynamic_cast<KeyboardCtrl*>(c)) kb = k;
  ASSERT_NE(kb, nullptr);
  EXPECT_EQ(kb->GetKeyItems().size(), 104u);
  EXPECT_EQ(kb->GetCheckItemCount(), 4);
  int marked = 0;
  for (const KEY_INFO* key : kb->GetKeyItems()) marked += key->marked;
  EXPECT_EQ(marked, 4);
  dialog.DestroyWindow();
}

TEST_F(GalleryTest, UnknownSheetIsRefused) {
  std::string error;
  EXPECT_FALSE(WriteGalleryPng("nothing", "/tmp/unused.png", &error));
  EXPECT_NE(error.find("nothing"), std::string::npos);
}

}  // namespace
