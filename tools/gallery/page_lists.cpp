// Gallery page of the selection family: combo boxes (with a selection, disabled, a colour
// combo open and closed), an item list with icons, a selected and a hovered row and the edit
// button, and beside them the tab strip, menu rows, a slider and pictures, so
// the whole family shows on one sheet (the list shows the scroll bar).
#include "tessel/controls/ccolor_combo.h"
#include "tessel/controls/dlist_box.h"
#include "tessel/controls/mcombo_box.h"
#include "tessel/controls/menu_item.h"
#include "tessel/controls/mpicture.h"
#include "tessel/controls/mslider.h"
#include "tessel/controls/mtab_ctrl.h"
#include "tools/gallery/gallery.h"

namespace {

MComboBox* Combo(GalleryRegion& page, const MRect& rect, int selected) {
  auto* combo = page.Add(new MComboBox(&page.Dialog(), page.NextId(), rect));
  combo->SetImage(L"img_combobox.png", 4);
  for (const wchar_t* text : {L"English", L"Русский язык", L"日本語", L"Chinese(简体中文)"})
    combo->AddItem(text, combo->GetItemCount());
  combo->SetCurSel(selected);
  return combo;
}

MenuItem* Row(GalleryRegion& page, const MRect& rect, const std::wstring& text) {
  auto* item = page.Add(new MenuItem(&page.Dialog(), page.NextId(), rect, text));
  item->SetTextLeft(28);
  return item;
}

}  // namespace

void AddListsPage(GalleryRegion& page) {
  Combo(page, page.At(0, 0, 200, 32), 1);
  Combo(page, page.At(0, 40, 200, 32), 3)->SetEnabled(0);
  auto* closed = page.Add(new CColorCombo(&page.Dialog(), page.NextId(), page.At(210, 0, 90, 32)));
  closed->SetAreaColor(0xFF10A8FD);
  auto* open = page.Add(new CColorCombo(&page.Dialog(), page.NextId(), page.At(210, 40, 90, 32)));
  open->SetAreaColor(0xFFE04040);
  open->SetIsOpen(1);

  static MImageList icons;
  if (icons.GetImageCount() == 0)
    icons.AddImage(TesselSkinFolder() + L"icon/icon_circle.png", 1, 2);
  auto* list = page.Add(new DListBox(&page.Dialog(), page.NextId(), page.At(0, 84, 300, 224)));
  list->SetImageList(&icons);
  list->SetEditImage(L"img_edit.png");
  list->EnableShowEdit(1);
  for (int i = 1; i <= 9; ++i) list->AddString(L"Profile " + std::to_wstring(i), i, 0);
  list->SetCurSel(1);
  // A pointer resting on the fourth row.
  const MRect hover = list->GetItemRect(3);
  list->OnControlMouseMove(0, MPoint(hover.left + 60, hover.top + 10));

  auto* tabs = page.Add(new MTabCtrl(&page.Dialog(), page.NextId(), page.At(320, 0, 300, 80)));
  tabs->InsertItem(1, L"", L"icon/tab_home.png");
  tabs->InsertItem(2, L"", L"icon/tab_customkey.png");
  tabs->InsertItem(3, L"", L"icon/tab_macro.png");
  tabs->SetSelectItem(1);

  Row(page, page.At(320, 90, 150, 30), L"Copy");
  MenuItem* check = Row(page, page.At(320, 120, 150, 30), L"Show lights");
  check->SetCheckItem(1);
  check->SetCheck(1);
  Row(page, page.At(320, 150, 150, 4), L"")->SetSeparator(1);
  Row(page, page.At(320, 154, 150, 30), L"Delete")->SetEnabled(0);
  Row(page, page.At(320, 184, 150, 30), L"Rename")->SetHover(1);

  auto* slider = page.Add(new MSlider(&page.Dialog(), page.NextId(), page.At(320, 230, 300, 36)));
  slider->SetImage(L"img_slider_back.png", 1);
  slider->SetThumbImage(L"img_thumb.png");
  slider->SetProgress(6);

  auto* picture = page.Add(new MPicture(&page.Dialog(), page.NextId(), page.At(320, 272, 132, 32)));
  picture->SetImage(L"logo/logo.png", 1);
  auto* stretched =
      page.Add(new MPicture(&page.Dialog(), page.NextId(), page.At(470, 272, 150, 40)));
  stretched->SetImage(L"img_combobox.png", 4);
  stretched->SetShowMode(3, 8);
}
