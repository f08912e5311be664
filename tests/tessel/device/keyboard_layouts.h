#pragma once
// The shipped keyboard layouts (data/layouts/*.xml) for the keyboard control's tests: read
// through the program's XML reader and put into a KeyboardCtrl as the program does.
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "tessel/device/keyboard_ctrl.h"
#include "xml/xml_document.h"

namespace keyboard_test {

struct LayoutKey {
  uint32_t code = 0;
  std::wstring name;
  std::wstring desc;
  MRect rect;
};

struct Layout {
  std::wstring file;   // e.g. L"vantor_k3_104.xml"
  std::wstring image;  // keyboard picture in the skin folder
  int width = 0;
  int height = 0;
  std::vector<LayoutKey> keys;
};

inline const std::vector<std::wstring>& ShippedLayouts() {
  static const std::vector<std::wstring> kFiles = {L"vantor_k1_68.xml", L"vantor_k2_87.xml",
                                                   L"vantor_k3_104.xml"};
  return kFiles;
}

// The <Keyboard> element of data/layouts/<file>; an empty layout when it does not read.
inline Layout ReadLayout(const std::wstring& file) {
  Layout layout;
  layout.file = file;
  XmlDocument doc;
  const std::wstring path = std::wstring(VANTOR_SOURCE_DIR L"/data/layouts/") + file;
  if (!doc.Load(path) || !doc.FindElement(L"device.info")) return layout;
  doc.IntoElement();
  if (!doc.FindElement(L"Keyboard")) return layout;
  layout.image = doc.GetAttribute(L"image");
  layout.width = std::stoi(doc.GetAttribute(L"width"));
  layout.height = std::stoi(doc.GetAttribute(L"height"));
  doc.IntoElement();
  if (!doc.FindElement(L"KeyItems")) return layout;
  doc.IntoElement();
  while (doc.FindElement(L"key")) {
    LayoutKey key;
    key.code = static_cast<uint32_t>(std::wcstoul(doc.GetAttribute(L"code").c_str(), nullptr, 16));
    key.name = doc.GetAttribute(L"name");
    key.desc = doc.GetAttribute(L"desc");
    int x = 0, y = 0, w = 0, h = 0;
    std::swscanf(doc.GetAttribute(L"rect").c_str(), L"%d#%d#%d#%d", &x, &y, &w, &h);
    key.rect = MRect::FromXYWH(x, y, w, h);
    layout.keys.push_back(key);
  }
  return layout;
}

// What the program does when a layout is loaded: the keys, the picture and its size.
inline void LoadInto(KeyboardCtrl& kb, const Layout& layout) {
  kb.ClearItem();
  for (const LayoutKey& key : layout.keys) kb.AddKeyItem(key.name, key.desc, key.code, key.rect);
  kb.SetKeyboardImage(layout.image);
  kb.SetWidthAndHeight(layout.width, layout.height);
}

// The control's size that shows the whole picture of the layout.
inline MRect ControlRectFor(const Layout& layout, int left = 0, int top = 0) {
  return MRect::FromXYWH(left, top, layout.width + 12, layout.height + 12);
}

}  // namespace keyboard_test
