// Gallery page of the keyboard control: the shipped 104-key layout in the key assignment mode,
// with W, A, S and D chosen, the function keys F1 to F4 marked (they carry assignments) and
// Escape selected, as the key page shows them.
#include <cwchar>
#include <string>

#include "tessel/core/image.h"
#include "tessel/device/keyboard_ctrl.h"
#include "tools/gallery/gallery.h"
#include "xml/xml_document.h"

namespace {

constexpr const wchar_t* kLayout = L"layouts/vantor_k3_104.xml";

// Adds the keys of the layout file's <Keyboard> element to the control, with its picture and
// size, as the program does when it loads a layout. False when the file does not read.
bool LoadLayout(KeyboardCtrl& kb, const std::wstring& path) {
  XmlDocument doc;
  if (!doc.Load(path) || !doc.FindElement(L"device.info")) return false;
  doc.IntoElement();
  if (!doc.FindElement(L"Keyboard")) return false;
  const std::wstring image = doc.GetAttribute(L"image");
  const int width = std::wcstol(doc.GetAttribute(L"width").c_str(), nullptr, 10);
  const int height = std::wcstol(doc.GetAttribute(L"height").c_str(), nullptr, 10);
  doc.IntoElement();
  if (!doc.FindElement(L"KeyItems")) return false;
  doc.IntoElement();
  while (doc.FindElement(L"key")) {
    const auto code =
        static_cast<uint32_t>(std::wcstoul(doc.GetAttribute(L"code").c_str(), nullptr, 16));
    int x = 0, y = 0, w = 0, h = 0;
    std::swscanf(doc.GetAttribute(L"rect").c_str(), L"%d#%d#%d#%d", &x, &y, &w, &h);
    kb.AddKeyItem(doc.GetAttribute(L"name"), doc.GetAttribute(L"desc"), code,
                  MRect::FromXYWH(x, y, w, h));
  }
  kb.SetKeyboardImage(image);
  kb.SetWidthAndHeight(width, height);
  return true;
}

}  // namespace

void AddKeyboardPage(GalleryRegion& page) {
  auto* kb = page.Add(
      new KeyboardCtrl(&page.Dialog(), page.NextId(), page.At(0, 0, page.Rect().Width(), 390)));
  if (!LoadLayout(*kb, TesselProgramFolder() + kLayout)) return;  // an empty control
  kb->SetKeyboardCtrlMode(KBMODE_CUSTOM);
  int escape = -1;
  {
    auto keys = kb->LockKeyItems();
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::wstring& name = keys[i]->label;
      keys[i]->checked = name == L"W" || name == L"A" || name == L"S" || name == L"D";
      keys[i]->marked = name == L"F1" || name == L"F2" || name == L"F3" || name == L"F4";
      if (name == L"Esc") escape = static_cast<int>(i);
    }
  }
  kb->SetSelectItem(escape);
}
