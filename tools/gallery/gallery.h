#pragma once
// The control gallery: demo dialogs holding every control family, one page per family, for a
// reviewer to look at. A page is a function that adds controls to its region of a dialog; the
// pages are listed in gallery_pages.inc (adding a page: its own file and one line there), each
// on a sheet (one dialog, one picture: controls, lists, keyboard, device...).
#include <string>
#include <utility>
#include <vector>

#include "tessel/core/geometry.h"
#include "tessel/core/mdialog.h"

// What a page function is given: its part of the dialog and its own range of control ids.
class GalleryRegion {
 public:
  GalleryRegion(MDialog& dialog, const MRect& rect, unsigned first_id)
      : dialog_(dialog), rect_(rect), next_id_(first_id) {}

  MDialog& Dialog() { return dialog_; }
  // The region in dialog coordinates.
  const MRect& Rect() const { return rect_; }
  // A rectangle given from the region's top-left corner, in dialog coordinates.
  MRect At(int x, int y, int width, int height) const {
    return MRect::FromXYWH(rect_.left + x, rect_.top + y, width, height);
  }
  // The next unused control id of the page.
  unsigned NextId() { return next_id_++; }
  // The dialog takes a control built by its constructor (with the dialog as parent).
  template <typename T>
  T* Add(T* control) {
    dialog_.paint_manager.AddControl(control);
    return control;
  }

 private:
  MDialog& dialog_;
  MRect rect_;
  unsigned next_id_;
};

using GalleryPageFunction = void (*)(GalleryRegion& region);

struct GalleryPage {
  const char* sheet;
  const wchar_t* title;
  GalleryPageFunction add;
};

// Every page of every sheet, in the order of gallery_pages.inc.
const std::vector<GalleryPage>& GalleryPages();
// The pages of one sheet, in the order they are laid out (left to right, then down).
std::vector<GalleryPage> GalleryPages(const std::string& sheet);
// The sheet names, in the order they first appear.
std::vector<std::string> GallerySheets();

// How a sheet lays out its pages: most take the default cells, two to a row; a sheet whose
// controls are larger (the keyboard picture) has cells of its own size.
struct GallerySheetLayout {
  int columns = 2;
  int page_width = 620;
  int page_height = 320;
};
GallerySheetLayout GallerySheetLayoutOf(const std::string& sheet);

// The demo dialog of one sheet: a heading and a region per page, laid out in columns.
class GalleryDialog : public MDialog {
 public:
  explicit GalleryDialog(std::string sheet = "controls") : sheet_(std::move(sheet)) {}

  static constexpr int kHeadingHeight = 26;
  static constexpr int kMargin = 12;

  // The client size that holds every page of the sheet.
  static MSize ClientSize(const std::string& sheet);
  MSize ClientSize() const { return ClientSize(sheet_); }
  void InitUI(const MRect& client) override;
  // The region given to each page (below its heading), in page order.
  const std::vector<MRect>& PageRegions() const { return regions_; }

 private:
  std::string sheet_;
  std::vector<MRect> regions_;
};

// Opens the sheet's dialog on the current window system, paints it and writes the picture as a
// PNG file (creating its folder). Answers false with a reason when that fails.
bool WriteGalleryPng(const std::string& sheet, const std::string& path, std::string* error);
