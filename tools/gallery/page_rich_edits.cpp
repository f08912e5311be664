// Gallery page of the rich edits: the skinned MEditEx empty (tip) and typed, a read-only and a
// disabled one, the logon field with its icon area, a password field, a multi-line MRichEdit
// with a selection shown, and number spins.
#include "tessel/controls/clogon_edit.h"
#include "tessel/controls/cspin_button.h"
#include "tessel/controls/medit_ex.h"
#include "tools/gallery/gallery.h"

namespace {

MEditEx* EditEx(GalleryRegion& page, const MRect& rect, const std::wstring& text) {
  return page.Add(new MEditEx(&page.Dialog(), page.NextId(), rect, text));
}

}  // namespace

void AddRichEditPage(GalleryRegion& page) {
  EditEx(page, page.At(0, 0, 280, 32), L"")->SetTipInfo(L"MEditEx: tip while empty");
  EditEx(page, page.At(0, 40, 280, 32), L"MEditEx: typed text, Кириллица, 中文");
  EditEx(page, page.At(0, 80, 280, 32), L"Read-only text")->SetReadOnly(true);
  EditEx(page, page.At(0, 120, 280, 32), L"Disabled")->SetEnabled(0);
  MEditEx* password = EditEx(page, page.At(0, 160, 280, 32), L"secret密码");
  password->SetPassword(true);

  CLogonEdit* logon =
      page.Add(new CLogonEdit(&page.Dialog(), page.NextId(), page.At(0, 200, 280, 36), L""));
  logon->SetTipInfo(L"CLogonEdit: account name");
  logon->SetIconImage(L"imgbtn_edit.png", 4);

  MRichEdit* rich =
      page.Add(new MRichEdit(&page.Dialog(), page.NextId(), page.At(320, 0, 290, 110),
                             L"MRichEdit on plain text: several lines wrap at the right edge "
                             L"and scroll up and down.\nКириллица\n多行文本"));
  rich->SetMultiLine(true);
  rich->SetTextPadding(4, 4, 4, 4);
  rich->SetSel(14, 24);
  rich->HideSelection(false);

  CSpinButton* spin =
      page.Add(new CSpinButton(&page.Dialog(), page.NextId(), page.At(320, 130, 90, 30)));
  spin->SetCurValue(42);
  CSpinButton* ranged =
      page.Add(new CSpinButton(&page.Dialog(), page.NextId(), page.At(420, 130, 90, 30)));
  ranged->SetRange(-10, 10);
  ranged->SetCurValue(-3);
}
