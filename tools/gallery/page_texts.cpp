// Gallery page of the text family: labels with alignments, marks, shadow, wrapped lines and
// background, and the translucent and framed text areas.
#include "tessel/controls/ctext_area.h"
#include "tessel/controls/mtext.h"
#include "tools/gallery/gallery.h"

namespace {

// Label and Area add their controls straight to the page, with no layout in between.
MText* Label(GalleryRegion& page, const MRect& rect, const std::wstring& title) {
  return page.Add(new MText(&page.Dialog(), page.NextId(), rect, title));
}

CTextArea* Area(GalleryRegion& page, const MRect& rect, const std::wstring& title) {
  return page.Add(new CTextArea(&page.Dialog(), page.NextId(), rect, title));
}

}  // namespace

void AddTextPage(GalleryRegion& page) {
  Label(page, page.At(0, 0, 300, 24), L"Left aligned (default)");
  // The captions pair alignment 1 with centred text and 2 with right-aligned text.
  Label(page, page.At(0, 28, 300, 24), L"Centred")->SetAlignment(1);
  Label(page, page.At(0, 56, 300, 24), L"Right aligned")->SetAlignment(2);
  // The mark text is a substring of the title. The next two labels add a start position and a
  // shadow on top of marking.
  Label(page, page.At(0, 84, 300, 24), L"Press Fn + F1 to switch")->SetMarkText(L"Fn + F1");
  // The first "Fn" lies before the start position: the second one is marked.
  Label(page, page.At(0, 112, 300, 24), L"Fn lock: hold Fn")->SetMarkText(L"Fn", 0xFFED801B, 1);
  MText* shadow = Label(page, page.At(0, 140, 300, 24), L"Shadow under every piece: Fn");
  shadow->SetMarkText(L"Fn");
  shadow->EnableShadow(1);
  Label(page, page.At(0, 168, 300, 24), L"Кириллица и 中文 混排")->SetFontWidth(16);
  MText* back = Label(page, page.At(0, 196, 300, 24), L"Text background on");
  back->EnableTextBack(1, 0xFF008000);

  // Multi-line without EnableVCenter, for comparison with the vertically centred label below.
  MText* top = Label(page, page.At(320, 0, 300, 70),
                     L"Several lines wrap at the right edge and start at the top of the label.");
  top->EnableMultiLine(1);
  top->EnableTextBack(1, 0xFF203040);
  MText* centred = Label(page, page.At(320, 78, 300, 90),
                         L"Several lines centred vertically: 多行文本居中显示。");
  centred->EnableMultiLine(1);
  centred->EnableVCenter(1);
  centred->EnableTextBack(1, 0xFF203040);

  // The only text area with no SetTransparent call, so it shows the control's own setting with
  // just the text colour changed.
  Area(page, page.At(320, 176, 300, 40), L"CTextArea: translucent (80, 80)")
      ->SetTextColor(0xFF000000);
  CTextArea* ramp = Area(page, page.At(320, 222, 300, 40), L"CTextArea: ramp 0 to 100");
  // Transparency runs from 0 to 100 with orientation 0. The framed area below uses 0 and 0
  // together with a frame.
  ramp->SetTransparent(0, 100, 0xFDA810);
  ramp->SetOrientation(0);
  CTextArea* framed = Area(page, page.At(320, 268, 300, 40), L"CTextArea: framed");
  framed->SetTransparent(0, 0, 0x402010);
  framed->SetFrame(1, 0xFF10A8FD);
}
