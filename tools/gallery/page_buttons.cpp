// Gallery page of the button family: every class, with the states a still picture can show
// (normal, checked, held down, disabled), grouped radios, colour swatches, the switch, the
// icon button, a running countdown and the help button.
#include "tessel/controls/ccheck_button.h"
#include "tessel/controls/ccolor_button.h"
#include "tessel/controls/chelp_button.h"
#include "tessel/controls/cicon_button.h"
#include "tessel/controls/cimage_button.h"
#include "tessel/controls/cradio_button.h"
#include "tessel/controls/cswitch_button.h"
#include "tessel/controls/ctext_button.h"
#include "tessel/controls/ctimer_button.h"
#include "tessel/controls/mbutton.h"
#include "tessel/controls/mtext.h"
#include "tools/gallery/gallery.h"

namespace {

// A control of a class whose constructor takes a title.
template <typename T>
T* Titled(GalleryRegion& page, const MRect& rect, const std::wstring& title) {
  // Every control goes to the dialog through Add and takes the page's next id, so ids follow the
  // order of creation.
  return page.Add(new T(&page.Dialog(), page.NextId(), rect, title));
}

// A control of a class whose constructor takes no title.
template <typename T>
T* Plain(GalleryRegion& page, const MRect& rect) {
  return page.Add(new T(&page.Dialog(), page.NextId(), rect));
}

// A small grey caption above a row; answers the top of the row's controls.
int Caption(GalleryRegion& page, int y, const std::wstring& text) {
  // The caption is 18 high and the row starts 20 below y, which leaves a 2-pixel gap.
  Titled<MText>(page, page.At(0, y, 600, 18), text)->SetTextColor(0xFFA0A0A0);
  return y + 20;
}

// Rows are 60 apart (see AddButtonPage): a 20-pixel caption plus controls up to 32 high.
void AddPushButtons(GalleryRegion& page, int y) {
  y = Caption(page, y, L"Push buttons (normal, disabled), image buttons, text buttons");
  Titled<MButton>(page, page.At(0, y, 90, 32), L"Apply")->SetImage(L"btn_apply.png", 4);
  MButton* off = Titled<MButton>(page, page.At(98, y, 90, 32), L"Disabled");
  off->SetImage(L"btn_apply.png", 4);
  off->SetControlEnabled(0);
  int x = 200;
  // Five 30-wide buttons placed at 36-pixel steps run from x 200 to 374, which stays clear of the
  // text buttons at 386.
  for (const wchar_t* name : {L"add", L"del", L"edit", L"import", L"export"}) {
    Titled<CImageButton>(page, page.At(x, y + 1, 30, 30), L"")
        ->SetImage(L"imgbtn_" + std::wstring(name) + L".png", 4);
    x += 36;
  }
  Titled<CTextButton>(page, page.At(386, y + 4, 60, 24), L"Restore");
  Titled<CTextButton>(page, page.At(450, y + 4, 64, 24), L"Disabled")->SetControlEnabled(0);
}

void AddCheckBoxes(GalleryRegion& page, int y) {
  y = Caption(page, y, L"Check boxes");
  // The lambda captures y by reference after Caption has moved it, so every box sits on the row
  // below the caption. The four boxes cover each combination of checked and enabled.
  auto box = [&](int x, const std::wstring& title, int check, int enabled) {
    CCheckButton* b = Titled<CCheckButton>(page, page.At(x, y + 3, 120, 24), title);
    b->SetImage(L"btn_checkbox.png", 8);
    b->SetControlCheck(check);
    b->SetControlEnabled(enabled);
  };
  box(0, L"Unchecked", 0, 1);
  box(126, L"Checked", 1, 1);
  box(252, L"Disabled", 0, 0);
  box(378, L"Checked, off", 1, 0);
}

void AddRadios(GalleryRegion& page, int y) {
  y = Caption(page, y, L"Radio buttons: one group of three, direction arrows");
  CRadioButton* radios[3];
  int x = 0;
  for (const wchar_t* title : {L"Wired", L"Wireless", L"Bluetooth"}) {
    CRadioButton* radio = Titled<CRadioButton>(page, page.At(x, y + 3, 96, 24), title);
    radio->SetImage(L"btn_radiobox.png", 8);
    radio->SetGroupName(L"link");
    // x is 0, 100 and 200 on the three passes, so x / 100 indexes 0, 1 and 2; changing the 100
    // step would break this index.
    radios[x / 100] = radio;
    x += 100;
  }
  // Checking the second radio unchecks the first through the group rule.
  radios[0]->SetCheck(1);
  radios[1]->SetCheck(1);
  x = 310;
  for (const wchar_t* side : {L"left", L"top", L"bottom", L"right"}) {
    CRadioButton* arrow = Titled<CRadioButton>(page, page.At(x, y + 1, 30, 30), L"");
    arrow->SetImage(L"btn_direction_" + std::wstring(side) + L".png", 8);
    arrow->SetGroupName(L"direction");
    // side is a pointer, so it is compared as a wstring; comparing the pointers directly would
    // test addresses.
    if (side == std::wstring(L"top")) arrow->SetCheck(1);
    x += 36;
  }
}

// The six swatches end at x 180, the bordered one sits at 186, the disabled one at 216, and the
// skinned ones start at 260.
void AddColourSwatches(GalleryRegion& page, int y) {
  y = Caption(page, y, L"Colour buttons: swatches (one checked), bordered, disabled, skinned");
  int x = 0;
  const COLORREF colours[] = {0x0000FF, 0x00A5FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000};
  for (COLORREF colour : colours) {
    CColorButton* swatch = Plain<CColorButton>(page, page.At(x, y + 3, 24, 24));
    swatch->SetColor(colour);
    // Exactly one swatch, the fourth in the list, is checked.
    if (colour == 0x00FF00) swatch->SetControlCheck(1);
    x += 30;
  }
  CColorButton* bordered = Plain<CColorButton>(page, page.At(x + 6, y + 3, 24, 24));
  bordered->SetColor(0xFDA810);
  bordered->SetVisibleBorder(1);
  CColorButton* off = Plain<CColorButton>(page, page.At(x + 36, y + 3, 24, 24));
  off->SetColor(0x808080);
  off->SetControlEnabled(0);
  x += 80;
  for (int i = 1; i <= 6; ++i) {
    Plain<CColorButton>(page, page.At(x, y + 3, 24, 24))
        ->SetImage(L"btn_colorful" + std::to_wstring(i) + L".png", 4);
    x += 30;
  }
}

void AddSpecialButtons(GalleryRegion& page, int y) {
  y = Caption(page, y, L"Switch (off, on), icon buttons (normal, held down), countdown, help");
  // Passes 0 and 1 give an off switch and an on switch, at x 0 and 64.
  for (int check = 0; check < 2; ++check) {
    CSwitchButton* layer = Plain<CSwitchButton>(page, page.At(64 * check, y + 1, 60, 30));
    layer->SetImage(L"img_btn_layer_p.png", L"img_btn_layer_n.png", 4);
    layer->SetCheck(check);
  }
  int x = 132;
  // Passes 0 and 1 give a normal and a held-down icon button at x 132 and 234. x ends at 336,
  // where the countdown goes, with the help button at 446.
  for (int down = 0; down < 2; ++down) {
    CIconButton* icon =
        Titled<CIconButton>(page, page.At(x, y, 96, 32), down ? L"Held" : L"Computer");
    icon->SetImage(L"btn_apply.png", 4);
    icon->SetIconImage(L"icon/icon_pc.png", 1);
    icon->SetTextRect(MRect(30, 0, 96, 32));
    icon->SetTips(L"Computer", L"Opens the file manager", L"Fn + F1");
    icon->SetShowTips(1);
    icon->SetDownState(down);
    x += 102;
  }
  CTimerButton* countdown = Titled<CTimerButton>(page, page.At(x, y, 100, 32), L"Restart");
  countdown->SetImage(L"btn_apply.png", 4);
  countdown->SetRun(1);
  Titled<CHelpButton>(page, page.At(x + 110, y + 1, 30, 30), L"Help text in the balloon")
      ->SetImage(L"imgbtn_import.png", 4);
}

}  // namespace

// Rows start at y 0, 60, 120, 180 and 240. The last row's controls end at 240 + 20 + 32 = 292,
// inside the default page height of 320.
void AddButtonPage(GalleryRegion& page) {
  AddPushButtons(page, 0);
  AddCheckBoxes(page, 60);
  AddRadios(page, 120);
  AddColourSwatches(page, 180);
  AddSpecialButtons(page, 240);
}
