// Gallery page of the entry fields: empty with its grey tip, typed (Latin, Cyrillic, CJK),
// open with everything selected, password, number-only, disabled, read-only and with an icon.
#include "tessel/controls/medit.h"
#include "tessel/controls/mtext.h"
#include "tools/gallery/gallery.h"

namespace {

// A field with a caption above it, in one of the page's two columns.
MEdit* Field(GalleryRegion& page, int column, int row, const std::wstring& caption,
             const std::wstring& tip) {
  const int x = column * 310;
  const int y = row * 62;
  MText* label =
      page.Add(new MText(&page.Dialog(), page.NextId(), page.At(x, y, 300, 20), caption));
  label->SetTextColor(0xFFA0A0A0);
  return page.Add(new MEdit(&page.Dialog(), page.NextId(), page.At(x, y + 22, 300, 34), tip));
}

}  // namespace

void AddEditPage(GalleryRegion& page) {
  Field(page, 0, 0, L"Empty: the tip shows in grey", L"Profile name");
  Field(page, 0, 1, L"Typed", L"Profile name")->SetEditText(L"Gaming Привет 你好");
  MEdit* password = Field(page, 0, 2, L"Password: one mask per character", L"Password");
  password->EnablePassWord(1);
  password->SetEditText(L"secret密码");
  MEdit* digits = Field(page, 0, 3, L"Numbers only, limit 5", L"Delay (ms)");
  digits->SetNumberOnly(1);
  digits->SetLimitText(5);
  digits->SetEditText(L"250");

  MEdit* disabled = Field(page, 1, 0, L"Disabled", L"Not available");
  disabled->SetEditText(L"Locked while recording");
  disabled->SetControlEnabled(0);
  MEdit* read_only = Field(page, 1, 1, L"Read-only", L"");
  read_only->SetReadOnly(1);
  read_only->SetEditText(L"Firmware 1.02.7");
  MEdit* search = Field(page, 1, 2, L"With an icon", L"Search keys");
  search->SetIconImage(L"img_spin_down.png", 4);
  // Open, with everything selected and the caret at the end.
  MEdit* open = Field(page, 1, 3, L"Open: everything selected", L"");
  open->SetEditText(L"Selected text");
  open->ShowEdit();
}
